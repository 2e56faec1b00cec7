"""Leaving a page with unsaved work in the real app: every way of closing the window asks
the page first, a page that holds the user gets a Korean question (stay is the default
and Escape's answer), a page that does not hold the user closes at once, a hung page
cannot hold the window, and a reload asks in Korean too. Uses port 3000."""

import os
import signal
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import Session  # noqa: E402
from test_menu import Bus  # noqa: E402

# The engine asks the page only after the user has interacted with it, so the tests
# type into the editor as a person would.
EDITOR = """<!doctype html><html><head><meta charset="utf-8"><title>편집기</title></head>
<body><textarea id="text" rows="5" cols="40"></textarea>
<script>
  const holds = new URLSearchParams(location.search).has("hold");
  addEventListener("beforeunload", (event) => {
    if (holds && document.querySelector("#text").value) {
      event.preventDefault();
      event.returnValue = "";
    }
  });
</script></body></html>"""

CLOSE_QUESTION = "^창 닫기$"
LEAVE_QUESTION = "^페이지 나가기$"
NOT_ANSWERING = "^응답 없음$"

ROUTES = {
    "닫기": lambda s: Bus(s).choose("닫기"),
    "종료": lambda s: Bus(s).choose("종료"),
    "ctrl+w": lambda s: s.key("ctrl+w"),
    "ctrl+q": lambda s: s.key("ctrl+q"),
    "window manager": lambda s: s.close_window(),
}


def open_editor(s, hold):
    s.suite.add_page("/e2e/editor", EDITOR)
    s.navigate("/e2e/editor?agent=main" + ("&hold" if hold else ""))
    s.eval_js("document.querySelector('#text').focus(); return true;")
    s.type_text("저장 안 한 글")
    s.wait_js("return document.querySelector('#text').value", "저장 안 한 글")


class Leaving(unittest.TestCase):
    def test_close_routes_ask_only_a_page_that_holds_the_user(self):
        with Session() as s:
            first = True
            for route, close in ROUTES.items():
                for hold in (True, False):
                    with self.subTest(route=route, hold=hold):
                        if not first:
                            s.start_app()
                            s.window_id()
                        first = False
                        open_editor(s, hold)
                        close(s)
                        if not hold:
                            self.assertEqual(s.wait_exit(timeout=10), 0)
                            self.assertEqual(s.visible_windows(CLOSE_QUESTION, pid=s.app.pid), [])
                            continue
                        question = s.wait_for_window(CLOSE_QUESTION, pid=s.app.pid, timeout=10)
                        # Escape keeps the user on the page with the text.
                        s.key("Escape", window=question)
                        s.wait_window_gone(question)
                        time.sleep(0.5)
                        self.assertIsNone(s.app.poll(), "the app stayed")
                        self.assertEqual(s.eval_js("return document.querySelector('#text').value"), "저장 안 한 글")
                        # Asked again, leaving closes.
                        close(s)
                        question = s.wait_for_window(CLOSE_QUESTION, pid=s.app.pid, timeout=10)
                        s.key("alt+l", window=question)
                        self.assertEqual(s.wait_exit(timeout=10), 0)

    def test_reload_asks_in_korean_and_escape_stays(self):
        with Session() as s:
            open_editor(s, hold=True)
            since = s.mark()
            s.key("ctrl+r")
            question = s.wait_for_window(LEAVE_QUESTION, pid=s.app.pid, timeout=10)
            s.key("Escape", window=question)
            s.wait_window_gone(question)
            self.assertEqual(s.eval_js("return document.querySelector('#text').value"), "저장 안 한 글")
            self.assertEqual(s.reports("loaded", since=since), [], "the page was not left")
            s.key("ctrl+r")
            question = s.wait_for_window(LEAVE_QUESTION, pid=s.app.pid, timeout=10)
            s.key("alt+l", window=question)
            s.wait_report("loaded", since=since)

    def test_a_hung_page_cannot_hold_the_window(self):
        with Session() as s:
            open_editor(s, hold=True)
            s.eval_js("setTimeout(() => { for (;;) {} }, 100); return true;")
            time.sleep(0.5)
            started = time.monotonic()
            s.close_window()
            # The engine gives a busy page a moment and then closes it; should it wait
            # longer, the app offers to close anyway. Either way the user is not held.
            while s.app.poll() is None and time.monotonic() - started < 6:
                question = s.visible_windows(NOT_ANSWERING, pid=s.app.pid)
                if question:
                    s.key("alt+l", window=question[0])
                    break
                time.sleep(0.1)
            self.assertEqual(s.wait_exit(timeout=10), 0)
            self.assertLess(time.monotonic() - started, 8)

    def test_a_page_whose_process_is_gone_closes_at_once(self):
        with Session() as s:
            open_editor(s, hold=True)
            for pid in s.web_processes():
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            s.wait_stderr("[ondrel] the page process of ")
            s.close_window()
            self.assertEqual(s.wait_exit(timeout=10), 0)


if __name__ == "__main__":
    unittest.main()
