"""A small client of WebKit's remote inspector (WEBKIT_INSPECTOR_HTTP_SERVER), to run a
script in a page that carries no test agent, such as the app's packed local page.

    with Session(env={"WEBKIT_INSPECTOR_HTTP_SERVER": f"127.0.0.1:{port}"}) as s:
        with Inspector(port) as page:
            page.evaluate("document.title")

Python standard library only: the WebSocket framing is the minimum the inspector needs.
"""

import base64
import json
import os
import re
import socket
import struct
import time
import urllib.request


class InspectorError(Exception):
    pass


class Inspector:
    """The first inspectable page; evaluate() runs an expression in its current document."""

    def __init__(self, port, timeout=15.0):
        self.port = port
        self.timeout = timeout
        self.sock = None
        self.target = None
        self._next_id = 0
        self._buffer = b""

    def __enter__(self):
        deadline = time.monotonic() + self.timeout
        while True:
            try:
                listing = urllib.request.urlopen(f"http://127.0.0.1:{self.port}/", timeout=5).read().decode()
                path = re.search(r"/socket/\d+/\d+/WebPage", listing).group(0)
                break
            except (OSError, AttributeError):
                if time.monotonic() >= deadline:
                    raise InspectorError("no inspectable page") from None
                time.sleep(0.2)
        self.sock = socket.create_connection(("127.0.0.1", self.port), timeout=self.timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(
            (
                f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1:{self.port}\r\nUpgrade: websocket\r\n"
                f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n"
            ).encode()
        )
        head = self._read_until(b"\r\n\r\n")
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise InspectorError(f"the inspector refused the connection: {head[:200]!r}")
        # The page announces the target that runs its scripts.
        message = self._receive(lambda m: m.get("method") == "Target.targetCreated")
        self.target = message["params"]["targetInfo"]["targetId"]
        return self

    def __exit__(self, *exc):
        if self.sock:
            self.sock.close()
        return False

    def evaluate(self, expression):
        """The expression's value (returned by value); InspectorError when it threw."""
        self._next_id += 1
        inner = {
            "id": self._next_id,
            "method": "Runtime.evaluate",
            "params": {"expression": expression, "returnByValue": True},
        }
        self._send(
            {
                "id": self._next_id,
                "method": "Target.sendMessageToTarget",
                "params": {"targetId": self.target, "message": json.dumps(inner)},
            }
        )
        wanted = self._next_id

        def answers(m):
            if m.get("method") != "Target.dispatchMessageFromTarget":
                return False
            return json.loads(m["params"]["message"]).get("id") == wanted

        reply = json.loads(self._receive(answers)["params"]["message"])
        if "error" in reply:
            raise InspectorError(reply["error"])
        result = reply["result"]
        if result.get("wasThrown"):
            raise InspectorError(result["result"].get("description"))
        return result["result"].get("value")

    # --- WebSocket ---------------------------------------------------------------------

    def _send(self, value):
        payload = json.dumps(value).encode()
        mask = os.urandom(4)
        size = len(payload)
        if size < 126:
            header = struct.pack("!BB", 0x81, 0x80 | size)
        elif size < 65536:
            header = struct.pack("!BBH", 0x81, 0x80 | 126, size)
        else:
            header = struct.pack("!BBQ", 0x81, 0x80 | 127, size)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(header + mask + masked)

    def _receive(self, predicate):
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            message = json.loads(self._frame())
            if predicate(message):
                return message
        raise InspectorError("no answer from the inspector")

    def _frame(self):
        text = b""
        while True:
            first, second = self._read(2)
            size = second & 0x7F
            if size == 126:
                (size,) = struct.unpack("!H", self._read(2))
            elif size == 127:
                (size,) = struct.unpack("!Q", self._read(8))
            data = self._read(size)
            opcode = first & 0x0F
            if opcode == 0x8:
                raise InspectorError("the inspector closed the connection")
            if opcode in (0x1, 0x0):
                text += data
                if first & 0x80:
                    return text.decode()

    def _read(self, count):
        while len(self._buffer) < count:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise InspectorError("the inspector connection ended")
            self._buffer += chunk
        data, self._buffer = self._buffer[:count], self._buffer[count:]
        return data

    def _read_until(self, marker):
        while marker not in self._buffer:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise InspectorError("the inspector connection ended")
            self._buffer += chunk
        head, self._buffer = self._buffer.split(marker, 1)
        return head
