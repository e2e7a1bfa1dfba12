"""Scripted update server for the network tests.

Listens on port 80 of any loopback address it is told to, answers the probe
page, the update check and file downloads as each test scripts it, and records
every request byte for byte. A line-based control connection drives it:

  HOST <address> <json>   serve <address> with this script (see Script below)
  REFUSE <address>        stop listening on <address>: connections are refused
  RESET                   refuse every address, forget every record
  REQUESTS <address>      "<n>\n" then per connection "<length>\n<raw bytes>"
  RELEASE <address>       let the address's silent answers close

Each command is answered with "OK\n" (REQUESTS with its data) or "ERR ...\n".
It must only ever run inside a private network namespace.
"""

import http
import json
import os
import socket
import sys
import threading
import time

PORT = 80
PATTERN_PERIOD = bytes(range(251)) * 4096  # byte i of a pattern body is i % 251


class Response:
    """How one route answers a request.

    action:         "respond" (default), "silent" (read the request, send
                    nothing, keep the connection open until the client closes
                    it or the address is released), "close" (read the
                    request, close without a byte)
    status:         status code (any text or number), default 200
    reason:         reason phrase, default the standard one
    content_type:   Content-Type value, or null for none
    body:           body text (each character one byte, \\u0000-\\u00ff)
    body_size:      instead of body: that many bytes of the i % 251 pattern
    body_path:      instead of body: the bytes of this file, read when scripted
    content_length: "auto" (default), a number (may lie), or null for none
    cut_after:      close after sending this many body bytes
    chunk, delay_ms: send the body in chunks with a pause before each but the first
    """

    def __init__(self, behaviour):
        self.action = behaviour.get("action", "respond")
        self.status = behaviour.get("status", 200)
        self.reason = behaviour.get("reason")
        self.content_type = behaviour.get("content_type", "text/html")
        self.body = behaviour.get("body", "").encode("latin-1")
        if "body_path" in behaviour:
            with open(behaviour["body_path"], "rb") as file:
                self.body = file.read()
        self.body_size = behaviour.get("body_size")
        self.content_length = behaviour.get("content_length", "auto")
        self.cut_after = behaviour.get("cut_after")
        self.chunk = behaviour.get("chunk")
        self.delay_ms = behaviour.get("delay_ms", 0)

    def body_length(self):
        return self.body_size if self.body_size is not None else len(self.body)

    def header_bytes(self):
        reason = self.reason
        if reason is None:
            try:
                reason = http.HTTPStatus(int(self.status)).phrase
            except ValueError:
                reason = "Whatever"
        lines = ["HTTP/1.0 %s %s" % (self.status, reason)]
        if self.content_type is not None:
            lines.append("Content-Type: %s" % self.content_type)
        if self.content_length == "auto":
            lines.append("Content-Length: %d" % self.body_length())
        elif self.content_length is not None:
            lines.append("Content-Length: %s" % self.content_length)
        return ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1")

    def body_pieces(self):
        """The body bytes to send, in pieces of chunk bytes (or as large as is handy)."""
        total = self.body_length()
        if self.cut_after is not None:
            total = min(total, self.cut_after)
        step = self.chunk or len(PATTERN_PERIOD)
        offset = 0
        while offset < total:
            size = min(step, total - offset)
            if self.body_size is None:
                yield self.body[offset:offset + size]
            else:
                yield _pattern_slice(offset, size)
            offset += size


def _pattern_slice(offset, size):
    start = offset % len(PATTERN_PERIOD)
    if start + size <= len(PATTERN_PERIOD):
        return PATTERN_PERIOD[start:start + size]
    out = bytearray()
    while len(out) < size:
        take = min(size - len(out), len(PATTERN_PERIOD) - start)
        out += PATTERN_PERIOD[start:start + take]
        start = 0
    return bytes(out)


class Script:
    """What one address does: {"routes": {path: Response}, "default": Response,
    "accept": true}. With "accept": false the address listens but never
    completes a connection (its backlog is kept full), so connects hang."""

    NOT_FOUND = {"status": 404, "content_type": "text/html", "body": "<html>not found</html>"}

    def __init__(self, behaviour):
        self.accept = behaviour.get("accept", True)
        self.routes = {path: Response(r) for path, r in behaviour.get("routes", {}).items()}
        self.default = Response(behaviour.get("default", self.NOT_FOUND))

    def response_for(self, path):
        return self.routes.get(path, self.default)


class Connection:
    def __init__(self):
        self.data = bytearray()
        self.lock = threading.Lock()

    def add(self, chunk):
        with self.lock:
            self.data += chunk

    def snapshot(self):
        with self.lock:
            return bytes(self.data)


class Address:
    """One listening loopback address and its script."""

    def __init__(self, server, address, script):
        self.server = server
        self.address = address
        self.script = script
        self.connections = []
        self.released = threading.Event()
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind((address, PORT))
        self.fillers = []
        if script.accept:
            self.listener.listen(16)
            threading.Thread(target=self._accept_loop, daemon=True).start()
        else:
            # A backlog of 0 holds one connection; with it taken by a filler,
            # further SYNs are dropped and the client's connect waits.
            self.listener.listen(0)
            filler = socket.create_connection((address, PORT), timeout=5)
            self.fillers.append(filler)

    def close(self):
        self.released.set()
        for s in [self.listener] + self.fillers:
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            s.close()

    def _accept_loop(self):
        while True:
            try:
                peer, _ = self.listener.accept()
            except OSError:
                return
            record = Connection()
            with self.server.lock:
                self.connections.append(record)
            threading.Thread(target=self._serve, args=(peer, record), daemon=True).start()

    def _serve(self, peer, record):
        with peer:
            try:
                path = _read_request(peer, record)
                if path is None:
                    return
                response = self.script.response_for(path)
                if response.action == "close":
                    return
                if response.action == "silent":
                    _drain(peer, record, self.released)
                    return
                _send_response(peer, response)
            except OSError:
                pass


def _read_request(peer, record):
    """Reads one request (headers and Content-Length bytes); its path, or None."""
    data = bytearray()
    while b"\r\n\r\n" not in data:
        chunk = peer.recv(65536)
        if not chunk:
            return None
        record.add(chunk)
        data += chunk
    head, _, body = bytes(data).partition(b"\r\n\r\n")
    lines = head.split(b"\r\n")
    length = 0
    for line in lines[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip() or 0)
    while len(body) < length:
        chunk = peer.recv(65536)
        if not chunk:
            break
        record.add(chunk)
        body += chunk
    parts = lines[0].split(b" ")
    return parts[1].decode("latin-1") if len(parts) > 1 else ""


def _drain(peer, record, released):
    peer.settimeout(0.05)
    while not released.is_set():
        try:
            chunk = peer.recv(65536)
        except socket.timeout:
            continue
        if not chunk:
            return
        record.add(chunk)


def _send_response(peer, response):
    pieces = response.body_pieces()
    first = next(pieces, b"")
    peer.sendall(response.header_bytes() + first)
    for piece in pieces:
        if response.delay_ms:
            time.sleep(response.delay_ms / 1000.0)
        peer.sendall(piece)


class UpdateServer:
    def __init__(self):
        self.lock = threading.Lock()
        self.addresses = {}
        self.control = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.control.bind(("127.0.0.1", 0))
        self.control.listen(4)
        self.control_address = "127.0.0.1:%d" % self.control.getsockname()[1]
        threading.Thread(target=self._control_loop, daemon=True).start()

    # Direct use from Python drivers.
    def host(self, address, behaviour):
        self.refuse(address)
        entry = Address(self, address, Script(behaviour))
        with self.lock:
            self.addresses[address] = entry

    def refuse(self, address):
        with self.lock:
            entry = self.addresses.pop(address, None)
        if entry:
            entry.close()

    def reset(self):
        for address in list(self.addresses):
            self.refuse(address)

    def release(self, address):
        with self.lock:
            entry = self.addresses.get(address)
        if entry:
            entry.released.set()

    def requests(self, address):
        with self.lock:
            entry = self.addresses.get(address)
            records = list(entry.connections) if entry else []
        return [r.snapshot() for r in records]

    def _control_loop(self):
        while True:
            try:
                peer, _ = self.control.accept()
            except OSError:
                return
            threading.Thread(target=self._control_session, args=(peer,), daemon=True).start()

    def _control_session(self, peer):
        with peer, peer.makefile("rb") as lines:
            for line in lines:
                peer.sendall(self._command(line.decode("latin-1").rstrip("\r\n")))

    def _command(self, line):
        verb, _, rest = line.partition(" ")
        try:
            if verb == "HOST":
                address, _, behaviour = rest.partition(" ")
                self.host(address, json.loads(behaviour or "{}"))
            elif verb == "REFUSE":
                self.refuse(rest)
            elif verb == "RESET":
                self.reset()
            elif verb == "RELEASE":
                self.release(rest)
            elif verb == "REQUESTS":
                records = self.requests(rest)
                return b"%d\n" % len(records) + b"".join(b"%d\n" % len(r) + r for r in records)
            else:
                return b"ERR unknown command\n"
            return b"OK\n"
        except Exception as error:  # reported to the test, which fails on it
            return ("ERR %s\n" % str(error).replace("\n", " ")).encode("latin-1")


def require_isolation():
    if os.environ.get("QU_ISOLATED") != "netns":
        sys.exit("update_server: run inside scripts/isolated (private network namespace) only")


if __name__ == "__main__":
    require_isolation()
    server = UpdateServer()
    print(server.control_address, flush=True)
    threading.Event().wait()
