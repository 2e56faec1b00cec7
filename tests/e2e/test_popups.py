"""Windows the suite's page opens, and a site's sign-in, in the real app: a sign-in popup
on the suite's origin and on another origin talks to its opener and closes itself, a
popup's page has no bridge, the context menu's "new window" item goes to the browser,
and HTTP authentication signs in from the keyboard in a Korean dialog. Uses port 3000."""

import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import APP_URL, PageError, SharedSessionTest  # noqa: E402

OPENER = """<!doctype html><html><head><meta charset="utf-8"><title>여는 쪽</title></head>
<body><button id="open" style="width:200px;height:60px">로그인</button>
<a id="link" href="https://example.org/help">도움말</a>
<script>
  const target = new URLSearchParams(location.search).get("target");
  document.querySelector("#open").addEventListener("click", () => {
    window.__popup = window.open(target, "signin", "width=520,height=480");
    window.__agent.report("opened", {ok: window.__popup !== null});
  });
  addEventListener("message", (event) => {
    window.__agent.report("message", {origin: event.origin, data: event.data});
    if (event.source) event.source.postMessage("welcome", "*");
  });
</script></body></html>"""

POPUP_TITLE = "^sign-in$"


class Popups(SharedSessionTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.session.suite.add_page("/e2e/opener", OPENER)

    def open_popup(self, target):
        s = self.session
        s.navigate(f"/e2e/opener?agent=main&target={target}")
        since = s.mark()
        s.click_element("#open")
        self.assertTrue(s.wait_report("opened", since=since)["ok"], "window.open gave a window")
        popup = s.wait_for_window(POPUP_TITLE, pid=s.app.pid, timeout=15)
        s.wait_report("loaded", agent="popup", since=since)
        return popup, since

    def test_sign_in_popups_talk_to_their_opener_and_close_themselves(self):
        s = self.session
        for origin in (APP_URL, "http://127.0.0.1:3000"):
            with self.subTest(origin=origin):
                popup, since = self.open_popup(f"{origin}/e2e/page%3Fagent%3Dpopup%26title%3Dsign-in")
                geometry = s.window_geometry(popup)
                self.assertEqual((geometry.width, geometry.height), (520, 480))
                # Both ways: the popup posts to its opener, which answers.
                s.eval_js(
                    "addEventListener('message', (e) => window.__agent.report('answer', {data: e.data}));"
                    "window.opener.postMessage('signed-in', '*'); return true;",
                    agent="popup",
                )
                message = s.wait_report("message", since=since, agent="main")
                self.assertEqual((message["origin"], message["data"]), (origin, "signed-in"))
                self.assertEqual(s.wait_report("answer", since=since, agent="popup")["data"], "welcome")
                s.eval_js("setTimeout(() => window.close(), 50); return true;", agent="popup")
                s.wait_window_gone(popup)
                self.assertTrue(s.eval_js("return window.__popup.closed"))
                self.assertIsNone(s.app.poll())

    def test_a_popup_gets_no_page_commands(self):
        s = self.session
        popup, _ = self.open_popup("/e2e/page%3Fagent%3Dpopup%26title%3Dsign-in")
        # The engine hands the popup its opener's page scripts; the bridge refuses it.
        with self.assertRaises(PageError) as refused:
            s.eval_js("return await window.__ONDREL__.invoke('take_pending_file')", agent="popup", timeout=20)
        self.assertEqual(refused.exception.value, "Command take_pending_file not allowed by ACL")
        # Nor does a call whose long arguments would come in parts.
        with self.assertRaises(PageError) as refused:
            s.eval_js("return await window.__ONDREL__.invoke('set_window_title', {title: 'x'.repeat(3 << 20)})",
                      agent="popup", timeout=20)
        self.assertEqual(refused.exception.value, "Command set_window_title not allowed by ACL")
        self.assertEqual(s.invoke("take_pending_file"), None, "the main window's page still may")
        s.eval_js("window.close(); return true;", agent="popup")
        s.wait_window_gone(popup)

    def test_context_menu_opens_links_of_a_new_window_in_the_browser(self):
        s = self.session
        s.navigate("/e2e/opener?agent=main&target=about:blank")
        before = len(s.opener.calls())
        menu = s.right_click_element("#link")
        time.sleep(0.3)  # the menu takes keys once it is shown
        s.xdotool("key", "Down", "Down", "Return")
        s.wait_window_gone(menu)
        deadline = time.monotonic() + 10
        while len(s.opener.calls()) == before and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(s.opener.calls()[before:], [["https://example.org/help"]])
        self.assertEqual(s.visible_windows(pid=s.app.pid), [s.window_id()], "no window opened")


class EngineDialogs(SharedSessionTest):
    def test_prompt_waits_for_a_korean_dialog(self):
        s = self.session
        for keys, expected in ((["ctrl+a", "x", "y", "Return"], "xy"), (["Escape"], None)):
            with self.subTest(keys=keys):
                since = s.mark()
                s.eval_js(
                    "setTimeout(() => window.__agent.report('prompt', {value: prompt('이름은?', '기본값')}), 50);"
                    "return true;"
                )
                dialog = s.wait_for_window("^웹 페이지 메시지$", pid=s.app.pid, timeout=10)
                s.focus(dialog)
                s.xdotool("key", "--delay", "40", *keys)
                self.assertEqual(s.wait_report("prompt", since=since)["value"], expected)
                s.wait_window_gone(dialog)


class SignIn(SharedSessionTest):
    def test_basic_authentication_signs_in_by_keyboard(self):
        s = self.session
        since = s.mark()
        s.eval_js("location.href = '/e2e/basic-auth?agent=main&title=signed-in'; return true;")
        dialog = s.wait_for_window("^로그인$", pid=s.app.pid, timeout=15)
        s.focus(dialog)
        s.xdotool("type", "--delay", "30", "user")
        s.xdotool("key", "Tab")
        s.xdotool("type", "--delay", "30", "pass")
        s.xdotool("key", "Return")
        loaded = s.wait_report("loaded", since=since)
        self.assertEqual(loaded["title"], "signed-in")
        self.assertEqual(s.suite.credentials()[-1], "user:pass")
        s.wait_window_gone(dialog)


if __name__ == "__main__":
    unittest.main()
