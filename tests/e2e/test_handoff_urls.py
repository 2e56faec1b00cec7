"""Documents handed to the running app over D-Bus as a file manager hands them: Open
on org.freedesktop.Application (and org.gtk.Application, as a second launch calls it)
with file URLs as the sender wrote them. GIO turns each URL into a file on the way in,
which forgets the host of file://fileserver/… and reads a query as part of the path; the
app takes the URLs as sent, so a file URL naming another host stores nothing and sends
no "open-pending", the first one that names a local file is stored, and query and
fragment are not part of the path.
"""

import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import SharedSessionTest  # noqa: E402
from test_desktop_open import build_dir, cache_value  # noqa: E402

GTK = "org.gtk.Application"
FREEDESKTOP = "org.freedesktop.Application"
# Sent after each case: a hand-off that is stored, so that what the case stored or
# announced shows as a second event or another path before it.
PROBE, PROBE_PATH = "file:///probe/after.txt", "/probe/after.txt"

CASES = [
    # (URLs in one call, the path stored, or None)
    (["file://fileserver/share/doc.txt"], None),
    (["file://fileserver/share/doc.txt", "file:///home/u/y.txt"], "/home/u/y.txt"),
    (["file:///home/u/x.txt?q#f"], "/home/u/x.txt"),
    (["file:///home/u/x.txt#part"], "/home/u/x.txt"),
    (["file://localhost/home/u/z.txt"], "/home/u/z.txt"),
    (["file://LOCALHOST/home/u/%EB%AC%B8%EC%84%9C%20(1).txt"], "/home/u/문서 (1).txt"),
    (["file://127.0.0.1/home/u/x.txt"], None),
    (["file://[::1]/home/u/x.txt"], None),
    # An escaped "/" would turn one name into two folders.
    (["file:///home/u/a%2Fb.txt"], None),
    (["file:///home/u/a%2Fb.txt", "file:///home/u/c.txt"], "/home/u/c.txt"),
]


class HandOffUrls(SharedSessionTest):
    @classmethod
    def setUpClass(cls):
        cls.app_id = cache_value(build_dir(), "ONDREL_APP_ID")
        cls.object_path = "/" + cls.app_id.replace(".", "/").replace("-", "_")
        super().setUpClass()

    def open(self, uris, interface=FREEDESKTOP):
        listed = "[" + ", ".join(f"'{uri}'" for uri in uris) + "]"
        args = [listed, "''", "{}"] if interface == GTK else [listed, "{}"]
        result = subprocess.run(
            ["gdbus", "call", "--session", "--dest", self.app_id, "--object-path", self.object_path,
             "--method", f"{interface}.Open", *args],
            env=self.session.env(), capture_output=True, text=True, timeout=30,
        )  # fmt: skip
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_url_list_over_the_file_managers_interface(self):
        self.check_table(FREEDESKTOP)

    def test_each_url_list_as_a_second_launch_sends_it(self):
        self.check_table(GTK)

    def check_table(self, interface):
        s = self.session
        for uris, stored in CASES:
            with self.subTest(uris=uris):
                self.assertIsNone(s.invoke("take_pending_file"))
                since = s.mark()
                self.open(uris, interface)
                if stored is not None:
                    s.wait_report("menu", lambda r: r.get("detail") == "open-pending", timeout=20, since=since)
                    self.assertEqual(s.invoke("take_pending_file"), stored)
                    after = s.mark()
                else:
                    after = since
                self.open([PROBE], interface)
                s.wait_report("menu", lambda r: r.get("detail") == "open-pending", timeout=20, since=after)
                self.assertEqual(s.invoke("take_pending_file"), PROBE_PATH)
                self.assertEqual(len(s.reports("menu", since=since)), 1 if stored is None else 2)


if __name__ == "__main__":
    unittest.main()
