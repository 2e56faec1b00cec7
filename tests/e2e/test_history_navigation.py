"""A way back: Alt+Left and Alt+Right go back and forward in the main window's history
once the page has had the key (a page that cancels it keeps it); the mouse's back and
forward buttons do the same, without the page taking them for a click. The other site is
the dev-suite on 127.0.0.1, an origin of its own. Uses port 3000."""

import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import APP_URL, SharedSessionTest  # noqa: E402

DASHBOARD = APP_URL + "/dashboard"
OTHER_SITE = "http://127.0.0.1:3000/e2e/page?agent=main&title=other"
LINKED = "http://127.0.0.1:3000/e2e/page?agent=main&title=linked"
SETTLE = 1.0  # a navigation that was going to start has started by then


class HistoryNavigation(SharedSessionTest):
    def setUp(self):
        super().setUp()
        self.back_to_dashboard()
        self.session.navigate(OTHER_SITE)

    def go(self, press, expected):
        s = self.session
        since = s.mark()
        press()
        self.assertEqual(s.wait_report("loaded", since=since)["href"], expected)
        self.assertEqual(s.eval_js("return location.href;"), expected)

    def stays(self, press):
        s = self.session
        since = s.mark()
        press()
        time.sleep(SETTLE)
        self.assertEqual(s.reports("loaded", since=since), [])
        self.assertEqual(s.eval_js("return location.href;"), OTHER_SITE)

    def test_alt_left_and_alt_right_go_back_and_forward(self):
        s = self.session
        self.go(lambda: s.key("alt+Left"), DASHBOARD)
        self.go(lambda: s.key("alt+Right"), OTHER_SITE)

    def test_a_page_that_cancels_alt_left_keeps_it(self):
        s = self.session
        s.eval_js(
            "addEventListener('keydown', (e) => {"
            "  if (e.altKey && e.key === 'ArrowLeft') { e.preventDefault(); __agent.report('kept'); }"
            "}); return null;"
        )
        since = s.mark()
        self.stays(lambda: s.key("alt+Left"))
        self.assertEqual(len(s.reports("kept", since=since)), 1)
        # Left alone, or with another modifier, is no way back.
        self.stays(lambda: s.key("Left", "ctrl+alt+Left"))

    def test_the_mouse_buttons_go_back_and_forward_and_never_reach_the_page(self):
        s = self.session
        # A link under the pointer: the engine would follow it for either button.
        s.eval_js(
            f"document.body.innerHTML = '<a href=\"{LINKED}\" style=\"display:block;height:90vh\">x</a>';"
            "for (const kind of ['mousedown', 'mouseup', 'click', 'auxclick'])"
            "  addEventListener(kind, () => __agent.report('mouse', {kind}));"
            "return null;"
        )
        since = s.mark()
        click = lambda button: s.xdotool("mousemove", "--window", s.window_id(), 300, 300, "click", button)  # noqa: E731
        self.go(lambda: click(8), DASHBOARD)
        self.assertEqual(s.reports("mouse", since=since), [])
        self.go(lambda: click(9), OTHER_SITE)


if __name__ == "__main__":
    unittest.main()
