#!/usr/bin/env python3
"""Loopback HTTP server for the HTTP tests of Dravolin's core services.

Serves on 127.0.0.1 at a free high port (GET pages) and on port 80 (form posts); on 127.0.0.2 at a
free port the same pages (another host for redirects); on 127.0.0.3 at the port in <dir>/proxy_port
a web proxy that answers every request "OK via proxy:" and the body. Every request is
recorded byte for byte: <dir>/last.txt holds the latest raw request, <dir>/count.txt the number of
requests so far. <dir>/port names the high port and <dir>/post_ready is there once both listen.

For https, on 127.0.0.1 at the port in <dir>/tls_port: the same pages over TLS with a certificate
made at start for the name localhost only (<dir>/tls_cert.der, which the test may make trusted); at
<dir>/other_tls_port the same with another such certificate, never trusted; at <dir>/partial_tls_port
the same with a certificate for localhost from an authority that no one knows, sent without it; at <dir>/record_tls_port
replies whose TLS records the server cuts itself, at <dir>/early_tls_port one reply sent before the
request; at <dir>/silent_port a server that accepts and never answers the handshake, at
<dir>/trickle_port one that answers it a byte at a time without end. Both count the connections
they accepted and those the client closed (<dir>/<name>_accepted, <dir>/<name>_closed).
Ends by itself after four minutes.
"""
import gzip
import os
import socket
import socketserver
import ssl
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "testkit"))
import loopback  # noqa: E402

folder = loopback.start(lifetime=240)
lock = threading.Lock()
page_downloads = 0

BIG = bytes(range(256)) * 24  # 6144 bytes: every byte value, NUL and windows-1250 letters included


class Proxy(loopback.HttpHandler):
    """A web proxy as the system's settings may name one: answers every request itself."""

    def answer(self, request):
        with lock:
            folder.write("last.txt", request.raw)
            folder.count("count.txt")
        self.reply(b"200 OK", b"OK via proxy:" + request.body)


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
            elif path.startswith(b"/utf8"):
                self.reply(b"200 OK", "Správa: ľúbosť, Ťava".encode("utf-8"), content_type=b"text/plain; charset=utf-8")
            else:
                self.reply(b"200 OK", b"OK:" + request.body)
        elif path == b"/short":
            self.reply(b"200 OK", "Krátka stránka: ľščťžýáíé".encode("cp1250"))
        elif path == b"/big":
            self.reply(b"200 OK", BIG)
        elif path == b"/big-utf8":
            # A file that its server calls UTF-8 text.
            self.reply(b"200 OK", BIG, content_type=b"text/html; charset=utf-8")
        elif path == b"/slovak-utf8":
            self.reply(b"200 OK", "<li>Obyčajná správa: šťastie, ľúbosť, žaba, Ťava</li>".encode("utf-8"),
                       content_type=b"text/html; charset=UTF-8")
        elif path == b"/gzip":
            # Compressed although the request asked for no compression.
            self.reply(b"200 OK", gzip.compress(b"<li>compressed page</li>" * 20), extra=b"Content-Encoding: gzip\r\n")
        elif path == b"/missing":
            self.reply(b"404 Not Found", b"<html>Stranka neexistuje</html>")
        elif path == b"/early":
            # Announces 5000 bytes, sends 1000, and closes.
            self.send_and_close(b"HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\n" + b"x" * 1000)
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
            self.send_and_close(b"HTTP/1.0 200 OK\r\nContent-Length: 4294967295\r\n\r\nabc")
        elif path == b"/bad-length":
            self.send_and_close(b"HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nabc")
        elif path == b"/no-status":
            # A banner line, then text: no HTTP reply at all.
            self.send_and_close(b"Welcome to the page service\r\n<html>banner page</html>")
        elif path.startswith(b"/chunked-"):
            # A chunked reply: whole, cut inside a chunk, or with a size that is no size.
            tail = {b"/chunked-whole": b"5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
                    b"/chunked-cut": b"5\r\nhello\r\n40\r\n world",
                    b"/chunked-huge": b"ffffffff\r\nhello",
                    b"/chunked-negative": b"-5\r\nhello\r\n0\r\n\r\n"}.get(path, b"")
            self.send_and_close(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + tail)
        elif path.startswith(b"/hop/"):
            # /hop/N redirects to /hop/N-1 until /hop/0, which is the page.
            n = int(path[5:])
            if n > 0:
                self.reply(b"302 Found", b"", extra=b"Location: /hop/%d\r\n" % (n - 1))
            else:
                self.reply(b"200 OK", b"after the hops")
        elif path.startswith(b"/loop/"):
            # A redirect chain without end, each to a new address.
            n = int(path[6:])
            self.reply(b"302 Found", b"", extra=b"Location: http://127.0.0.1:%d/loop/%d\r\n" % (high_port(), n + 1))
        elif path == b"/cookie-wall":
            # Lets in only a browser that took the cookie of /cookie-set, which sends it back here.
            if b"pass=1" in request.header("Cookie"):
                self.reply(b"200 OK", b"past the wall")
            else:
                self.reply(b"302 Found", b"", extra=b"Location: /cookie-set\r\n")
        elif path == b"/cookie-set":
            self.reply(b"302 Found", b"", extra=b"Set-Cookie: pass=1; Path=/\r\nLocation: /cookie-wall\r\n")
        elif path == b"/to-ftp":
            self.reply(b"301 Moved", b"", extra=b"Location: ftp://127.0.0.1/x\r\n")
        elif path == b"/away":
            # To another host, which floods its headers.
            self.reply(b"302 Found", b"", extra=b"Location: http://127.0.0.2:%d/endless-headers\r\n" % other_port())
        elif path == b"/surplus":
            # A whole body of 2 bytes and more bytes after it, in one piece.
            self.send_and_close(b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nabXYZ")
        elif path == b"/partial":
            self.send_and_close(b"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-4/10\r\n"
                                b"Content-Length: 5\r\n\r\nhello")
        elif path == b"/length-list":
            self.send_and_close(b"HTTP/1.1 200 OK\r\nContent-Length: 5, 5\r\n\r\nhello")
        elif path == b"/length-disagree":
            self.send_and_close(b"HTTP/1.1 200 OK\r\nContent-Length: 5, 6\r\n\r\nhello")
        elif path == b"/counted":
            with lock:
                page_downloads += 1
                n = page_downloads
            self.reply(b"200 OK", ("stránka č. %d" % n).encode("cp1250"))
        else:
            self.reply(b"404 Not Found")


high = loopback.listen("127.0.0.1", 0, Handler)
other = loopback.listen("127.0.0.2", 0, Handler)
proxy = loopback.listen("127.0.0.3", 0, Proxy)
folder.write("proxy_port", str(loopback.port_of(proxy)).encode())


def high_port():
    return loopback.port_of(high)


def other_port():
    return loopback.port_of(other)


def make_certificate(name):
    """A certificate and key for the name localhost, made anew for this run."""
    cert, key = folder.file(name + "_cert.pem"), folder.file(name + "_key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "2", "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost",
                    "-addext", "extendedKeyUsage=serverAuth"], check=True, capture_output=True)
    subprocess.run(["openssl", "x509", "-in", cert, "-outform", "DER", "-out", folder.file(name + "_cert.der")],
                   check=True, capture_output=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


TLS = make_certificate("tls")
OTHER_TLS = make_certificate("other_tls")


# A certificate for localhost from an authority known to no one, sent without the authority's.
PARTIAL_TLS = loopback.leaf_of_unknown_authority(folder, "partial", "localhost")


class SecureHandler(Handler):
    """The same pages over TLS."""
    context = TLS

    def setup(self):
        self.request.settimeout(10)
        try:
            self.request = self.context.wrap_socket(self.request, server_side=True)
            self.secured = True
        except (ssl.SSLError, OSError):
            self.secured = False  # the client refused the certificate, or went away
        super().setup()

    def handle(self):
        if self.secured:
            super().handle()


class OtherSecureHandler(SecureHandler):
    """The same pages, with a certificate of its own that no test trusts."""
    context = OTHER_TLS


class PartialChainHandler(SecureHandler):
    """The same pages, with a certificate of an unknown authority sent alone."""
    context = PARTIAL_TLS


class Counted(socketserver.BaseRequestHandler):
    """Counts the connection, plays its part, and counts the client's close."""
    name = ""

    def handle(self):
        folder.count(self.name + "_accepted")
        self.request.settimeout(0.2)
        end = time.time() + 60
        while time.time() < end:
            self.step()
            try:
                if self.request.recv(65536) == b"":
                    folder.count(self.name + "_closed")
                    return
            except socket.timeout:
                pass
            except OSError:
                folder.count(self.name + "_closed")
                return

    def step(self):
        pass


class SilentTls(Counted):
    """Takes the client's hello and never answers it."""
    name = "silent"


class TrickleTls(Counted):
    """Answers the hello with a handshake record of 16 KB, one byte every 0.2 seconds."""
    name = "trickle"
    started = False

    def step(self):
        self.request.sendall(b"\x02" if self.started else b"\x16\x03\x03\x40\x00")
        self.started = True


class RecordTls(socketserver.BaseRequestHandler):
    """TLS whose records this server makes and cuts itself (the certificate of the pages over TLS):
    every byte, the handshake's too, goes out in pieces of 7 bytes."""
    early = None

    def handle(self):
        sock = self.request
        sock.settimeout(10)
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

        def send(data):
            for at in range(0, len(data), 7):
                sock.sendall(data[at:at + 7])
                time.sleep(0.001)

        incoming, outgoing = ssl.MemoryBIO(), ssl.MemoryBIO()
        tls = TLS.wrap_bio(incoming, outgoing, server_side=True)

        def pump(step):
            # Runs a step of the TLS object, carrying bytes to and from the client until it can.
            while True:
                try:
                    return step()
                except ssl.SSLWantReadError:
                    pending = outgoing.read()
                    if pending:
                        send(pending)
                    data = sock.recv(65536)
                    if not data:
                        raise ConnectionError("the client went away")
                    incoming.write(data)

        request = b""
        try:
            pump(tls.do_handshake)
            if self.early:
                # The reply before the request, in one piece with the handshake's last bytes.
                tls.write(self.early)
                sock.sendall(outgoing.read())
            while b"\r\n\r\n" not in request:
                request += pump(lambda: tls.read(65536))
        except (ssl.SSLError, OSError):
            return
        path = request.split(b" ")[1] if b" " in request else b""

        def record(data):
            tls.write(data)
            return outgoing.read()

        if path == b"/cut-record":
            # A body without length, whose last record the connection's end cuts in two.
            whole = record(b"HTTP/1.0 200 OK\r\n\r\nwhole part")
            lost = record(b" and the lost part")
            send(whole + lost[:len(lost) // 2])
        elif path == b"/session-end":
            # A body without length that ends with the session's end (close_notify); the
            # connection stays open until the client closes it.
            page = record(b"HTTP/1.0 200 OK\r\n\r\nended by the session")
            try:
                tls.unwrap()
            except ssl.SSLWantReadError:
                pass
            send(page + outgoing.read())
            try:
                while sock.recv(65536):
                    pass
            except OSError:
                pass
        elif path == b"/records":
            # A page over records of several sizes.
            body = b"".join(b"%04d;" % i for i in range(1000))
            parts = [b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % len(body), body[:1], body[1:3000], body[3000:]]
            send(b"".join(record(part) for part in parts))
        sock.shutdown(socket.SHUT_RDWR)


class EarlyTls(RecordTls):
    """Answers before the request, in one piece with the handshake's last bytes."""
    early = b"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nearly"


folder.write("early_tls_port", str(loopback.port_of(loopback.listen("127.0.0.1", 0, EarlyTls))).encode())
folder.write("tls_port", str(loopback.port_of(loopback.listen("127.0.0.1", 0, SecureHandler))).encode())
folder.write("other_tls_port", str(loopback.port_of(loopback.listen("127.0.0.1", 0, OtherSecureHandler))).encode())
folder.write("partial_tls_port", str(loopback.port_of(loopback.listen("127.0.0.1", 0, PartialChainHandler))).encode())
folder.write("record_tls_port", str(loopback.port_of(loopback.listen("127.0.0.1", 0, RecordTls))).encode())
folder.write("silent_port", str(loopback.port_of(loopback.listen("127.0.0.1", 0, SilentTls))).encode())
folder.write("trickle_port", str(loopback.port_of(loopback.listen("127.0.0.1", 0, TrickleTls))).encode())

loopback.listen("127.0.0.1", 80, Handler)
folder.write("post_ready", b"1")
folder.write("port", str(loopback.port_of(high)).encode())
folder.ready()
loopback.wait()
