#!/usr/bin/env python3
"""Loopback home server of the library tests on 127.0.7.1:80 (form submissions go to port 80 of
the home address), or on the host of the home address in DRAVOLIN_HOME (for instance
"http://127.0.8.9/homeserver/": the paths below are then taken behind that address's path).
What it answers is scripted by files in <dir>, read at every request:
  info.body        the reply to POST /dvpat/info.php3 (missing: 404)
  lib/<name>       the body of GET /dvpat/<name> (missing: 404)
  upload.replies   replies to POST /sync/input.php3, one a line, used in turn, the last repeating
                   (missing: "ok")
Every request is appended to <dir>/requests.jsonl: method, path, agent, the raw body (latin-1)
and the form a standard parser reads from it (values decoded as windows-1250), written in
windows-1250 as the tests read it.
<dir>/port appears once the server listens; the bind waits up to four minutes for an address
another run holds. Ends by itself after five minutes."""
import http.server
import json
import os
import socketserver
import sys
import threading
import time
import urllib.parse

DIR = sys.argv[1]
HOME = urllib.parse.urlsplit(os.environ.get("DRAVOLIN_HOME", "http://127.0.7.1/"))
HOST = HOME.hostname
PREFIX = HOME.path.rstrip("/")
lock = threading.Lock()
upload_count = [0]


def read(name):
    try:
        with open(os.path.join(DIR, name), "rb") as f:
            return f.read()
    except OSError:
        return None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def record(self, body):
        form = {}
        if self.command == "POST":
            for key, values in urllib.parse.parse_qs(body.decode("latin-1"), keep_blank_values=True,
                                                     encoding="latin-1").items():
                form[key] = [v.encode("latin-1").decode("cp1250", errors="replace") for v in values]
        entry = {"method": self.command, "path": self.path, "agent": self.headers.get("User-Agent", ""),
                 "body": body.decode("latin-1"), "form": form}
        with lock, open(os.path.join(DIR, "requests.jsonl"), "a", encoding="cp1250", errors="replace") as log:
            log.write(json.dumps(entry, ensure_ascii=False) + "\n")

    def reply(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def local_path(self):
        return self.path[len(PREFIX):] if self.path.startswith(PREFIX + "/") else ""

    def do_GET(self):
        self.record(b"")
        body = None
        path = self.local_path()
        if path.startswith("/dvpat/") and ".." not in path:
            body = read(os.path.join("lib", path[len("/dvpat/"):]))
        if body is None:
            self.reply(404, b"<html><body>Not found</body></html>")
        else:
            self.reply(200, body)

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        self.record(body)
        path = self.local_path()
        if path == "/dvpat/info.php3":
            info = read("info.body")
            self.reply(404 if info is None else 200, info or b"")
        elif path == "/sync/input.php3":
            replies = (read("upload.replies") or b"ok").split(b"\n")
            with lock:
                at = min(upload_count[0], len(replies) - 1)
                upload_count[0] += 1
            self.reply(200, replies[at])
        else:
            self.reply(404, b"")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    allow_reuse_address = True
    daemon_threads = True


deadline = time.time() + 240
while True:
    try:
        server = Server((HOST, 80), Handler)
        break
    except OSError:
        if time.time() > deadline:
            raise
        time.sleep(0.5)
with open(os.path.join(DIR, "port"), "w") as f:
    f.write("80")
threading.Timer(300, server.shutdown).start()
server.serve_forever()
