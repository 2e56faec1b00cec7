"""A page process that ends (a crash, the OOM killer) in the real app: the window shows
the app's Korean notice for the address it was on, and its button or 새로고침 (Ctrl+R)
brings the page back with a working bridge, menu events and facilities. Nothing reloads
by itself, so a page that keeps crashing cannot keep the computer busy. Uses port 3000."""

import os
import signal
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from app_notice import click_notice_button, free_port, inspector_env, wait_notice, web_processes  # noqa: E402
from harness import APP_URL, HarnessError, Session  # noqa: E402

DASHBOARD = APP_URL + "/dashboard"


def app_cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class PageRecovery(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.port = free_port()
        cls.session = Session(env=inspector_env(cls.port)).__enter__()
        cls.addClassCleanup(cls.session.__exit__, None, None, None)

    def kill_page_process(self):
        s = self.session
        pids = web_processes(s.app.pid)
        self.assertTrue(pids, "no web process")
        for pid in pids:
            os.kill(pid, signal.SIGKILL)

    def assert_page_works(self, since):
        s = self.session
        s.wait_report("loaded", lambda r: r.get("href") == DASHBOARD, timeout=20, since=since)
        self.assertEqual(s.invoke("take_pending_file"), None)
        self.assertEqual(s.invoke("app:name"), "Ondrel")
        mark = s.mark()
        s.key("ctrl+s")
        s.wait_report("menu", lambda r: r.get("detail") == "save", since=mark)

    def test_the_notice_and_ctrl_r_bring_the_page_back(self):
        s = self.session
        for how in ("button", "ctrl+r"):
            with self.subTest(how=how):
                s.navigate("/dashboard?tab=2#top")
                self.kill_page_process()
                notice = wait_notice(self.port)
                self.assertEqual(notice["heading"], "페이지가 멈췄습니다")
                self.assertEqual(notice["address"], DASHBOARD + "?tab=2#top")
                self.assertIn("예기치 않게 종료되었습니다", notice["reason"])
                self.assertEqual(notice["buttons"], ["다시 불러오기"])
                # The notice is no page of the suite's: the bridge is not for it.
                self.assertEqual(notice["origin"], "null")
                since = s.mark()
                if how == "button":
                    click_notice_button(s, self.port)
                else:
                    s.key("ctrl+r")
                s.wait_report("loaded", lambda r: r.get("href") == DASHBOARD + "?tab=2#top", 20, since)
                s.navigate("/dashboard")
                self.assert_page_works(since)
        self.assertIn("[ondrel] the page process of " + DASHBOARD + "?tab=2#top ended: it crashed\n",
                      s.stderr_text())

    def test_ctrl_r_at_once_after_the_crash_reloads_natively(self):
        s = self.session
        s.navigate("/dashboard")
        since = s.mark()
        self.kill_page_process()
        # 새로고침 before the notice is up: there is no page to run a script in.
        s.key("ctrl+r")
        self.assert_page_works(since)

    def test_a_notice_that_keeps_crashing_is_paced_and_nothing_reloads_by_itself(self):
        s = self.session
        s.navigate("/dashboard")
        served = len(s.suite.requests())
        cpu = app_cpu_seconds(s.app.pid)
        self.kill_page_process()
        # The notice's own process is killed each time the notice is up, for six
        # seconds: the first comes at once, the next ones 1 s and 2 s after the one
        # before, the fourth only after 7 s. Unpaced, one would come each half second.
        notices = 0
        started = time.monotonic()
        while time.monotonic() - started < 6.0:
            try:
                wait_notice(self.port, timeout=max(0.1, 6.0 - (time.monotonic() - started)))
            except HarnessError:
                break
            notices += 1
            self.kill_page_process()
        self.assertLessEqual(notices, 3)
        self.assertLess(app_cpu_seconds(s.app.pid) - cpu, 3.0)
        self.assertEqual(s.suite.requests()[served:], [], "the page was reloaded by itself")
        # The next notice comes and stays up, and the page comes back with 새로고침.
        self.assertEqual(wait_notice(self.port, timeout=30)["heading"], "페이지가 멈췄습니다")
        since = s.mark()
        s.key("ctrl+r")
        self.assert_page_works(since)

if __name__ == "__main__":
    unittest.main()
