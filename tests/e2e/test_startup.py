"""Start-up of the real app: the window on the default dashboard holding the document
named on the command line, its size limits, the stop on a bad ONDREL_APP_URL, closing
and quitting, and a second launch handing over a file."""

import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import Session  # noqa: E402


def wait_size(session, size, timeout=10.0):
    """Polls the main window's size until it is `size`; returns the last size seen."""
    deadline = time.monotonic() + timeout
    while True:
        seen = tuple(session.window_geometry()[2:])
        if seen == size or time.monotonic() >= deadline:
            return seen
        time.sleep(0.05)


class Startup(unittest.TestCase):
    def test_first_start_opens_the_default_dashboard_and_keeps_its_minimum_size(self):
        # A first start as from a shell in the document's folder: ONDREL_APP_URL unset,
        # a relative path with Korean and blanks on the command line.
        with tempfile.TemporaryDirectory(prefix="ondrel-e2e-cwd-") as cwd:
            relative = "문서 폴더/보고서 초안 1.txt"
            (Path(cwd) / relative).parent.mkdir()
            (Path(cwd) / relative).write_text("내용")
            with Session(args=[relative], env={"ONDREL_APP_URL": None}, cwd=cwd) as s:
                self.assertNotIn("ONDREL_APP_URL", s.env())
                self.assertEqual([r["href"] for r in s.reports("loaded")], ["http://localhost:3000/dashboard"])
                self.assertEqual(s.window_name(), "Ondrel")
                self.assertEqual(s.window_geometry()[2:], (1440, 900))
                self.assertEqual(s.visible_windows("^Ondrel$"), [s.window_id()])

                # The page takes the document once, as given; nothing announced it.
                self.assertEqual(s.invoke("take_pending_file"), relative)
                self.assertIsNone(s.invoke("take_pending_file"))
                self.assertEqual(s.invoke("read_local_file", {"path": relative})["size"], len("내용".encode()))
                time.sleep(1.0)
                self.assertEqual(s.reports("menu"), [], "a page event was sent")

                for asked, expected in [((1000, 700), (1000, 700)), ((500, 300), (960, 600))]:
                    with self.subTest(asked=asked):
                        s.xdotool("windowsize", s.window_id(), *asked)
                        self.assertEqual(wait_size(s, expected), expected)

                s.close_window()
                self.assertEqual(s.wait_exit(10), 0)
                self.assertEqual(s.stdout_text(), "")

    def test_invalid_app_url_stops_without_a_window(self):
        cases = [
            ("", "relative URL without a base"),
            ("relative/path", "relative URL without a base"),
            # Hosts no URL may have, which GLib's parser alone lets through.
            ("http://exa mple.com", "invalid domain character"),
            ("http://a<b", "invalid domain character"),
            ("http://a^b", "invalid domain character"),
            ("http://a|b", "invalid domain character"),
        ]
        for url, error in cases:
            with self.subTest(url=url), Session(
                env={"ONDREL_APP_URL": url}, wait_window=False, wait_loaded=False
            ) as s:
                deadline = time.monotonic() + 20
                while s.app.poll() is None:
                    self.assertEqual(s.visible_windows(pid=s.app.pid), [], "a window was shown")
                    self.assertLess(time.monotonic(), deadline, "the app did not stop")
                    time.sleep(0.05)
                self.assertNotEqual(s.app.returncode, 0)
                self.assertIn(f"invalid ONDREL_APP_URL: {error}\n", s.stderr_text())
                self.assertEqual(s.stdout_text(), "")
                self.assertEqual(s.reports(), [], "the page was loaded")

    def test_closing_or_quitting_ends_with_status_zero(self):
        for how in ["close button", "ctrl+q"]:
            with self.subTest(how=how), Session() as s:
                if how == "ctrl+q":
                    s.key("ctrl+q")
                else:
                    s.close_window()
                self.assertEqual(s.wait_exit(10), 0)
                self.assertEqual(s.stdout_text(), "")

    def test_second_launch_hands_the_file_over_and_exits(self):
        with Session() as s:
            document = s.tmp / "보고서 1.txt"
            document.write_text("내용")
            since = s.mark()
            second = s.launch_second([str(document)])
            self.assertEqual((second.returncode, second.stdout), (0, ""))
            # The running instance got it: its page is told a document waits.
            s.wait_report("menu", lambda r: r.get("detail") == "open-pending", since=since)
            self.assertEqual(s.visible_windows("Ondrel"), [s.window_id()])
            self.assertIsNone(s.app.poll(), "the running instance ended")
            self.assertEqual(s.stdout_text(), "")


if __name__ == "__main__":
    unittest.main()
