#!/usr/bin/env python3
"""A small HTTPS server on 127.0.0.1 for the transfer tests.

Usage: loopback_https.py <root> <cert> <key>
Listens on a free port and writes it to <root>/port (complete when it appears). Under <root>:
  downloads/<name>          served for GET /downloads/<name>; 404 when missing
  downloads/<name>.status   when present, its number is the reply's status (body: "error")
  upload_reply              the reply body to every POST (default "Upload OK\\n")
  upload_close              when present, a POST is answered by closing the connection
  uploads/<n>.body          the n-th POST's raw body (n from 1)
  uploads/<filename>        the file of a POST's "userfile" part, under its filename
  requests.log              one line per request: method, path, Host header
"""
import http.server
import os
import re
import ssl
import sys

root, cert, key = sys.argv[1], sys.argv[2], sys.argv[3]
os.makedirs(os.path.join(root, "uploads"), exist_ok=True)
count = [0]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, fmt, *args):
        pass

    def note(self):
        with open(os.path.join(root, "requests.log"), "a") as f:
            f.write("%s %s %s\n" % (self.command, self.path, self.headers.get("Host", "")))

    def reply(self, status, body):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.note()
        name = self.path[len("/downloads/"):] if self.path.startswith("/downloads/") else None
        if not name or "/" in name or name.startswith("."):
            return self.reply(404, b"not found")
        path = os.path.join(root, "downloads", name)
        if os.path.exists(path + ".status"):
            with open(path + ".status") as f:
                return self.reply(int(f.read().strip()), b"error")
        if not os.path.isfile(path):
            return self.reply(404, b"not found")
        with open(path, "rb") as f:
            self.reply(200, f.read())

    def do_POST(self):
        self.note()
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        count[0] += 1
        with open(os.path.join(root, "uploads", "%d.body" % count[0]), "wb") as f:
            f.write(body)
        m = re.search(rb'filename="([^"]*)"\r\n.*?\r\n\r\n', body, re.S)
        if m:
            end = body.rfind(b"\r\n--")
            name = m.group(1).decode("utf-8", "replace").replace("/", "_")
            with open(os.path.join(root, "uploads", name), "wb") as f:
                f.write(body[m.end():end])
        if os.path.exists(os.path.join(root, "upload_close")):
            self.close_connection = True
            self.connection.shutdown(2)
            return
        reply = b"Upload OK\n"
        if os.path.exists(os.path.join(root, "upload_reply")):
            with open(os.path.join(root, "upload_reply"), "rb") as f:
                reply = f.read()
        self.reply(200, reply)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
tmp = os.path.join(root, "port.tmp")
with open(tmp, "w") as f:
    f.write(str(server.server_address[1]))
os.rename(tmp, os.path.join(root, "port"))
server.serve_forever()
