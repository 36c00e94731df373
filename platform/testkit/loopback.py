"""What every loopback server of the Windows tests shares; each server keeps only what it answers.

A server script beside its test starts like this:

    import loopback                       # found through the two lines of path set-up at its top
    folder = loopback.start(lifetime=240) # argv[1] is the record folder; ends itself after 240 s
    loopback.listen("127.0.6.1", 80, Handler)
    folder.ready()                        # the runner (run_with_loopback.sh) starts the test now
    loopback.wait()

- start(): the record folder the runner made (argv[1]) and the lifetime limit, so that a run that
  dies never leaves a server holding its address.
- listen(): binds a 127.0.x.y address and serves every connection on a thread of its own. A fixed
  port may be held by the same test of another build tree on this machine: the bind is retried
  until that run gives it up (four minutes at most).
- Folder: the files the test reads back, written whole (a reader never sees half of one) or
  appended under one lock (transcripts, request logs, counters).
- read_request(), response(), HttpHandler: HTTP/1.0, one request a connection, every byte of the
  request kept as received.
- leaf_of_unknown_authority(): a TLS server context whose certificate an authority made for it
  issued, an authority that no trust store knows and whose certificate the server does not send.
"""
import os
import socket
import socketserver
import ssl
import subprocess
import sys
import threading
import time

BIND_WAIT = 240  # seconds a bind waits for an address another run holds


class Folder:
    """The record folder shared by a server and its test."""

    def __init__(self, path):
        self.path = path
        self._lock = threading.Lock()
        self._counts = {}

    def file(self, name):
        return os.path.join(self.path, name)

    def write(self, name, data):
        """Replaces the file at once: a reader sees the old bytes or the new, never a part."""
        path = self.file(name)
        with open(path + ".tmp", "wb") as f:
            f.write(data)
        os.replace(path + ".tmp", path)

    def append(self, name, data):
        with self._lock, open(self.file(name), "ab") as f:
            f.write(data)

    def read(self, name):
        """The file's bytes, None when there is none."""
        try:
            with open(self.file(name), "rb") as f:
                return f.read()
        except OSError:
            return None

    def count(self, name):
        """One more of something, its number written to the file name; returns the number."""
        with self._lock:
            n = self._counts.get(name, 0) + 1
            self._counts[name] = n
            self.write(name, str(n).encode())
            return n

    def ready(self):
        """Tells the runner that every listener of this server listens: ready.<script name>."""
        stem = os.path.splitext(os.path.basename(sys.argv[0]))[0]
        self.write("ready." + stem, b"1")


def start(lifetime):
    """The record folder (argv[1]); the process ends by itself after lifetime seconds."""
    timer = threading.Timer(lifetime, lambda: os._exit(0))
    timer.daemon = True
    timer.start()
    return Folder(sys.argv[1])


def wait():
    """Keeps the server running until its lifetime is over (or the runner stops it)."""
    while True:
        time.sleep(60)


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client that gives up on a misbehaving answer closes the connection under our writes.
        if not isinstance(sys.exc_info()[1], OSError):
            super().handle_error(request, client_address)


def listen(host, port, handler):
    """A server for handler on host:port (0: a free port), serving on a thread of its own."""
    deadline = time.time() + BIND_WAIT
    while True:
        try:
            server = Server((host, port), handler)
            break
        except OSError:
            if port == 0 or time.time() > deadline:
                raise
            time.sleep(0.2)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def leaf_of_unknown_authority(folder, stem, name, extensions=""):
    """A server context with a certificate for name from an authority made here and known to no
    one, sent alone; extensions: more openssl extension lines for the certificate. The files go into
    folder under names that begin with stem."""
    ca, ca_key = folder.file(stem + "_ca_cert.pem"), folder.file(stem + "_ca_key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca,
                    "-days", "2", "-subj", "/CN=Unknown Authority", "-addext", "basicConstraints=critical,CA:TRUE",
                    "-addext", "keyUsage=critical,keyCertSign"], check=True, capture_output=True)
    cert, key, request = folder.file(stem + "_cert.pem"), folder.file(stem + "_key.pem"), folder.file(stem + ".csr")
    subprocess.run(["openssl", "req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", request,
                    "-subj", "/CN=" + name], check=True, capture_output=True)
    extension_file = folder.file(stem + ".ext")
    with open(extension_file, "w") as f:
        f.write("subjectAltName=DNS:%s\nextendedKeyUsage=serverAuth\n%s" % (name, extensions))
    subprocess.run(["openssl", "x509", "-req", "-in", request, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial",
                    "-days", "2", "-extfile", extension_file, "-out", cert], check=True, capture_output=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


def port_of(server):
    return server.server_address[1]


class Request:
    """An HTTP request as received: raw holds every byte (head and body)."""

    def __init__(self, head, raw, body):
        self.head = head  # the request line, then the header lines, without their line ends
        self.raw = raw
        self.body = body
        parts = head[0].split(b" ")
        self.method = parts[0]
        self.target = parts[1] if len(parts) > 1 else b"/"

    def header(self, name):
        """The first header of that name (any case), stripped; b"" when there is none."""
        prefix = name.lower().encode() + b":"
        for line in self.head[1:]:
            if line.lower().startswith(prefix):
                return line[len(prefix):].strip()
        return b""


def read_request(rfile, body_limit=1 << 24):
    """The next request, None when the connection ends before the head does."""
    raw = b""
    head = []
    length = 0
    while True:
        line = rfile.readline(65537)
        if not line:
            return None
        raw += line
        if line in (b"\r\n", b"\n"):
            break
        head.append(line.rstrip(b"\r\n"))
        if line.lower().startswith(b"content-length:"):
            try:
                length = int(line.split(b":", 1)[1].strip() or 0)
            except ValueError:
                length = 0
    if not head:
        return None
    body = rfile.read(min(length, body_limit)) if length > 0 else b""
    return Request(head, raw + body, body)


def response_head(status, length, content_type=b"text/html", extra=b""):
    """An HTTP/1.0 response's head: status such as b"200 OK"; content_type None leaves it out;
    extra: further header lines, each ending in CR LF."""
    head = b"HTTP/1.0 " + status + b"\r\n"
    if content_type is not None:
        head += b"Content-Type: " + content_type + b"\r\n"
    return head + extra + b"Content-Length: " + str(length).encode() + b"\r\n\r\n"


def response(status, body=b"", content_type=b"text/html", extra=b""):
    return response_head(status, len(body), content_type, extra) + body


class HttpHandler(socketserver.StreamRequestHandler):
    """One request a connection: answer(request) writes the reply to self.wfile."""

    timeout = 10

    def handle(self):
        request = read_request(self.rfile)
        if request is not None:
            self.answer(request)

    def answer(self, request):
        raise NotImplementedError

    def reply(self, status, body=b"", content_type=b"text/html", extra=b""):
        self.wfile.write(response(status, body, content_type, extra))

    def send_and_close(self, data):
        """Sends raw bytes (a reply as a broken server sends it) and ends the connection."""
        self.wfile.write(data)
        self.wfile.flush()
        self.connection.shutdown(socket.SHUT_RDWR)
