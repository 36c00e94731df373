#!/usr/bin/env python3
"""Loopback web server for Dravolin's end-to-end tests: the watched pages and the home server.

    news_server.py DIR ADDRESS [HOME_ADDRESS [OTHER_ADDRESS]]

Serves DIR/pages/<path> on ADDRESS at a free port, or at the port of an ADDRESS written
"ADDRESS:PORT" (written to DIR/port once it listens): the test
changes what is served by rewriting those files between refreshes; a missing file answers 404.
DIR/pages/<path>.type, when there, is the page's Content-Type (else text/html).
With HOME_ADDRESS it also listens on that address's port 80 as the home server (DIR/home_ready once
it listens) and answers every request with an empty page. Every request is recorded in
DIR/requests.log, one line each: the time in seconds, the address served, the request line and the
User-Agent header, separated by TAB. Ends by itself after five minutes.

Some page names misbehave as servers do, for the tests of failed downloads:
  silent.htm    accepts the request and never answers
  trickle.htm   sends its head one byte every 0.2 seconds, for two minutes
  loop<N>.htm   redirects to loop<N+1>.htm, without end
  away.htm      redirects to flood.htm on OTHER_ADDRESS (a free port; empty HOME_ADDRESS for no home)
  flood.htm     sends header lines without end (for a minute)
  cut.htm       a chunked page cut inside a chunk
  nostatus.htm  a banner line and text, no HTTP status line
  gzip.htm      a page compressed with gzip, although the request asked for no compression
"""
import gzip
import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "testkit"))
import loopback  # noqa: E402

folder = loopback.start(lifetime=300)
ADDRESS = sys.argv[2]
HOME = sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] else None
OTHER = sys.argv[4] if len(sys.argv) > 4 else None
other_server = []


class PagesHandler(loopback.HttpHandler):
    timeout = 20

    def answer(self, request):
        served = self.server.server_address[0].encode()
        folder.append("requests.log", b"%.3f\t%s\t%s\t%s\n" % (time.time(), served, request.head[0],
                                                               request.header("User-Agent")))
        if self.misbehave(request.target.split(b"?", 1)[0]):
            return
        body = self.page(request.target)
        if body is None:
            self.reply(b"404 Not Found", content_type=None)
        else:
            self.reply(b"200 OK", body, content_type=self.page(request.target.split(b"?", 1)[0] + b".type") or b"text/html")

    def misbehave(self, path):
        """Answers as a broken server does for the names above; False for any other page."""
        w = self.wfile
        here = "%s:%d" % self.server.server_address[:2]
        loop = re.fullmatch(rb"/loop(\d+)\.htm", path)
        if path == b"/silent.htm":
            time.sleep(120)
        elif path == b"/trickle.htm":
            w.write(b"HTTP/1.0 200 OK\r\n")
            for _ in range(600):
                w.write(b"X")
                w.flush()
                time.sleep(0.2)
        elif loop:
            self.reply(b"302 Found", extra=b"Location: http://%s/loop%d.htm\r\n" % (here.encode(), int(loop[1]) + 1))
        elif path == b"/away.htm" and other_server:
            self.reply(b"302 Found", extra=b"Location: http://%s:%d/flood.htm\r\n" % (
                OTHER.encode(), loopback.port_of(other_server[0])))
        elif path == b"/flood.htm":
            w.write(b"HTTP/1.0 200 OK\r\n")
            end = time.time() + 60
            i = 0
            while time.time() < end:
                w.write(b"X-Filler-%d: %s\r\n" % (i, b"a" * 1000))
                i += 1
        elif path == b"/cut.htm":
            self.send_and_close(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                b"f\r\n<li>broken</li>\r\n400\r\n<li>and the rest")
        elif path == b"/nostatus.htm":
            self.send_and_close(b"Vitajte na servri\r\n<li>banner</li>")
        elif path == b"/gzip.htm":
            self.reply(b"200 OK", gzip.compress(b"<li>compressed</li>" * 50), extra=b"Content-Encoding: gzip\r\n")
        else:
            return False
        return True

    def page(self, path):
        name = path.split(b"?", 1)[0].lstrip(b"/").decode("latin-1")
        if not name or "/" in name or "\\" in name or name.startswith("."):
            return None
        return folder.read(os.path.join("pages", name))


class HomeHandler(PagesHandler):
    def page(self, path):
        return b""


os.makedirs(folder.file("pages"), exist_ok=True)
host, _, port = ADDRESS.partition(":")
pages = loopback.listen(host, int(port or 0), PagesHandler)
if HOME:
    loopback.listen(HOME, 80, HomeHandler)
    folder.write("home_ready", b"1")
if OTHER:
    other_server.append(loopback.listen(OTHER, 0, PagesHandler))
folder.write("port", str(loopback.port_of(pages)).encode())
folder.ready()
loopback.wait()
