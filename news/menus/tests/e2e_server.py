#!/usr/bin/env python3
"""Loopback web server for the news window's end-to-end tests.

Serves a small news page on 127.0.2.1 at a free port and counts the requests: <dir>/count.txt
holds their number, <dir>/port the port once it listens. Ends by itself after four minutes.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "testkit"))
import loopback  # noqa: E402

folder = loopback.start(lifetime=240)
PAGE = b"<html><body><ul><li><a href=\"http://127.0.2.1/a.htm\">Prva sprava</a><li>Druha sprava</ul></body></html>"


class Handler(loopback.HttpHandler):
    def answer(self, request):
        if request.method != b"GET":
            self.reply(b"501 Unsupported method", b"")
            return
        folder.count("count.txt")
        self.reply(b"200 OK", PAGE)


server = loopback.listen("127.0.2.1", 0, Handler)
folder.write("count.txt", b"0")
folder.write("port", str(loopback.port_of(server)).encode())
folder.ready()
loopback.wait()
