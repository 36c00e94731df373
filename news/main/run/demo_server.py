#!/usr/bin/env python3
"""Serves the demo news pages of scripts/run on 127.0.0.1 at a free port.

    demo_server.py PAGES_DIR STATE_DIR

Writes the port to STATE_DIR/port once it listens; ends when STATE_DIR/stop appears or after an hour.
"""
import functools
import http.server
import os
import sys
import threading
import time

pages, state = sys.argv[1], sys.argv[2]


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=pages))
threading.Thread(target=server.serve_forever, daemon=True).start()
with open(os.path.join(state, "port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.replace(os.path.join(state, "port.tmp"), os.path.join(state, "port"))
end = time.time() + 3600
while time.time() < end and not os.path.exists(os.path.join(state, "stop")):
    time.sleep(0.5)
