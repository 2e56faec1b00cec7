"""The web content process in bubblewrap: it cannot see the user's files, and where the
sandbox cannot start the app runs without it, says so once and shows the page."""

import os
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import APP_URL, Session, binary_from_env, parent_pid, process_name  # noqa: E402

UNCONFINED = "[ondrel] web pages run without the sandbox: "

# Each wrapper runs the app where the sandbox cannot start, the way a system would refuse
# it. A private mount namespace keeps a stand-in over /usr/bin/... to the app alone.
HIDE = "unshare --mount --propagation private sh -c 'mount --bind /dev/null {path} && exec \"$0\" \"$@\"'"
WRAPPERS = {
    # Not there as a program (a bind mount cannot remove a file; /dev/null cannot run).
    "bubblewrap missing": HIDE.format(path="/usr/bin/bwrap"),
    "dbus proxy missing": HIDE.format(path="/usr/bin/xdg-dbus-proxy"),
    # The kernel refuses bubblewrap's namespaces: root without capabilities may not map
    # itself into a user namespace ("setting up uid map: Operation not permitted").
    "namespaces refused": "setpriv --bounding-set=-all --inh-caps=-all",
}
REASONS = {
    "bubblewrap missing": "/usr/bin/bwrap is missing",
    "dbus proxy missing": "/usr/bin/xdg-dbus-proxy is missing",
    "namespaces refused": "bwrap: ",
}


# The hosted suite answers the print item's page event with the page's own print().
PRINT_PAGE = """<!doctype html><title>인쇄</title><p>인쇄할 문서</p>
<script>addEventListener("ondrel:menu", (e) => { if (e.detail === "print") print(); });</script>"""


def one_web_process(test, session, timeout=10.0):
    deadline = time.monotonic() + timeout
    while len(pids := session.web_processes()) != 1:
        test.assertLess(time.monotonic(), deadline, f"web processes: {pids}")
        time.sleep(0.1)
    return pids[0]


class Sandbox(unittest.TestCase):
    def test_web_process_runs_in_bubblewrap_and_cannot_see_documents(self):
        with Session() as s:
            secret = s.tmp / "home/Documents/계약서.txt"
            secret.parent.mkdir(parents=True, exist_ok=True)
            secret.write_text("기밀")
            web = one_web_process(self, s)
            self.assertEqual(process_name(parent_pid(web)), "bwrap")

            root = Path(f"/proc/{web}/root")
            self.assertTrue((root / "usr/lib").is_dir(), "the web process's root cannot be read")
            self.assertTrue(secret.exists())
            self.assertFalse((root / str(secret).lstrip("/")).exists(), "Documents is visible")
            # Of the home, only the engine's own cache and data folders are there.
            home = root / str(s.tmp / "home").lstrip("/")
            seen = {str(p.relative_to(home)) for p in home.rglob("*")}
            own = (".cache/ondrel", ".local/share/ondrel")
            stray = [p for p in seen if not any(o == p or o.startswith(p + "/") or p.startswith(o + "/") for o in own)]
            self.assertEqual(stray, [], "parts of the home are visible")

            # The bridge still answers the page from inside the sandbox.
            self.assertEqual(s.invoke("app:name"), "Ondrel")
            self.assertNotIn(UNCONFINED, s.stderr_text())

    def test_print_item_prints_the_page_from_inside_the_sandbox(self):
        with Session() as s:
            s.suite.add_page("/e2e/print", PRINT_PAGE)
            s.navigate("/e2e/print")
            s.key("ctrl+p")
            dialog = s.wait_dialog("^Print$")
            # GTK's print dialog: pick "Print to File", name the file in its chooser, print.
            s.key("Down", window=dialog)
            s.key("Tab", "space", window=dialog)
            pdf = s.tmp / "인쇄.pdf"
            s.save_as(pdf, title="^Select a filename$")
            s.key("alt+p", window=dialog)  # the focus is back on the file button
            s.wait_window_gone(dialog, timeout=20)
            deadline = time.monotonic() + 30
            while not (pdf.exists() and b"%EOF" in pdf.read_bytes()[-64:]):
                self.assertLess(time.monotonic(), deadline, "no PDF was written")
                time.sleep(0.2)
            self.assertTrue(pdf.read_bytes().startswith(b"%PDF-"))
            self.assertIn(b"/Type /Page", pdf.read_bytes())
            self.assertEqual(process_name(parent_pid(one_web_process(self, s))), "bwrap")

    def test_without_a_usable_sandbox_the_page_still_shows_and_one_line_says_so(self):
        binary = os.path.abspath(binary_from_env())
        with tempfile.TemporaryDirectory(prefix="ondrel-sandbox-") as scratch:
            for case, wrapper in WRAPPERS.items():
                script = Path(scratch) / case.replace(" ", "-")
                script.write_text(f'#!/bin/sh\nexec {wrapper} "$ONDREL_UNWRAPPED" "$@"\n')
                script.chmod(0o755)
                with self.subTest(case=case), Session(binary=str(script), env={"ONDREL_UNWRAPPED": binary}) as s:
                    self.assertEqual(s.reports("loaded")[0]["href"], APP_URL + "/dashboard")
                    self.assertEqual(s.invoke("app:name"), "Ondrel")
                    web = one_web_process(self, s)
                    self.assertEqual(parent_pid(web), s.app.pid, "the web process is not the app's child")
                    lines = [line for line in s.stderr_text().splitlines() if line.startswith(UNCONFINED)]
                    self.assertEqual(len(lines), 1, s.stderr_text())
                    self.assertIn(REASONS[case], lines[0])
                    # No web process restarted over and over, and the page is still alive.
                    time.sleep(2)
                    self.assertEqual(s.web_processes(), [web])
                    self.assertEqual(s.eval_js("return document.readyState"), "complete")
                    self.assertIsNone(s.app.poll())


if __name__ == "__main__":
    unittest.main()
