"""The dev-suite server without a browser: both loopback addresses, the routes the
benchmarks use, and a clear stop when the port is taken."""

import base64
import json
import subprocess
import sys
import unittest
import urllib.request
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import SOURCE_DIR  # noqa: E402  (puts the dev-suite on sys.path)
from private_network import enter_private_network  # noqa: E402

from dev_suite import DevSuite, PortInUse, blob_bytes  # noqa: E402

SCRIPT = SOURCE_DIR / "tools" / "dev-suite" / "dev_suite.py"


def fetch(url, data=None):
    with urllib.request.urlopen(urllib.request.Request(url, data=data), timeout=10) as response:
        return response.status, response.headers, response.read()


class DevSuiteTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        enter_private_network()
        cls.suite = DevSuite(port=3000, e2e=True).start()

    @classmethod
    def tearDownClass(cls):
        cls.suite.stop()

    def test_serves_on_both_loopback_addresses(self):
        for host in ("127.0.0.1", "[::1]"):
            with self.subTest(host=host):
                status, headers, body = fetch(f"http://{host}:3000/dashboard")
                self.assertEqual((status, headers["Content-Type"]), (200, "text/html; charset=utf-8"))
                self.assertIn("Ondrel 개발용 대시보드", body.decode("utf-8"))
                self.assertIn(b'<head><script src="/__agent.js"></script>', body)

    def test_blob_and_echo(self):
        for count in (0, 1, 2, 3, 49152, 49153, 200000):
            with self.subTest(count=count):
                _, _, body = fetch(f"http://127.0.0.1:3000/__blob?bytes={count}")
                self.assertEqual(body, base64.b64encode(blob_bytes(count)))
        _, _, body = fetch("http://127.0.0.1:3000/__blob?size=70001")
        self.assertEqual(body, base64.b64encode(blob_bytes(60000))[:70001])
        _, _, body = fetch("http://127.0.0.1:3000/__echo", data=b"x" * 3_000_001)
        self.assertEqual(json.loads(body), {"length": 3_000_001})

    def test_a_taken_port_stops_with_a_message(self):
        with self.assertRaises(PortInUse):
            DevSuite(port=3000).start()
        run = subprocess.run(
            [sys.executable, str(SCRIPT), "--port", "3000"],
            capture_output=True, text=True, timeout=30, stdin=subprocess.DEVNULL,
        )
        self.assertEqual(run.returncode, 1)
        self.assertIn("port 3000 is already in use", run.stderr)


if __name__ == "__main__":
    unittest.main()
