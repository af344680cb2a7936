"""What the zentrivo-web tests share: the server started on a free loopback
port with its log collected, and a small WebSocket client (blocking, one
connection, no extensions), enough to be a browser tab and to be a bad one.

The client decodes the server's screen messages into an 80x25 model of its
own, the same way the page does, so tests can read rows and cells.
"""

import argparse
import base64
import os
import re
import resource
import signal
import socket
import struct
import subprocess
import threading
import time
import urllib.parse

COLUMNS, ROWS = 80, 25
CELLS = COLUMNS * ROWS
MENU_TITLE = "M A I N    M E N U"


def server_arguments():
    """--server, the zentrivo-web to test, and --run-dir, where its verb lists are."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--run-dir", required=True)
    return parser.parse_args()


class Closed(Exception):
    """The server closed the WebSocket; code and reason as it sent them."""

    def __init__(self, code, reason):
        super().__init__(f"closed with {code}: {reason}")
        self.code = code
        self.reason = reason


def http_request(port, request, timeout=10.0):
    """Sends raw request bytes; returns (status line, headers, body)."""
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as connection:
        connection.sendall(request)
        data = b""
        while True:
            chunk = connection.recv(65536)
            if not chunk:
                break
            data += chunk
            head, _, body = data.partition(b"\r\n\r\n")
            if _ and b"content-length:" in head.lower():
                length = int(head.lower().split(b"content-length:")[1].split(b"\r\n")[0])
                if len(body) >= length:
                    break
    head, _, body = data.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    return lines[0], headers, body


def get(port, path):
    return http_request(port, f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nConnection: close\r\n\r\n".encode())


def session_path(name):
    if name is None:
        return "/session"
    raw = name if isinstance(name, bytes) else name.encode()
    return "/session?name=" + urllib.parse.quote_from_bytes(raw, safe="")


class Tab:
    """One tutor session, as a page would hold it."""

    def __init__(self, port, origin=None, timeout=30.0, host=None, receive_buffer=None, name=None, path=None,
                 cookie=None):
        """receive_buffer (bytes) makes a tab that stops reading block the server's writes soon; name
        (str, sent as typed, or bytes, sent as they are) goes with the session's address; path and
        cookie upgrade elsewhere, as the teacher's page does."""
        self.port = port
        self.timeout = timeout
        self.characters = bytearray(b" " * CELLS)
        self.attributes = bytearray(b"\x07" * CELLS)
        self.cursor = (1, 1)
        self.bells = 0
        self.screens = 0
        self.closed = None
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        if receive_buffer:
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
        self.socket.settimeout(timeout)
        self.socket.connect(("127.0.0.1", port))
        key = base64.b64encode(os.urandom(16)).decode()
        host = host or f"127.0.0.1:{port}"
        origin = origin if origin is not None else f"http://{host}"
        request = (
            f"GET {path or session_path(name)} HTTP/1.1\r\nHost: {host}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n"
            + (f"Origin: {origin}\r\n" if origin else "")
            + (f"Cookie: {cookie}\r\n" if cookie else "")
            + "\r\n"
        )
        self.socket.sendall(request.encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            chunk = self.socket.recv(4096)
            if not chunk:
                break
            self.buffer += chunk
        head, _, self.buffer = self.buffer.partition(b"\r\n\r\n")
        self.status = head.split(b"\r\n")[0].decode("latin-1")
        self.upgraded = " 101 " in self.status

    def close(self):
        try:
            self.socket.close()
        except OSError:
            pass

    # --- frames --------------------------------------------------------------

    def send_frame(self, opcode, payload, fin=True):
        header = bytes([(0x80 if fin else 0) | opcode])
        length = len(payload)
        if length < 126:
            header += bytes([0x80 | length])
        elif length < 65536:
            header += bytes([0x80 | 126]) + struct.pack("!H", length)
        else:
            header += bytes([0x80 | 127]) + struct.pack("!Q", length)
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.socket.sendall(header + mask + masked)

    def send_text(self, text):
        self.send_frame(0x1, text.encode() if isinstance(text, str) else text)

    def _read(self, count):
        while len(self.buffer) < count:
            chunk = self.socket.recv(65536)
            if not chunk:
                raise Closed(1006, "connection dropped")
            self.buffer += chunk
        data, self.buffer = self.buffer[:count], self.buffer[count:]
        return data

    def receive(self):
        """The next data message as (opcode, payload); raises Closed at a close frame."""
        while True:
            first, second = self._read(2)
            opcode = first & 0x0F
            length = second & 0x7F
            if length == 126:
                length = struct.unpack("!H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack("!Q", self._read(8))[0]
            payload = self._read(length)
            if opcode == 0x8:
                code = struct.unpack("!H", payload[:2])[0] if len(payload) >= 2 else 1005
                self.closed = (code, payload[2:].decode("utf-8", "replace"))
                try:
                    self.send_frame(0x8, payload[:2])
                except OSError:
                    pass
                raise Closed(*self.closed)
            if opcode == 0x9:
                self.send_frame(0xA, payload)
                continue
            if opcode == 0xA:
                continue
            return opcode, payload

    # --- the tutor's screen ----------------------------------------------------

    def apply(self, payload):
        if payload[:1] == b"B":
            self.bells += 1
            return
        assert payload[:1] == b"S", f"unknown message {payload[:8]!r}"
        self.cursor = (payload[1], payload[2])
        at = 3
        while at < len(payload):
            start, count = struct.unpack_from("<HH", payload, at)
            at += 4
            for cell in range(start, start + count):
                self.characters[cell] = payload[at]
                self.attributes[cell] = payload[at + 1]
                at += 2
        self.screens += 1

    def pump(self):
        """Reads and applies one message."""
        opcode, payload = self.receive()
        if opcode == 0x2:
            self.apply(payload)

    def row(self, row):
        return self.characters[(row - 1) * COLUMNS : row * COLUMNS].decode("cp437")

    def rows(self):
        return [self.row(r) for r in range(1, ROWS + 1)]

    def attribute(self, column, row):
        return self.attributes[(row - 1) * COLUMNS + column - 1]

    def wait_for(self, probe, what, timeout=None):
        """Reads messages until probe(self) holds."""
        deadline = time.monotonic() + (timeout or self.timeout)
        while not probe(self):
            if time.monotonic() > deadline:
                raise TimeoutError(f"timed out waiting for {what}\n" + "\n".join(self.rows()))
            self.socket.settimeout(max(0.05, deadline - time.monotonic()))
            try:
                self.pump()
            except socket.timeout:
                pass
        return self

    def wait_for_text(self, text, timeout=None):
        return self.wait_for(lambda tab: any(text in row for row in tab.rows()), repr(text), timeout)

    def wait_for_close(self, timeout=None):
        """Reads until the server closes; returns (code, reason)."""
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            self.socket.settimeout(max(0.05, deadline - time.monotonic()))
            try:
                self.pump()
            except Closed as closed:
                return closed.code, closed.reason
            except socket.timeout:
                if time.monotonic() > deadline:
                    raise TimeoutError("the server did not close the session")

    def type_line(self, text):
        for character in text:
            self.send_text("t" + character)
        self.send_text("kEnter")


class Server:
    """zentrivo-web on 127.0.0.1 and a free port, its log lines collected."""

    def __init__(self, binary, lists, *arguments, descriptor_limit=None, preexec_fn=None, anonymous=True,
                 **popen_options):
        """descriptor_limit: the server's RLIMIT_NOFILE; preexec_fn runs after it is set; anonymous
        lets tabs go without a name (and record nothing); the other options (pass_fds, say) go to Popen."""
        def prepare():
            if descriptor_limit:
                resource.setrlimit(resource.RLIMIT_NOFILE, (descriptor_limit, descriptor_limit))
            if preexec_fn:
                preexec_fn()

        self.process = subprocess.Popen(
            [binary, "--listen", "127.0.0.1:0", "--lists", lists, *(["--anonymous"] if anonymous else []), *arguments],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
            preexec_fn=prepare, **popen_options)
        self.lines = []
        self.changed = threading.Condition()
        threading.Thread(target=self._collect, daemon=True).start()
        line = self.wait_for_log(r"serving the tutor at http://127\.0\.0\.1:(\d+)/")
        self.port = int(re.search(r":(\d+)/", line).group(1))

    def _collect(self):
        for line in self.process.stderr:
            with self.changed:
                self.lines.append(line.rstrip("\n"))
                self.changed.notify_all()
        with self.changed:
            self.changed.notify_all()

    def wait_for_log(self, pattern, timeout=30.0, after=0):
        """The first log line from index after on that matches pattern."""
        expression = re.compile(pattern)
        deadline = time.monotonic() + timeout
        with self.changed:
            while True:
                for line in self.lines[after:]:
                    if expression.search(line):
                        return line
                remaining = deadline - time.monotonic()
                if remaining <= 0 or (self.process.poll() is not None and not self.changed.wait(0.2)):
                    raise TimeoutError(f"no log line like {pattern!r}:\n" + "\n".join(self.lines))
                self.changed.wait(min(remaining, 0.5))

    def cpu_seconds(self):
        with open(f"/proc/{self.process.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def session_pid(self, session):
        line = self.wait_for_log(rf"session {session} started .*\(process (\d+),")
        return int(re.search(r"\(process (\d+),", line).group(1))

    def stop(self, timeout=20.0):
        """SIGTERM; returns the exit status."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return None


# What reading /proc/PID raises once the process is gone: no such file when
# it went before the open, no such process when it was reaped in between.
PROCESS_GONE = (FileNotFoundError, ProcessLookupError)


def process_exists(pid):
    """True while pid is a live process (a zombie counts as gone)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except PROCESS_GONE:
        return False
