#!/usr/bin/env python3
"""Loopback HTTP server for the HTTP tests of Dravolin's core services.

Serves on 127.0.0.1 at a free high port (GET pages) and on port 80 (form posts). Every request is
recorded byte for byte: <dir>/last.txt holds the latest raw request, <dir>/count.txt the number of
requests so far. <dir>/port names the high port and <dir>/post_ready is there once both listen.
Ends by itself after four minutes.
"""
import os
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "testkit"))
import loopback  # noqa: E402

folder = loopback.start(lifetime=240)
lock = threading.Lock()
page_downloads = 0

BIG = bytes(range(256)) * 24  # 6144 bytes: every byte value, NUL and windows-1250 letters included


class Handler(loopback.HttpHandler):
    def answer(self, request):
        global page_downloads
        with lock:
            folder.write("last.txt", request.raw)
            folder.count("count.txt")
        method, path = request.method, request.target
        w = self.wfile
        if method == b"POST":
            if path.startswith(b"/fail"):
                self.reply(b"500 Internal Server Error", b"chyba servera")
            else:
                self.reply(b"200 OK", b"OK:" + request.body)
        elif path == b"/short":
            self.reply(b"200 OK", "Krátka stránka: ľščťžýáíé".encode("cp1250"))
        elif path == b"/big":
            self.reply(b"200 OK", BIG)
        elif path == b"/missing":
            self.reply(b"404 Not Found", b"<html>Stranka neexistuje</html>")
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
            self.reply(b"200 OK", ("stránka č. %d" % n).encode("cp1250"))
        else:
            self.reply(b"404 Not Found")


high = loopback.listen("127.0.0.1", 0, Handler)
loopback.listen("127.0.0.1", 80, Handler)
folder.write("post_ready", b"1")
folder.write("port", str(loopback.port_of(high)).encode())
folder.ready()
loopback.wait()
