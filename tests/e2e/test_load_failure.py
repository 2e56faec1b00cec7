"""A suite that cannot be reached, in the real app: the window shows the app's Korean
page for the address instead of the engine's English one, and 다시 시도, 새로고침
(Ctrl+R) or the network coming back bring the suite's page back. An untrusted
certificate never offers a way around it. Uses port 3000 (and 3443 for TLS)."""

import http.server
import ssl
import subprocess
import sys
import threading
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from app_notice import click_notice_button, evaluate_in_page, free_port, inspector_env, wait_notice  # noqa: E402
from harness import APP_URL, Session  # noqa: E402

DASHBOARD = APP_URL + "/dashboard"
REFUSED = "서버가 연결을 거부했습니다. 서버가 꺼져 있거나 다시 시작하는 중일 수 있습니다."


class LoadFailure(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.port = free_port()
        # The app starts while the suite is down.
        cls.session = Session(env=inspector_env(cls.port), suite_up=False).__enter__()
        cls.addClassCleanup(cls.session.__exit__, None, None, None)

    def assert_refused_notice(self, address=DASHBOARD):
        notice = wait_notice(self.port)
        self.assertEqual(
            {k: notice[k] for k in ("title", "heading", "address", "reason", "buttons", "origin", "helper")},
            {
                "title": "페이지에 연결할 수 없습니다",
                "heading": "페이지에 연결할 수 없습니다",
                "address": address,
                "reason": REFUSED,
                "buttons": ["다시 시도"],
                "origin": "null",  # no origin the bridge admits
                "helper": "object",
            },
        )

    def call_from_notice(self, name):
        """What a bridge call made by the notice page is answered (it has no bridge)."""
        evaluate_in_page(
            self.port,
            f"window.__ONDREL__.invoke({name!r}).then((v) => window.__answer = ['ok', v],"
            " (e) => window.__answer = String(e)); 1",
        )
        return evaluate_in_page(self.port, "window.__answer", lambda answer: answer is not None)

    def assert_suite_back(self, since):
        s = self.session
        s.wait_report("loaded", lambda r: r.get("href") == DASHBOARD, timeout=20, since=since)
        self.assertEqual(s.invoke("app:name"), "Ondrel")

    def test_a_started_without_the_suite_then_back_by_retry_and_by_ctrl_r(self):
        s = self.session
        for how in ("다시 시도", "ctrl+r"):
            with self.subTest(how=how):
                if how == "ctrl+r":
                    s.suite.stop_serving()
                    s.key("ctrl+r")  # the live dashboard reloads by script, and fails
                self.assert_refused_notice()
                if how == "다시 시도":
                    self.assertEqual(self.call_from_notice("app:name"), "Command app:name not allowed by ACL")
                    # Retrying while the suite is still down shows the page again.
                    failed = f"[ondrel] could not load {DASHBOARD}: "
                    failures = s.stderr_text().count(failed)
                    click_notice_button(s, self.port)
                    s.wait_stderr(failed, count=failures + 1)
                    self.assert_refused_notice()
                s.suite.start()
                since = s.mark()
                if how == "다시 시도":
                    click_notice_button(s, self.port)
                else:
                    s.key("ctrl+r")
                self.assert_suite_back(since)
        self.assertIn(f"[ondrel] could not load {DASHBOARD}: ", s.stderr_text())

    def test_b_the_network_coming_back_retries_once_by_itself(self):
        s = self.session
        s.suite.stop_serving()
        s.key("ctrl+r")
        self.assert_refused_notice()
        s.suite.start()
        served = len(s.suite.requests())
        time.sleep(1.0)
        self.assertEqual(s.suite.requests()[served:], [], "retried without a reason")
        since = s.mark()
        subprocess.run(["ip", "route", "add", "default", "dev", "lo"], check=True)
        try:
            self.assert_suite_back(since)
        finally:
            subprocess.run(["ip", "route", "del", "default", "dev", "lo"], check=True)
        self.assertEqual(s.stderr_text().count(f"[ondrel] the network is back: trying {DASHBOARD} again\n"), 1)

    def test_c_an_untrusted_certificate_offers_no_way_around(self):
        s = self.session
        s.wait_report("loaded", lambda r: r.get("href") == DASHBOARD, timeout=20)
        with self_signed_server(s.tmp) as (address, served):
            s.eval_js(f"setTimeout(() => {{ location.href = {address!r}; }}, 50); return null;")
            notice = wait_notice(self.port)
            self.assertEqual(notice["address"], address)
            self.assertEqual(notice["reason"], "서버의 보안 인증서를 신뢰할 수 없어 연결하지 않았습니다. 관리자에게 문의해 주세요.")
            self.assertEqual(notice["buttons"], ["다시 시도"])
            # Trying again fails the same way: the page is never shown.
            failed = f"[ondrel] could not load {address}: "
            failures = s.stderr_text().count(failed)
            s.key("ctrl+r")
            s.wait_stderr(failed, count=failures + 1)
            self.assertEqual(wait_notice(self.port)["address"], address)
            self.assertEqual(served, [])
        self.assertIn(f"[ondrel] could not load {address}: the server's certificate is not trusted\n",
                      s.stderr_text())


class self_signed_server:
    """An HTTPS server on localhost:3443 with a certificate no one trusts; `served`
    lists the requests it answered (none, when the client refused the certificate)."""

    def __init__(self, tmp):
        self.tmp = Path(tmp)

    def __enter__(self):
        key, cert = self.tmp / "key.pem", self.tmp / "cert.pem"
        subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=localhost",
             "-addext", "subjectAltName=DNS:localhost", "-keyout", key, "-out", cert],
            check=True, capture_output=True,
        )
        served = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                served.append(self.path)
                body = b"<p>secret page</p>"
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 3443), Handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        self.server.socket = context.wrap_socket(self.server.socket, server_side=True)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        return "https://localhost:3443/", served

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()


if __name__ == "__main__":
    unittest.main()
