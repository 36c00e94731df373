#!/usr/bin/env python3
"""Loopback web server for the news window's end-to-end tests.

Serves a small news page on 127.0.2.1 at a free port and counts the requests: <dir>/count.txt
holds their number, <dir>/port the port once it listens. Ends by itself after four minutes.
"""
import http.server
import os
import sys
import threading

LOG_DIR = sys.argv[1]
lock = threading.Lock()
count = 0
PAGE = b"<html><body><ul><li><a href=\"http://127.0.2.1/a.htm\">Prva sprava</a><li>Druha sprava</ul></body></html>"


def write_atomic(name, data):
    path = os.path.join(LOG_DIR, name)
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def do_GET(self):
        global count
        with lock:
            count += 1
            write_atomic("count.txt", str(count).encode())
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(PAGE)))
        self.end_headers()
        self.wfile.write(PAGE)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.2.1", 0), Handler)
write_atomic("count.txt", b"0")
write_atomic("port", str(server.server_address[1]).encode())
threading.Timer(240, server.shutdown).start()
server.serve_forever()
