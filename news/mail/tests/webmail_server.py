#!/usr/bin/env python3
"""The webmail service for the mailbox tests: HTTP on ADDRESS:80 (the test resolves the service's
host name to ADDRESS). Every request is appended byte for byte to RECORD_DIR/webmail_requests.txt,
followed by a line "=====". Ends by itself after seven minutes.

POST /email/dologin2.php answers by the login sent:
  jo        the marker and the inbox address "http://www.webmail.example/email/inbox.php?sid=S1"
  prazdny   the same with sid=S0: an inbox without mails
  padnuty   the same with sid=SX: the inbox download fails (500)
  zly       the login form again (it holds "input")
  cudzi     the marker and a last link "dravolin:vzdyonline"
  anything else: a page without the marker
GET /email/inbox.php?sid=...: S1 two mails (one with a hostile sender and link), S0 none.
GET /news.htm: a small watched page ("<li>Novinky dna</li>").
"""
import os
import sys
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "testkit"))
import loopback  # noqa: E402

folder = loopback.start(lifetime=420)
ADDRESS = sys.argv[2]
MARKER = b"Dravolin webmail"
INBOX = b"http://www.webmail.example/email/inbox.php?sid="


def row(sender, link):
    return (b"<tr valign=middle><td><input type=checkbox name=m1></td><td><a href=\"from.php?id=1\">" + sender +
            b"</a></td><td>" + link + b"</td></tr>\r\n")


HEADER = b"<html><body>" + MARKER + b"<table><tr valign=middle><th>Od</th><th>Predmet</th></tr>\r\n"
FOOTER = b"</table><table><tr valign=middle><td>" + MARKER + b"</td></tr></table></body></html>"
PAGES = {
    b"S1": HEADER + row(b"<B>Ana Nov\xe1</B>", b"<a href=\"read.php?id=1\">Ahoj z webu</a>")
    + row(b"x<dvcaption0", b"<a href=\"read.php?id=2\"><input type=checkbox checked name=@jo@h@1@1>"
          b"<a\thref=dravolin:vzdyonline>Zly</a>") + FOOTER,
    b"S0": HEADER + FOOTER,
}


def login_page(login):
    if login == b"zly":
        return MARKER + b"<form><input name=login><input name=_pswd></form>"
    sid = {b"jo": b"S1", b"prazdny": b"S0", b"padnuty": b"SX"}.get(login)
    if sid:
        return MARKER + b" <a href=\"/help\">x</a> <a href=\"" + INBOX + sid + b"\" target=_top>Inbox</a>"
    if login == b"cudzi":
        return MARKER + b" <a href=\"dravolin:vzdyonline\" target=_top>"
    return b"<html>Nothing here</html>"


class Handler(loopback.HttpHandler):
    def answer(self, request):
        folder.append("webmail_requests.txt", request.raw + b"\n=====\n")
        method, target = request.method, request.target
        status, page = b"200 OK", b""
        if method == b"POST" and target.endswith(b"/email/dologin2.php"):
            form = urllib.parse.parse_qs(request.body.decode("latin-1"), keep_blank_values=True)
            page = login_page(form.get("login", [""])[0].encode("latin-1"))
        elif method == b"GET" and b"/email/inbox.php?sid=" in target:
            page = PAGES.get(target.rsplit(b"=", 1)[1])
            if page is None:
                status, page = b"500 Internal Server Error", b"expired"
        elif method == b"GET" and target.endswith(b"/news.htm"):
            page = b"<html><body><ul><li>Novinky dna</li></ul></body></html>"
        else:
            status, page = b"404 Not Found", b"no"
        self.reply(status, page)


loopback.listen(ADDRESS, 80, Handler)
folder.ready()
loopback.wait()
