#!/usr/bin/env python3
"""Loopback home server of the library tests on 127.0.7.1:80 (form submissions go to port 80 of
the home address), or on the host of the home address in DRAVOLIN_HOME (for instance
"http://127.0.8.9/homeserver/": the paths below are then taken behind that address's path).
What it answers is scripted by files in <dir>, read at every request:
  info.body        the reply to POST /dvpat/info.php3 (missing: 404)
  lib/<name>       the body of GET /dvpat/<name> (missing: 404)
  lib/<name>.cut   N: that body sent chunked, cut after its first N bytes (the connection closes)
  upload.replies   replies to POST /sync/input.php3, one a line, used in turn, the last repeating
                   (missing: "ok")
Every request is appended to <dir>/requests.jsonl: method, path, agent, the raw body (latin-1)
and the form a standard parser reads from it (values decoded as windows-1250), written in
windows-1250 as the tests read it.
<dir>/port ("80") appears once the server listens; the bind waits up to four minutes for an
address another run holds. Ends by itself after five minutes."""
import json
import os
import sys
import threading
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "testkit"))
import loopback  # noqa: E402

folder = loopback.start(lifetime=300)
HOME = urllib.parse.urlsplit(os.environ.get("DRAVOLIN_HOME", "http://127.0.7.1/"))
HOST = HOME.hostname
PREFIX = HOME.path.rstrip("/")
lock = threading.Lock()
upload_count = [0]


class Handler(loopback.HttpHandler):
    def record(self, request, method, path):
        form = {}
        if method == "POST":
            for key, values in urllib.parse.parse_qs(request.body.decode("latin-1"), keep_blank_values=True,
                                                     encoding="latin-1").items():
                form[key] = [v.encode("latin-1").decode("cp1250", errors="replace") for v in values]
        entry = {"method": method, "path": path, "agent": request.header("User-Agent").decode("latin-1"),
                 "body": request.body.decode("latin-1"), "form": form}
        folder.append("requests.jsonl", (json.dumps(entry, ensure_ascii=False) + "\n").encode("cp1250", errors="replace"))

    def answer(self, request):
        method, path = request.method.decode("latin-1"), request.target.decode("latin-1")
        if method not in ("GET", "POST"):
            self.reply(b"501 Unsupported method", content_type=b"text/plain")
            return
        self.record(request, method, path)
        path = path[len(PREFIX):] if path.startswith(PREFIX + "/") else ""
        status, body = b"404 Not Found", b""
        if method == "GET":
            page = None
            if path.startswith("/dvpat/") and ".." not in path:
                page = folder.read(os.path.join("lib", path[len("/dvpat/"):]))
                cut = folder.read(os.path.join("lib", path[len("/dvpat/"):] + ".cut"))
                if page is not None and cut is not None:
                    self.wfile.write(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n%x\r\n" % len(page) +
                                     page[:int(cut)])
                    return
            status, body = (b"200 OK", page) if page is not None else (status, b"<html><body>Not found</body></html>")
        elif path == "/dvpat/info.php3":
            info = folder.read("info.body")
            if info is not None:
                status, body = b"200 OK", info
        elif path == "/sync/input.php3":
            replies = (folder.read("upload.replies") or b"ok").split(b"\n")
            with lock:
                at = min(upload_count[0], len(replies) - 1)
                upload_count[0] += 1
            status, body = b"200 OK", replies[at]
        self.reply(status, body, content_type=b"text/plain")


loopback.listen(HOST, 80, Handler)
folder.write("port", b"80")
folder.ready()
loopback.wait()
