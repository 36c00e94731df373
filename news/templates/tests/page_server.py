#!/usr/bin/env python3
"""Loopback server of the template tools' tests: serves the fixture pages on port 80 of the address
in argv[2] (default 127.0.6.1; the address check of the tester takes no port) and answers 404 for
any other path. Every request's path is appended to <dir>/requests.txt; any path beginning
"/slow" trickles in for about three seconds. The bind waits, up to four minutes, for another tree's
run to give the address up. Ends by itself after four minutes."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "testkit"))
import loopback  # noqa: E402

folder = loopback.start(lifetime=240)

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
    # A page that tries every way to act: a refresh, scripts, a command link, a link and a form
    # that would each request another page of this server, and fields.
    "/hostile.htm": b"<html><head><meta http-equiv=refresh content=\"0;url=http://127.0.6.1/refresh.htm\">"
                    b"<script>location.href='http://127.0.6.1/script.htm'</script></head>"
                    b"<body onload=\"location='http://127.0.6.1/onload.htm'\"><ul>"
                    b"<li><a href=dravolin:zmaz:1>zmaz</a> <a href=dravolin:sabtest>sabtest</a></li>"
                    b"<li><a href=http://127.0.6.1/nav.htm onclick=\"location='http://127.0.6.1/onclick.htm'\">nav</a></li>"
                    b"<li><form action=http://127.0.6.1/submit.htm method=get><input type=checkbox checked name=box>"
                    b"<input type=text name=q value=x><input type=submit name=go value=Odoslat></form></li>"
                    b"</ul></body></html>",
}


class Handler(loopback.HttpHandler):
    def answer(self, request):
        path = request.target.decode("latin-1")
        folder.append("requests.txt", request.target + b"\n")
        if path.startswith("/slow"):
            # Any "/slow..." path: the first page, trickling in for about three seconds.
            body = PAGES["/p1.htm"] + b"<!--" + b"x" * 1200 + b"-->"
            self.wfile.write(loopback.response_head(b"200 OK", len(body)))
            for at in range(0, len(body), 100):
                self.wfile.write(body[at:at + 100])
                self.wfile.flush()
                time.sleep(0.25)
            return
        body = PAGES.get(path)
        if body is None:
            self.reply(b"404 Not Found", content_type=None)
        else:
            self.reply(b"200 OK", body)


loopback.listen(sys.argv[2] if len(sys.argv) > 2 else "127.0.6.1", 80, Handler)
folder.ready()
loopback.wait()
