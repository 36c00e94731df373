#!/usr/bin/env python3
"""Loopback HTTP server for the HTTP tests of Dravolin's core services.

Serves on 127.0.0.1 at a free high port (GET pages) and on port 80 (form posts). Every request is
recorded byte for byte: <dir>/last.txt holds the latest raw request, <dir>/count.txt the number of
requests so far. <dir>/port names the high port once it listens; <dir>/post_ready appears once
port 80 listens. Ends by itself after four minutes.
"""
import os
import socket
import socketserver
import sys
import threading
import time

LOG_DIR = sys.argv[1]
lock = threading.Lock()
count = 0
page_downloads = 0

BIG = bytes(range(256)) * 24  # 6144 bytes: every byte value, NUL and windows-1250 letters included


def write_atomic(name, data):
    path = os.path.join(LOG_DIR, name)
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def response(status, body, extra=b""):
    return (b"HTTP/1.0 " + status + b"\r\nContent-Type: text/html\r\nContent-Length: "
            + str(len(body)).encode() + b"\r\n" + extra + b"\r\n" + body)


class Handler(socketserver.StreamRequestHandler):
    timeout = 10

    def handle(self):
        global count, page_downloads
        raw = b""
        length = 0
        while True:
            line = self.rfile.readline(65537)
            if not line:
                return
            raw += line
            if line.lower().startswith(b"content-length:"):
                length = int(line.split(b":", 1)[1].strip() or 0)
            if line in (b"\r\n", b"\n"):
                break
        body = self.rfile.read(length) if length else b""
        raw += body
        with lock:
            count += 1
            write_atomic("last.txt", raw)
            write_atomic("count.txt", str(count).encode())
        request_line = raw.split(b"\r\n", 1)[0].split(b" ")
        method, path = request_line[0], request_line[1] if len(request_line) > 1 else b"/"
        w = self.wfile
        if method == b"POST":
            if path.startswith(b"/fail"):
                w.write(response(b"500 Internal Server Error", b"chyba servera"))
            else:
                w.write(response(b"200 OK", b"OK:" + body))
        elif path == b"/short":
            w.write(response(b"200 OK", "Krátka stránka: ľščťžýáíé".encode("cp1250")))
        elif path == b"/big":
            w.write(response(b"200 OK", BIG))
        elif path == b"/missing":
            w.write(response(b"404 Not Found", b"<html>Stranka neexistuje</html>"))
        elif path == b"/early":
            # Announces 5000 bytes, sends 1000, and closes.
            w.write(b"HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\n" + b"x" * 1000)
            w.flush()
            self.connection.shutdown(socket.SHUT_RDWR)
        elif path == b"/stall":
            # Announces 100 bytes, sends 10, then neither sends nor closes.
            w.write(b"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n0123456789")
            w.flush()
            time.sleep(60)
        elif path == b"/stall-headers":
            w.write(b"HTTP/1.0 200 OK\r\n")
            w.flush()
            time.sleep(60)
        elif path == b"/endless-headers":
            # Header lines without end (for a minute), each soon after the last.
            w.write(b"HTTP/1.0 200 OK\r\n")
            for i in range(6000):
                w.write(b"X-Filler-%d: %s\r\n" % (i, b"a" * 1000))
                w.flush()
                time.sleep(0.01)
        elif path == b"/trickle":
            # One byte every 0.2 seconds for a minute: never stalls long enough for a time-out.
            w.write(b"HTTP/1.0 200 OK\r\n\r\n")
            w.flush()
            for _ in range(300):
                w.write(b"x")
                w.flush()
                time.sleep(0.2)
        elif path == b"/endless":
            # A body without length that does not end (for a minute).
            w.write(b"HTTP/1.0 200 OK\r\n\r\n")
            end = time.time() + 60
            while time.time() < end:
                w.write(b"y" * 65536)
        elif path == b"/huge-length":
            w.write(b"HTTP/1.0 200 OK\r\nContent-Length: 4294967295\r\n\r\nabc")
            w.flush()
            self.connection.shutdown(socket.SHUT_RDWR)
        elif path == b"/bad-length":
            w.write(b"HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nabc")
            w.flush()
            self.connection.shutdown(socket.SHUT_RDWR)
        elif path == b"/counted":
            with lock:
                page_downloads += 1
                n = page_downloads
            w.write(response(b"200 OK", ("stránka č. %d" % n).encode("cp1250")))
        else:
            w.write(response(b"404 Not Found", b""))


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client that gives up on a misbehaving page closes the connection under our writes.
        if not isinstance(sys.exc_info()[1], OSError):
            super().handle_error(request, client_address)


def serve(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()


def main():
    threading.Timer(240, lambda: os._exit(0)).start()
    high = Server(("127.0.0.1", 0), Handler)
    serve(high)
    # Port 80 may be held for a moment by another test run; keep trying for a while.
    for _ in range(60):
        try:
            post = Server(("127.0.0.1", 80), Handler)
            serve(post)
            write_atomic("post_ready", b"1")
            break
        except OSError:
            time.sleep(0.5)
    write_atomic("port", str(high.server_address[1]).encode())
    while True:
        time.sleep(1)


if __name__ == "__main__":
    main()
