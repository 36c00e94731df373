#!/usr/bin/env python3
"""Loopback server of the template tools' tests: serves the fixture pages on 127.0.6.1:80 (the
address check of the tester takes no port) and answers 404 for any other path. Every request's
path is appended to <dir>/requests.txt; any path beginning "/slow" trickles in for about
three seconds; <dir>/port appears once the server listens (after waiting, up to four minutes,
for another tree's run to give the address up). Ends by
itself after four minutes."""
import os
import socketserver
import sys
import threading
import time

LOG_DIR = sys.argv[1]
HOST = "127.0.6.1"

PAGES = {
    "/p1.htm": b"<p>intro</p><table><tr><td>Title A</td><td>Date A</td></tr><tr><td>Title B</td><td>Date B</td></tr></table>",
    "/p2.htm": b"<table><tr><td class=x><a href=a1.htm>First</a><br>one</td></tr><tr><td class=x><a href=a2.htm>Second</a>"
               b"<br>two</td></tr></table>",
    "/p3.htm": b"<html><body><table><tr><td><a href=a1.htm>Vlada schvalila rozpocet</a><br>Poslanci dnes schvalili navrh "
               b"statneho rozpoctu na buduci rok.</td></tr><tr><td><a href=a2.htm>Pocasie na vikend</a><br>Meteorologovia "
               b"predpovedaju slnecne a teple pocasie na celom uzemi.</td></tr></table></body></html>",
    # A NUL and windows-1250 letters: the source shown in Notepad must be these bytes exactly.
    "/src.htm": b"<p>intro</p><table><tr><td>\x9a\xe8\x9e\xfd \x00 z\xe1hlavie</td><td>Date A</td></tr></table>",
    "/plain.htm": b"<b>Title</b> text without any layout tag",
}


class Handler(socketserver.StreamRequestHandler):
    timeout = 10

    def handle(self):
        line = self.rfile.readline().decode("latin-1")
        while True:
            header = self.rfile.readline()
            if header in (b"\r\n", b"\n", b""):
                break
        parts = line.split()
        path = parts[1] if len(parts) > 1 else ""
        with open(os.path.join(LOG_DIR, "requests.txt"), "a") as log:
            log.write(path + "\n")
        body = PAGES.get(path)
        if path.startswith("/slow"):
            # Any "/slow..." path: the first page, trickling in for about three seconds.
            body = PAGES["/p1.htm"] + b"<!--" + b"x" * 1200 + b"-->"
            self.wfile.write(b"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + str(len(body)).encode()
                             + b"\r\n\r\n")
            for at in range(0, len(body), 100):
                self.wfile.write(body[at:at + 100])
                self.wfile.flush()
                time.sleep(0.25)
            return
        if body is None:
            self.wfile.write(b"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n")
        else:
            self.wfile.write(b"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + str(len(body)).encode()
                             + b"\r\n\r\n" + body)


class Server(socketserver.ThreadingMixIn, socketserver.TCPServer):
    allow_reuse_address = True
    daemon_threads = True


# Another tree's test run may hold the address for a while: wait for it (up to four minutes).
deadline = time.time() + 240
while True:
    try:
        server = Server((HOST, 80), Handler)
        break
    except OSError:
        if time.time() > deadline:
            raise
        time.sleep(0.5)
with open(os.path.join(LOG_DIR, "port"), "w") as f:
    f.write("80")
threading.Timer(240, server.shutdown).start()
server.serve_forever()
