#!/usr/bin/env python3
"""Loopback web server for Dravolin's end-to-end tests: the watched pages and the home server.

    news_server.py DIR ADDRESS [HOME_ADDRESS]

Serves DIR/pages/<path> on ADDRESS at a free port, or at the port of an ADDRESS written
"ADDRESS:PORT" (written to DIR/port once it listens): the test
changes what is served by rewriting those files between refreshes; a missing file answers 404.
With HOME_ADDRESS it also listens on that address's port 80 as the home server (DIR/home_ready once
it listens) and answers every request with an empty page. Every request is recorded in
DIR/requests.log, one line each: the time in seconds, the address served, the request line and the
User-Agent header, separated by TAB. Ends by itself after five minutes.
"""
import os
import socketserver
import sys
import threading
import time

DIR = sys.argv[1]
ADDRESS = sys.argv[2]
HOME = sys.argv[3] if len(sys.argv) > 3 else None
lock = threading.Lock()


def write_atomic(name, data):
    path = os.path.join(DIR, name)
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


class Handler(socketserver.StreamRequestHandler):
    timeout = 20

    def handle(self):
        head = []
        length = 0
        while True:
            line = self.rfile.readline(65537)
            if not line:
                return
            if line in (b"\r\n", b"\n"):
                break
            head.append(line.rstrip(b"\r\n"))
            if line.lower().startswith(b"content-length:"):
                try:
                    length = int(line.split(b":", 1)[1].strip() or 0)
                except ValueError:
                    length = 0
        if length:
            self.rfile.read(min(length, 1 << 20))
        if not head:
            return
        agent = b""
        for h in head[1:]:
            if h.lower().startswith(b"user-agent:"):
                agent = h.split(b":", 1)[1].strip()
        served = self.server.server_address[0].encode()
        with lock:
            with open(os.path.join(DIR, "requests.log"), "ab") as log:
                log.write(b"%.3f\t%s\t%s\t%s\n" % (time.time(), served, head[0], agent))
        parts = head[0].split(b" ")
        path = parts[1] if len(parts) > 1 else b"/"
        body = None
        if self.server.serves_pages:
            name = path.split(b"?", 1)[0].lstrip(b"/").decode("latin-1")
            if name and "/" not in name and "\\" not in name and not name.startswith("."):
                try:
                    with open(os.path.join(DIR, "pages", name), "rb") as f:
                        body = f.read()
                except OSError:
                    body = None
        else:
            body = b""
        if body is None:
            self.wfile.write(b"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n")
        else:
            self.wfile.write(b"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                             + str(len(body)).encode() + b"\r\n\r\n" + body)


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], OSError):
            super().handle_error(request, client_address)


def main():
    threading.Timer(300, lambda: os._exit(0)).start()
    os.makedirs(os.path.join(DIR, "pages"), exist_ok=True)
    host, _, port = ADDRESS.partition(":")
    pages = None
    for _ in range(60 if port else 1):
        try:
            pages = Server((host, int(port or 0)), Handler)
            break
        except OSError:
            if not port:
                raise
            time.sleep(0.5)
    if pages is None:
        sys.exit("news_server: %s is taken" % ADDRESS)
    pages.serves_pages = True
    threading.Thread(target=pages.serve_forever, daemon=True).start()
    if HOME:
        for _ in range(60):
            try:
                home = Server((HOME, 80), Handler)
                home.serves_pages = False
                threading.Thread(target=home.serve_forever, daemon=True).start()
                write_atomic("home_ready", b"1")
                break
            except OSError:
                time.sleep(0.5)
    write_atomic("port", str(pages.server_address[1]).encode())
    while True:
        time.sleep(1)


if __name__ == "__main__":
    main()
