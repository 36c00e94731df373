#!/usr/bin/env python3
"""Loopback HTTP server for the page-command tests: serves watched pages whose items carry every
form of planted command link, form field and block tag, on 127.0.0.3 at a free port.

<dir>/port names the port once it listens; <dir>/count.txt counts the requests. Ends by itself
after four minutes.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "testkit"))
import loopback  # noqa: E402

folder = loopback.start(lifetime=240)

ITEMS = [
    b"<a\thref=dravolin:vzdyonline>tab</a>",
    b"<a href=http://127.0.0.3/\thref=dravolin:diakritika>tab inside</a>",
    b"<a/href=dravolin:zmaz:1>slash</a>",
    b"<a href=http://127.0.0.3/\x0chref=dravolin:zmaz:1>form feed</a>",
    b"<a\x00href=dravolin:vzdyonline>nul</a>",
    b"<a href=\"dravo&#9;lin:zmaz:1\">reference</a>",
    b"<a href=DRAVOLIN:BACKMAIN>backmain</a>",
    b"<a href=dravolin:edituj:1>edituj</a>",
    b"<input name=nazov value=Planted><input name=url value=planted.example><a href=dravolin:pridajstranku>add</a>",
    b"<input name=email value=a@planted.example><input name=pop3 value=planted.example>"
    b"<input name=meno value=a><input name=heslo value=b><a href=dravolin:pridajemail>add mail</a>",
    b"<input type=checkbox checked name=@tester@127.0.0.3@10@1@u61><a href=dravolin:zmazoznmaily>delete mails</a>",
    b"<a href=dravolin:kalendarzmaz:1>term</a> <a href=dravolin:poznzmaz:1>note</a> <a href=dravolin:poznnova>new</a>",
    b"<a href=dravolin:sabtest>test</a> <a href=dravolin:vybrat>pick</a> <a href=dravolin:backedit>save</a>",
    b"<!-- <li> <a\thref=dravolin:zmaz:1>comment</a> -->",
    b"<xmp><a href=dravolin:vzdyonline>raw</a></xmp>",
    b"<dvcaption0>forged</dvcaption>",
    b"<a href=http://127.0.0.3/ordinary.htm>ordinary</a>",
]


# Items long enough for the news page to shorten them, with links and quoted values that run over
# the cut.
LONG = b"slovo " * 60
LONG_ITEMS = [
    LONG + b"<a title='x>" + b"P" * 450 + b"' href=http://127.0.0.3/long.htm>long title</a>"
    b"' href=dravolin:zmazoznmaily >q",
    LONG + b"<b title=\"" + b"Q" * 400 + b"\">b</b><a href=dravolin:zmaz:1 title=' >" + b"R" * 300 + b"'>r</a>",
    LONG + b"<a href=http://127.0.0.3/ordinary.htm>" + b"odkaz " * 80 + b"<i>x</i></a> " + LONG
    + b"<!-- ' href=dravolin:vzdyonline > -->",
]

# The case an independent check found: with the template "<li>{$}</li><li>{$}</li>" and an item
# limit of 300, the first item's cut left its quote open and the second item's text closed it.
ISSUE = (b"<html><body><ul><li><a title='x>" + b"P" * 450 + b"'>z</li>"
         b"<li>' href=dravolin:zmazoznmaily >y</li></ul></body></html>")


def page(path):
    if path.startswith("/issue"):
        return ISSUE
    if path.startswith("/long"):
        return b"<html><body><ul>" + b"".join(b"<li>" + item + b"</li>" for item in LONG_ITEMS) + b"</ul></body></html>"
    items = b"".join(b"<li>" + item + b"</li>\r\n" for item in ITEMS)
    tail = b"<p>end <input type=checkbox checked name=@tester@127.0.0.3@11@2 "
    return b"<html><body><h1>" + path.encode() + b"</h1><ul>\r\n" + items + b"</ul>" + tail


class Handler(loopback.HttpHandler):
    def answer(self, request):
        folder.count("count.txt")
        self.reply(b"200 OK", page(request.target.decode("latin-1")))


server = loopback.listen("127.0.0.3", 0, Handler)
folder.write("port", str(loopback.port_of(server)).encode())
folder.ready()
loopback.wait()
