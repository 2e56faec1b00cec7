#!/usr/bin/env python3
"""A small local stand-in for the hosted suite, on localhost:3000 (127.0.0.1 and ::1).

    python3 tools/dev-suite/dev_suite.py [--port 3000] [--e2e] [--quiet]

It serves a demo page at /dashboard that shows every "ondrel:menu" event and lets a
person try each page command by hand, and at /editor an editor that keeps its own
undo history (as web office editors do), for trying the Edit menu by hand. With
--e2e it also serves the test pages and
the remote-control API of the e2e tests (see agent_hub.py and static/agent.js);
tests usually run it in-process:

    with DevSuite(e2e=True) as suite:
        suite.add_page("/e2e/mine", "<p>hello</p>")
        suite.hub.wait_report("loaded")

Python standard library only.
"""

import argparse
import base64
import errno
import html
import json
import mimetypes
import os
import select
import signal
import socket
import socketserver
import sys
import threading
import urllib.parse
from http import HTTPStatus
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from agent_hub import IDLE, SUPERSEDED, AgentHub, AgentTimeout  # noqa: E402

STATIC_DIR = Path(__file__).resolve().with_name("static")
AGENT_TAG = b'<script src="/__agent.js"></script>'
LONG_POLL_SECONDS = 20.0
HTML_TYPE = "text/html; charset=utf-8"

# /__blob serves the Base64 text of the bytes 0, 1, ..., 255 repeated. A block of
# 49,152 bytes (a multiple of 3 and of 256) encodes to 65,536 characters that repeat.
_BLOB_RAW_BLOCK = bytes(range(256)) * 192
_BLOB_TEXT_BLOCK = base64.b64encode(_BLOB_RAW_BLOCK)


class PortInUse(Exception):
    """The port is taken on one of the loopback addresses."""


class DevSuite:
    """The HTTP server on both loopback addresses, plus the e2e state when e2e=True."""

    def __init__(self, port=3000, e2e=False, log=False):
        self.port = port
        self.e2e = e2e
        self.log = log
        self.hub = AgentHub()
        self._pages = {}
        self._pages_lock = threading.Lock()
        self._servers = []
        self._threads = []
        # Set by break_downloads(): /download/broken then breaks off its connections.
        self.downloads_gate = threading.Event()
        self._requests = []  # (method, path, Cookie header or None), in e2e mode
        self._credentials = []  # decoded Basic credentials sent to /e2e/basic-auth

    # --- lifetime ----------------------------------------------------------------

    def start(self):
        """Binds 127.0.0.1 and ::1 and serves in background threads; raises PortInUse."""
        try:
            self._servers.append(_bind(self, "127.0.0.1", socket.AF_INET))
            try:
                self._servers.append(_bind(self, "::1", socket.AF_INET6))
            except OSError as e:
                if e.errno == errno.EADDRINUSE:
                    raise
                # No IPv6 loopback on this machine: "localhost" then only means 127.0.0.1.
                self._note(f"no IPv6 loopback ({e.strerror}); serving 127.0.0.1 only")
        except OSError as e:
            self.stop()
            if e.errno == errno.EADDRINUSE:
                raise PortInUse(
                    f"port {self.port} is already in use on the loopback interface "
                    f"(another dev-suite, or an e2e test, is running?)"
                ) from None
            raise
        for server in self._servers:
            thread = threading.Thread(target=server.serve_forever, name="dev-suite", daemon=True)
            thread.start()
            self._threads.append(thread)
        return self

    def stop(self):
        self.hub.close()
        self.stop_serving()

    def stop_serving(self):
        """Closes the port and every open connection, as a server that went down;
        start() opens the port again."""
        for server, _ in zip(self._servers, self._threads):
            server.shutdown()  # only for servers whose serve_forever() runs: it waits for it
        for server in self._servers:
            server.server_close()
            server.drop_connections()
        self._servers.clear()
        self._threads.clear()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # --- what tests use ----------------------------------------------------------

    def url(self, path="/", host="localhost"):
        return f"http://{host}:{self.port}{path}"

    def add_page(self, path, body, content_type=HTML_TYPE):
        """Serves `body` (str or bytes) at `path` (no query); HTML gets the agent script."""
        data = body.encode("utf-8") if isinstance(body, str) else bytes(body)
        with self._pages_lock:
            self._pages[path] = (data, content_type)

    def break_downloads(self):
        """Lets every /download/broken response (now and later) break off at once."""
        self.downloads_gate.set()

    def page(self, path):
        with self._pages_lock:
            return self._pages.get(path)

    def requests(self):
        """Every request served in e2e mode, oldest first: (method, path, Cookie header or None)."""
        with self._pages_lock:
            return list(self._requests)

    def credentials(self):
        """What each request to /e2e/basic-auth sent as credentials ("user:pass"), oldest first."""
        with self._pages_lock:
            return list(self._credentials)

    def _note_credentials(self, header):
        scheme, _, encoded = header.partition(" ")
        try:
            decoded = base64.b64decode(encoded, validate=True).decode("utf-8")
        except (ValueError, UnicodeDecodeError):
            decoded = header
        with self._pages_lock:
            self._credentials.append(decoded if scheme == "Basic" else header)

    def _record(self, method, path, cookie):
        with self._pages_lock:
            self._requests.append((method, path, cookie))

    def _note(self, text):
        print(f"dev-suite: {text}", file=sys.stderr, flush=True)


class _Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, family, suite):
        self.address_family = family
        self.suite = suite
        self._connections = set()
        self._connections_lock = threading.Lock()
        super().__init__(address, _Handler)

    def process_request(self, request, client_address):
        with self._connections_lock:
            self._connections.add(request)
        super().process_request(request, client_address)

    def shutdown_request(self, request):
        with self._connections_lock:
            self._connections.discard(request)
        super().shutdown_request(request)

    def drop_connections(self):
        """Ends the kept-alive connections, which outlive the listening socket."""
        with self._connections_lock:
            connections = list(self._connections)
        for connection in connections:
            try:
                connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def server_bind(self):
        # HTTPServer.server_bind resolves the host name, which can stall without DNS.
        socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = self.server_address[:2]

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            super().handle_error(request, client_address)


def _bind(suite, host, family):
    return _Server((host, suite.port), family, suite)


class _Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "OndrelDevSuite/1"

    # --- plumbing ----------------------------------------------------------------

    @property
    def suite(self):
        return self.server.suite

    def log_message(self, fmt, *args):
        if self.suite.log:
            sys.stderr.write(f"dev-suite: {self.address_string()} {fmt % args}\n")

    def do_GET(self):
        self._dispatch(GET_ROUTES)

    def do_POST(self):
        self._dispatch(POST_ROUTES)

    def do_OPTIONS(self):
        self._send(
            HTTPStatus.NO_CONTENT,
            b"",
            extra={
                "Access-Control-Allow-Methods": "GET, POST, OPTIONS",
                "Access-Control-Allow-Headers": "Content-Type",
            },
        )

    def _dispatch(self, routes):
        if self.suite.e2e:
            self.suite._record(self.command, self.path, self.headers.get("Cookie"))
        url = urllib.parse.urlsplit(self.path)
        self.query = {k: v[-1] for k, v in urllib.parse.parse_qs(url.query).items()}
        route = routes.get(url.path)
        try:
            if route and (route[1] is False or self.suite.e2e):
                route[0](self)
            elif routes is GET_ROUTES and url.path.startswith("/static/"):
                self._send_static(url.path[len("/static/") :])
            elif routes is GET_ROUTES and self.suite.e2e and self.suite.page(url.path):
                data, content_type = self.suite.page(url.path)
                self._send_page(data, content_type)
            else:
                self._send_text(HTTPStatus.NOT_FOUND, f"not found: {url.path}\n")
        except (ConnectionError, TimeoutError):
            self.close_connection = True

    def _body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def _json_body(self):
        return json.loads(self._body().decode("utf-8"))

    def _send(self, status, data, content_type="text/plain; charset=utf-8", extra=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.send_header("Access-Control-Allow-Origin", "*")
        for key, value in (extra or {}).items():
            self.send_header(key, value)
        self.end_headers()
        if data:
            self.wfile.write(data)

    def _send_text(self, status, text):
        self._send(status, text.encode("utf-8"))

    def _send_json(self, value, status=HTTPStatus.OK):
        data = json.dumps(value, ensure_ascii=False).encode("utf-8")
        self._send(status, data, "application/json; charset=utf-8")

    def _send_page(self, data, content_type=HTML_TYPE):
        if self.suite.e2e and content_type.startswith("text/html"):
            data = _with_agent(data)
        self._send(HTTPStatus.OK, data, content_type)

    def _send_static(self, name):
        path = (STATIC_DIR / name).resolve()
        if STATIC_DIR not in path.parents or not path.is_file():
            self._send_text(HTTPStatus.NOT_FOUND, f"not found: /static/{name}\n")
            return
        content_type = mimetypes.guess_type(path.name)[0] or "application/octet-stream"
        if content_type.startswith("text/") or content_type.endswith("javascript"):
            content_type += "; charset=utf-8"
        self._send(HTTPStatus.OK, path.read_bytes(), content_type)

    # --- the demo ----------------------------------------------------------------

    def root(self):
        self._send(HTTPStatus.FOUND, b"", extra={"Location": "/dashboard"})

    def dashboard(self):
        self._send_page((STATIC_DIR / "dashboard.html").read_bytes())

    def editor(self):
        self._send_page((STATIC_DIR / "editor.html").read_bytes())

    def favicon(self):
        self._send(HTTPStatus.NO_CONTENT, b"")

    # --- e2e pages ---------------------------------------------------------------

    def agent_js(self):
        self._send_static("agent.js")

    def e2e_page(self):
        name = html.escape(self.query.get("agent", "main"))
        title = html.escape(self.query.get("title", f"e2e {name}"))
        self._send_page(
            f"<!doctype html><html><head><meta charset='utf-8'><title>{title}</title></head>"
            f"<body><p id='agent'>{name}</p></body></html>".encode("utf-8")
        )

    def e2e_iframe_host(self):
        src = html.escape(self.query.get("src", "about:blank"))
        sandbox = self.query.get("sandbox")
        sandbox_attr = "" if sandbox is None else f" sandbox='{html.escape(sandbox)}'"
        self._send_page(
            "<!doctype html><html><head><meta charset='utf-8'><title>iframe host</title></head>"
            f"<body><iframe id='frame' src='{src}'{sandbox_attr} width='800' height='400'>"
            "</iframe></body></html>".encode("utf-8")
        )

    def e2e_basic_auth(self):
        """A page behind HTTP Basic authentication; what each attempt sent is kept."""
        sent = self.headers.get("Authorization")
        if sent is not None:
            self.suite._note_credentials(sent)
        if sent != "Basic " + base64.b64encode(b"user:pass").decode("ascii"):
            self._send(
                HTTPStatus.UNAUTHORIZED,
                "로그인이 필요합니다\n".encode("utf-8"),
                extra={"WWW-Authenticate": 'Basic realm="Ondrel test"'},
            )
            return
        self.e2e_page()

    # --- e2e API -----------------------------------------------------------------

    def post_report(self):
        report = self._json_body()
        if not isinstance(report, dict) or "kind" not in report:
            self._send_text(HTTPStatus.BAD_REQUEST, "a report is a JSON object with a kind\n")
            return
        self._send_json({"seq": self.suite.hub.add_report(report)})

    def get_reports(self):
        since = int(self.query.get("since", 0))
        hub = self.suite.hub
        self._send_json(
            {
                "reports": hub.reports(self.query.get("kind"), since, self.query.get("agent")),
                "last": hub.last_seq(),
            }
        )

    def agent_next(self):
        agent = self.query.get("agent", "main")
        instance = self.query.get("instance", "")
        job = self.suite.hub.next_script(
            agent, instance, LONG_POLL_SECONDS, alive=lambda: _connected(self.connection)
        )
        if job == IDLE:
            self._send(HTTPStatus.NO_CONTENT, b"")
        elif job == SUPERSEDED:
            self._send_text(HTTPStatus.CONFLICT, "a newer page took this agent name\n")
        else:
            self._send_json(job)

    def agent_result(self):
        self.suite.hub.post_result(self._json_body())
        self._send(HTTPStatus.NO_CONTENT, b"")

    def agent_run(self):
        request = self._json_body()
        try:
            result = self.suite.hub.run(
                request.get("agent", "main"), request["script"], float(request.get("timeout", 10))
            )
        except AgentTimeout as e:
            self._send_json({"error": str(e)}, HTTPStatus.GATEWAY_TIMEOUT)
            return
        self._send_json(result)

    def post_page(self):
        request = self._json_body()
        self.suite.add_page(request["path"], request["html"])
        self._send(HTTPStatus.NO_CONTENT, b"")

    def echo(self):
        remaining = int(self.headers.get("Content-Length") or 0)
        received = 0
        while remaining > 0:
            chunk = self.rfile.read(min(remaining, 1 << 20))
            if not chunk:
                break
            received += len(chunk)
            remaining -= len(chunk)
        self._send_json({"length": received})

    def download(self):
        """?name=N&bytes=M: M pattern bytes (blob_bytes) as an attachment named N."""
        count = int(self.query.get("bytes", 1000))
        self._send_attachment(self.query.get("name", "download.bin"), count)
        self._write_pattern(count)

    def download_broken(self):
        """?name=N&bytes=M&sent=K: headers for M bytes and the first K of them, then the
        connection breaks off: when a test calls suite.break_downloads() (e2e), else after
        ?hold=S seconds (default 3)."""
        count = int(self.query.get("bytes", 1000))
        sent = min(int(self.query.get("sent", count // 2)), count)
        self._send_attachment(self.query.get("name", "download.bin"), count)
        self.wfile.write(blob_bytes(sent))
        self.wfile.flush()
        self.suite.downloads_gate.wait(float(self.query.get("hold", 3)))
        self.close_connection = True
        self.connection.shutdown(socket.SHUT_RDWR)

    def _send_attachment(self, name, count):
        quoted = urllib.parse.quote(name, safe="")
        ascii_name = name.encode("ascii", "replace").decode("ascii").replace('"', "_")
        self.send_response(HTTPStatus.OK)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(count))
        self.send_header("Cache-Control", "no-store")
        self.send_header(
            "Content-Disposition", f"attachment; filename=\"{ascii_name}\"; filename*=UTF-8''{quoted}"
        )
        self.end_headers()

    def _write_pattern(self, count):
        blocks, rest = divmod(count, len(_BLOB_RAW_BLOCK))
        for _ in range(blocks):
            self.wfile.write(_BLOB_RAW_BLOCK)
        self.wfile.write(_BLOB_RAW_BLOCK[:rest])

    def blob(self):
        """?size=N: N characters of the text; ?bytes=M: the padded Base64 of M pattern bytes."""
        if "bytes" in self.query:
            count = int(self.query["bytes"])
            blocks, rest = divmod(count, len(_BLOB_RAW_BLOCK))
            tail = base64.b64encode(_BLOB_RAW_BLOCK[:rest])
            size = blocks * len(_BLOB_TEXT_BLOCK) + len(tail)
        else:
            size = int(self.query.get("size", 0))
            blocks, rest = divmod(size, len(_BLOB_TEXT_BLOCK))
            tail = _BLOB_TEXT_BLOCK[:rest]
        self.send_response(HTTPStatus.OK)
        self.send_header("Content-Type", "text/plain; charset=us-ascii")
        self.send_header("Content-Length", str(size))
        self.send_header("Cache-Control", "no-store")
        self.send_header("Access-Control-Allow-Origin", "*")
        self.end_headers()
        for _ in range(blocks):
            self.wfile.write(_BLOB_TEXT_BLOCK)
        self.wfile.write(tail)


# path -> (handler, needs --e2e)
GET_ROUTES = {
    "/": (_Handler.root, False),
    "/dashboard": (_Handler.dashboard, False),
    "/editor": (_Handler.editor, False),
    "/favicon.ico": (_Handler.favicon, False),
    "/__agent.js": (_Handler.agent_js, True),
    "/e2e/page": (_Handler.e2e_page, True),
    "/e2e/iframe-host": (_Handler.e2e_iframe_host, True),
    "/e2e/basic-auth": (_Handler.e2e_basic_auth, True),
    "/__reports": (_Handler.get_reports, True),
    "/__agent/next": (_Handler.agent_next, True),
    "/__blob": (_Handler.blob, True),
    "/download": (_Handler.download, False),
    "/download/broken": (_Handler.download_broken, False),
}
POST_ROUTES = {
    "/__report": (_Handler.post_report, True),
    "/__agent/result": (_Handler.agent_result, True),
    "/__agent/run": (_Handler.agent_run, True),
    "/__pages": (_Handler.post_page, True),
    "/__echo": (_Handler.echo, True),
}


def _connected(sock):
    """False once the client has closed the connection (it is readable and at its end)."""
    try:
        readable, _, _ = select.select([sock], [], [], 0)
        return not readable or sock.recv(1, socket.MSG_PEEK) != b""
    except OSError:
        return False


def _with_agent(data):
    """Puts the agent script first in <head>, so its listeners exist before any page script."""
    lower = data[:4096].lower()
    at = lower.find(b"<head>")
    if at >= 0:
        at += len(b"<head>")
        return data[:at] + AGENT_TAG + data[at:]
    return AGENT_TAG + data


def blob_bytes(count):
    """The raw bytes whose Base64 /__blob?bytes=count serves."""
    blocks, rest = divmod(count, len(_BLOB_RAW_BLOCK))
    return _BLOB_RAW_BLOCK * blocks + _BLOB_RAW_BLOCK[:rest]


def main(argv=None):
    parser = argparse.ArgumentParser(description="Local stand-in for the hosted suite.")
    parser.add_argument("--port", type=int, default=3000, help="port (default 3000)")
    parser.add_argument("--e2e", action="store_true", help="test mode: agent, test pages, API")
    parser.add_argument("--quiet", action="store_true", help="do not log requests")
    args = parser.parse_args(argv)

    suite = DevSuite(port=args.port, e2e=args.e2e, log=not args.quiet)
    try:
        suite.start()
    except PortInUse as e:
        print(f"dev-suite: {e}", file=sys.stderr)
        return 1
    mode = " (e2e mode)" if args.e2e else ""
    print(f"dev-suite: serving {suite.url('/dashboard')}{mode}", file=sys.stderr, flush=True)

    stop = threading.Event()
    for sig in (signal.SIGINT, signal.SIGTERM):
        signal.signal(sig, lambda *_: stop.set())
    while not stop.wait(3600):
        pass
    suite.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
