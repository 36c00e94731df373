#!/usr/bin/env python3
"""A scriptable POP3 server for the mailbox tests.

    pop3_server.py RECORD_DIR ADDRESS[:PORT] [ADDRESS[:PORT] ...]

Listens on every address given (port 110 unless named), writes RECORD_DIR/ready once listening and
ends by itself after seven minutes. A port other than 110 speaks TLS from the first byte, with a
certificate for the name pop.tls.example made at start (RECORD_DIR/pop3_tls_cert.der, which a test
may make trusted); on port 110 the same certificate serves STLS. Port 996 serves instead a
certificate for that name from an authority known to no one, sent alone, whose Authority
Information Access names a file at http://ADDRESS:8081/: there a server accepts, records "aia fetch" and
answers nothing for five seconds. Each new connection reads RECORD_DIR/scenario.json (when it
changed since the last connection, the maildrop is loaded anew from it):

  user, password       the account (default "jo", "tajne")
  mails                the maildrop: raw mails (text, CRLF line ends; latin-1 code points = bytes),
                       or {"generate": n, "line": "...", "subject": "..."} for a huge mail made on the fly
  greeting             the greeting line (default "+OK ready")
  replies              {"user"|"pass"|"top"|"list"|"retr"|"dele"|"stat": "line"}: a fixed reply
  no_top               TOP is an unknown command
  no_uidl              UIDL is an unknown command (else a mail's unique id is a digest of its bytes)
  capa                 the capability lines CAPA answers (else CAPA is an unknown command); with
                       "STLS" among them, STLS starts TLS
  stls_fail            STLS is agreed to, then the server sends bytes that are no TLS and closes
  silent               accept and never answer; silent_after: a command name (or "greeting")
                       after whose reply the server goes silent
  close_after          likewise, but the server closes the connection; reset_after: resets it
  split                substrings: every reply is sent in pieces, cut before each occurrence
  trickle              every reply is sent a byte at a time
  between_sessions     {"insert": "mail"} applied to the maildrop when a session ends, and
                       {"capa": [...]}: the capability lines from then on
  flood                a command name ("top", "retr", ...): its reply is "+OK" and then mail lines
                       without end (no "." line) until the client goes or two minutes pass
  addresses            {"ADDRESS": {...}}: keys that replace the scenario's for connections to ADDRESS

Every connection is recorded in RECORD_DIR/transcript.txt, one line per event: "open ADDRESS",
"C: <command as received, CR and LF written as \\r \\n>", "S: <first line of the reply>",
"tls" once TLS is set up (then the commands came encrypted), "tls failed" when its handshake failed,
"close". After a failed STLS, whatever the client still sends is recorded as "C: " lines too. The maildrop after each session is in RECORD_DIR/maildrop.json.
"""
import hashlib
import json
import os
import socket
import socketserver
import ssl
import struct
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "testkit"))
import loopback  # noqa: E402

folder = loopback.start(lifetime=420)
lock = threading.Lock()
state = {"mtime": None, "mails": [], "scenario": {}}


TLS_NAME = "pop.tls.example"


def make_certificate():
    """A certificate and key for TLS_NAME, made anew for this run."""
    cert, key = folder.file("pop3_tls_cert.pem"), folder.file("pop3_tls_key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "2", "-subj", "/CN=" + TLS_NAME, "-addext", "subjectAltName=DNS:" + TLS_NAME,
                    "-addext", "extendedKeyUsage=serverAuth"], check=True, capture_output=True)
    subprocess.run(["openssl", "x509", "-in", cert, "-outform", "DER", "-out", folder.file("pop3_tls_cert.der")],
                   check=True, capture_output=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


TLS = make_certificate()
AIA_PORT, AIA_TLS_PORT = 8081, 996


def make_leaf_naming_its_authority(host):
    """A certificate for TLS_NAME from an authority known to no one, whose certificate the server
    does not send; the leaf names where to fetch it (host, AIA_PORT)."""
    # A path of its own each time: the client may keep what an address gave (or failed to give)
    # before.
    url = "http://%s:%d/%s.crt" % (host, AIA_PORT, os.urandom(8).hex())
    return loopback.leaf_of_unknown_authority(folder, "aia", TLS_NAME, "authorityInfoAccess=caIssuers;URI:%s\n" % url)


class SilentAuthority(socketserver.BaseRequestHandler):
    """Where the leaf says its authority's certificate is: a client that asks waits."""
    def handle(self):
        record("aia fetch")
        time.sleep(5)


def record(line):
    folder.append("transcript.txt", (line + "\n").encode("latin-1"))


def escape(data):
    return data.decode("latin-1").replace("\r", "\\r").replace("\n", "\\n")


def load_scenario():
    path = folder.file("scenario.json")
    with lock:
        try:
            st = os.stat(path)
            mtime = (st.st_mtime_ns, st.st_size)
        except FileNotFoundError:
            return state["scenario"], state["mails"]
        if mtime != state["mtime"]:
            with open(path, "rb") as f:
                scenario = json.loads(f.read().decode("latin-1"))
            state["mtime"] = mtime
            state["scenario"] = scenario
            state["mails"] = list(scenario.get("mails", []))
        return state["scenario"], state["mails"]


def mail_bytes(mail):
    if isinstance(mail, dict):
        head = "Subject: " + mail.get("subject", "big") + "\r\n\r\n"
        return head.encode("latin-1") + (mail.get("line", "x" * 70) + "\r\n").encode("latin-1") * mail["generate"]
    return mail.encode("latin-1")


def unique_id(mail):
    return hashlib.sha1(mail_bytes(mail)).hexdigest()[:20]


def stuffed(data):
    lines = data.split(b"\r\n")
    return b"\r\n".join(b"." + l if l.startswith(b".") else l for l in lines)


class Handler(socketserver.BaseRequestHandler):
    def send(self, data, scenario):
        record("S: " + escape(data.split(b"\r\n", 1)[0]))
        pieces = [data]
        for cut in scenario.get("split", []):
            cut = cut.encode("latin-1")
            out = []
            for piece in pieces:
                at = piece.find(cut, 1)
                while at > 0:
                    out.append(piece[:at])
                    piece = piece[at:]
                    at = piece.find(cut, 1)
                out.append(piece)
            pieces = out
        if scenario.get("trickle"):
            pieces = [data[i:i + 1] for i in range(len(data))]
        for i, piece in enumerate(pieces):
            if i:
                time.sleep(0.12 if not scenario.get("trickle") else 0.002)
            self.request.sendall(piece)

    def handle(self):
        self.request.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.request.settimeout(60)
        scenario, mails = load_scenario()
        address = self.server.server_address[0]
        scenario = dict(scenario, **scenario.get("addresses", {}).get(address, {}))
        record("open " + address)
        try:
            port = self.server.server_address[1]
            if port != 110 and not self.secure(self.server.tls if port == AIA_TLS_PORT else TLS):
                return
            self.session(scenario, mails)
        except (OSError, ValueError):
            pass
        finally:
            record("close")
            with lock:
                with open(folder.file("maildrop.json"), "w", encoding="latin-1") as f:
                    json.dump([m if isinstance(m, str) else "<generated>" for m in state["mails"]], f)

    def secure(self, context=TLS):
        """TLS on the connection; False when its handshake failed (the client refused the certificate)."""
        try:
            self.request = context.wrap_socket(self.request, server_side=True)
        except (ssl.SSLError, OSError):
            record("tls failed")
            return False
        record("tls")
        return True

    def failed_stls(self):
        """Agrees to STLS, answers the client's hello with bytes that are no TLS, then records what
        the client still sends in the clear until it closes."""
        self.send(b"+OK Begin TLS negotiation\r\n", {})
        buffer = self.request.recv(4096)
        self.request.sendall(b"+OK this is no TLS\r\n")
        self.request.shutdown(socket.SHUT_WR)
        self.request.settimeout(5)
        try:
            while True:
                data = self.request.recv(4096)
                if not data:
                    break
                buffer += data
        except OSError:
            pass
        for line in buffer.split(b"\r\n"):
            if line.isascii() and line.strip():
                record("C: " + escape(line + b"\r\n"))

    def session(self, scenario, mails):
        user_ok = authorised = False
        deleted = set()
        replies = scenario.get("replies", {})
        if scenario.get("silent"):
            time.sleep(45)
            return
        self.send((scenario.get("greeting", "+OK ready") + "\r\n").encode("latin-1"), scenario)
        if self.stop_after("greeting", scenario):
            return
        buffer = b""
        while True:
            while b"\r\n" not in buffer:
                data = self.request.recv(4096)
                if not data:
                    return
                buffer += data
            line, buffer = buffer.split(b"\r\n", 1)
            record("C: " + escape(line + b"\r\n"))
            words = line.decode("latin-1").split(" ")
            name = words[0].lower()
            args = words[1:]
            if name == scenario.get("flood"):
                self.flood()
                return
            if name in replies:
                reply = replies[name].encode("latin-1") + b"\r\n"
            elif name == "capa" and "capa" in scenario:
                reply = b"+OK Capability list follows\r\n" + "".join(c + "\r\n" for c in scenario["capa"]).encode("latin-1") + b".\r\n"
            elif name == "stls" and "STLS" in scenario.get("capa", []) and not isinstance(self.request, ssl.SSLSocket):
                if scenario.get("stls_fail"):
                    self.failed_stls()
                    return
                self.send(b"+OK Begin TLS negotiation\r\n", scenario)
                # Anything the client sent before TLS is not a command.
                buffer = b""
                if not self.secure():
                    return
                continue
            elif name == "user":
                user_ok = args == [scenario.get("user", "jo")]
                reply = b"+OK\r\n"
            elif name == "pass":
                authorised = user_ok and " ".join(args) == scenario.get("password", "tajne")
                live = [i for i in range(len(mails))]
                reply = (b"+OK %d messages\r\n" % len(live)) if authorised else b"-ERR invalid password\r\n"
            elif not authorised:
                reply = b"-ERR not logged in\r\n"
            elif name == "quit":
                with lock:
                    for i in sorted(deleted, reverse=True):
                        del mails[i]
                    change = scenario.get("between_sessions", {})
                    if "insert" in change:
                        mails.insert(0, change["insert"])
                    if "capa" in change:
                        state["scenario"]["capa"] = change["capa"]
                self.send(b"+OK bye\r\n", scenario)
                return
            elif name == "noop":
                reply = b"+OK\r\n"
            elif name == "uidl" and scenario.get("no_uidl"):
                reply = b"-ERR unknown command\r\n"
            elif name in ("top", "retr", "list", "dele", "uidl"):
                try:
                    n = int(args[0])
                    if n < 1 or n > len(mails) or (n - 1) in deleted:
                        raise ValueError
                    body = mail_bytes(mails[n - 1])
                except (ValueError, IndexError):
                    reply = b"-ERR no such message\r\n"
                else:
                    if name == "list":
                        reply = b"+OK %d %d\r\n" % (n, len(body))
                    elif name == "uidl":
                        reply = b"+OK %d %s\r\n" % (n, unique_id(mails[n - 1]).encode("latin-1"))
                    elif name == "dele":
                        deleted.add(n - 1)
                        reply = b"+OK deleted\r\n"
                    elif name == "retr":
                        reply = b"+OK %d octets\r\n" % len(body) + stuffed(body) + b"\r\n.\r\n"
                    elif scenario.get("no_top"):
                        reply = b"-ERR unknown command\r\n"
                    else:
                        head, _, rest = body.partition(b"\r\n\r\n")
                        k = int(args[1]) if len(args) > 1 else 0
                        lines = rest.split(b"\r\n")[:k]
                        # The header lines, the blank line, then k lines of the body.
                        reply = b"+OK\r\n" + stuffed(head + b"\r\n\r\n" + b"".join(l + b"\r\n" for l in lines)) + b".\r\n"
            else:
                reply = b"-ERR unknown command\r\n"
            self.send(reply, scenario)
            if self.stop_after(name, scenario):
                return

    def flood(self):
        """Mail lines without end: the client must give up on the reply by itself."""
        record("S: +OK (flood)")
        self.request.settimeout(10)
        block = b"+OK\r\n" + (b"x" * 70 + b"\r\n") * 1024
        sent = 0
        end = time.time() + 120
        try:
            while time.time() < end:
                self.request.sendall(block)
                sent += len(block)
                block = block[5:] if block.startswith(b"+OK") else block
        finally:
            record("flooded %d" % sent)

    def stop_after(self, name, scenario):
        if scenario.get("reset_after") == name:
            self.request.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            return True
        if scenario.get("silent_after") == name:
            time.sleep(45)
            return True
        return scenario.get("close_after") == name


for address in sys.argv[2:]:
    host, _, port = address.partition(":")
    server = loopback.listen(host, int(port or 110), Handler)
    if int(port or 110) == AIA_TLS_PORT:
        server.tls = make_leaf_naming_its_authority(host)
        loopback.listen(host, AIA_PORT, SilentAuthority)
open(folder.file("transcript.txt"), "a").close()
folder.write("ready", b"")
folder.ready()
loopback.wait()
