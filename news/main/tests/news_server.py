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
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "testkit"))
import loopback  # noqa: E402

folder = loopback.start(lifetime=300)
ADDRESS = sys.argv[2]
HOME = sys.argv[3] if len(sys.argv) > 3 else None


class PagesHandler(loopback.HttpHandler):
    timeout = 20

    def answer(self, request):
        served = self.server.server_address[0].encode()
        folder.append("requests.log", b"%.3f\t%s\t%s\t%s\n" % (time.time(), served, request.head[0],
                                                               request.header("User-Agent")))
        body = self.page(request.target)
        if body is None:
            self.reply(b"404 Not Found", content_type=None)
        else:
            self.reply(b"200 OK", body)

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
folder.write("port", str(loopback.port_of(pages)).encode())
folder.ready()
loopback.wait()
