#!/usr/bin/python3
"""A local HTTPS server with canned answers, for tests.

It listens on 127.0.0.1 at a free port, prints the port on stdout, appends
each request (method, path, headers, body in base64) as one JSON line to the
record file before answering, and answers every request with the status,
body and content type it was given, after the given delay.

With --routes it answers by path instead: the file is a JSON object whose
keys are paths (matched with their query first, then without it) and whose
values hold "status", "body_file", "content_type" and "delay"; a path that
is not there gets 404 with an empty body. A route may also hold
"no_length" (answer without Content-Length and end the body by closing the
connection), "cut_after" and "cut_times" (the first cut_times answers send
only cut_after bytes of the body, announced whole, and drop the connection).
A 200 answer honours a "Range: bytes=N-" request with 206 and the rest of
the body.
"""

import argparse
import base64
import http.server
import json
import os
import ssl
import sys
import threading
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--record", required=True)
    parser.add_argument("--status", type=int, default=200)
    parser.add_argument("--body-file")
    parser.add_argument("--content-type", default="text/xml; charset=utf-8")
    parser.add_argument("--delay", type=float, default=0.0)
    parser.add_argument("--routes")
    args = parser.parse_args()

    def read_body(name):
        if not name:
            return b""
        with open(name, "rb") as f:
            return f.read()

    default = (args.status, read_body(args.body_file), args.content_type, args.delay)
    routes = None
    if args.routes:
        with open(args.routes, encoding="utf-8") as f:
            routes = {
                path: (int(r.get("status", 200)), read_body(r.get("body_file")),
                       r.get("content_type", "application/json"), float(r.get("delay", 0.0)),
                       bool(r.get("no_length", False)), int(r.get("cut_after", -1)),
                       int(r.get("cut_times", 0)))
                for path, r in json.load(f).items()
            }
    lock = threading.Lock()
    answered = {}

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, format, *values):
            pass

        def record(self, payload):
            entry = {
                "method": self.command,
                "path": self.path,
                "headers": [[k, v] for k, v in self.headers.items()],
                "body": base64.b64encode(payload).decode("ascii"),
            }
            with lock, open(args.record, "a", encoding="utf-8") as f:
                f.write(json.dumps(entry) + "\n")
                f.flush()
                os.fsync(f.fileno())

        def canned(self):
            if routes is None:
                return default + (False, -1, 0)
            for path in (self.path, self.path.split("?", 1)[0]):
                if path in routes:
                    with lock:
                        answered[path] = answered.get(path, 0) + 1
                        count = answered[path]
                    status, body, ctype, delay, no_length, cut_after, cut_times = routes[path]
                    if count > cut_times:
                        cut_after = -1
                    return (status, body, ctype, delay, no_length, cut_after, cut_times)
            return (404, b"", "text/plain", 0.0, False, -1, 0)

        def requested_start(self, status, size):
            value = self.headers.get("Range") or ""
            if status != 200 or not value.startswith("bytes=") or not value.endswith("-"):
                return 0
            try:
                start = int(value[len("bytes="):-1])
            except ValueError:
                return 0
            return start if 0 < start < size else 0

        def answer(self):
            length = int(self.headers.get("Content-Length") or 0)
            payload = self.rfile.read(length) if length else b""
            self.record(payload)
            status, body, content_type, delay, no_length, cut_after, _ = self.canned()
            if delay:
                time.sleep(delay)
            start = self.requested_start(status, len(body))
            try:
                if start:
                    self.send_response(206)
                    self.send_header("Content-Range",
                                     "bytes %d-%d/%d" % (start, len(body) - 1, len(body)))
                    body = body[start:]
                else:
                    self.send_response(status)
                self.send_header("Content-Type", content_type)
                if not no_length:
                    self.send_header("Content-Length", str(len(body)))
                self.send_header("Connection", "close")
                self.end_headers()
                if cut_after >= 0:
                    self.wfile.write(body[:cut_after])
                    self.wfile.flush()
                    self.connection.shutdown(2)
                else:
                    self.wfile.write(body)
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
                pass
            self.close_connection = True

        do_GET = answer
        do_POST = answer

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    # The handshake runs in the request's thread, not in the accept loop.
    server.socket = context.wrap_socket(server.socket, server_side=True,
                                        do_handshake_on_connect=False)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
