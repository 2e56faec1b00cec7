"""Slide shows: a page that asks for fullscreen gets the whole screen, without the menu
bar; Escape or the page's exitFullscreen bring the window back with its bar and its
earlier size, and shortcuts keep their page-first order meanwhile. F11 does the same for
the window, after the page. Under a window manager (fullscreen needs one). Uses port
3000."""

import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import SharedSessionTest  # noqa: E402

EARLIER = (1200, 800)  # not the first size, so that coming back to it means something
SETTLE = 0.8  # ample for an accelerator after the page declined its key

# A click anywhere asks for fullscreen (the engine wants a user's gesture); the page
# keeps Ctrl+S and F11 while window.__keep is set.
SLIDES = """<!doctype html><meta charset="utf-8"><title>Slides</title>
<body style="margin:0;min-height:100vh;background:#234">
<script>
window.__keep = false;
addEventListener("click", () => document.documentElement.requestFullscreen());
addEventListener("keydown", (e) => {
  if (!window.__keep || !((e.ctrlKey && e.key === "s") || e.key === "F11")) return;
  e.preventDefault();
  __agent.report("kept", {key: e.key});
});
</script>"""


class Fullscreen(SharedSessionTest):
    session_options = {"window_manager": True}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        s = cls.session
        s.suite.add_page("/e2e/slides", SLIDES)
        s.xdotool("windowsize", s.window_id(), *EARLIER)
        deadline = time.monotonic() + 10
        while tuple(s.window_geometry()[2:]) != EARLIER and time.monotonic() < deadline:
            time.sleep(0.05)

    def setUp(self):
        super().setUp()
        s = self.session
        s.navigate("/e2e/slides?agent=main")
        self.windowed = self.page_and_window()
        self.assertEqual(self.windowed[1][2:], EARLIER)
        # The bar takes its height from the window.
        self.assertLess(self.windowed[0][1], EARLIER[1])

    def page_and_window(self):
        s = self.session
        return s.eval_js("return [innerWidth, innerHeight];"), tuple(s.window_geometry())

    def wait_whole_screen(self):
        s = self.session
        s.wait_js("return innerWidth === screen.width && innerHeight === screen.height;")
        self.assertEqual(s.window_geometry(), (0, 0, *s.eval_js("return [screen.width, screen.height];")))
        self.assertIn("FULLSCREEN", s.window_state())

    def wait_windowed(self):
        s = self.session
        deadline = time.monotonic() + 10
        while self.page_and_window() != tuple(self.windowed) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(self.page_and_window(), tuple(self.windowed))
        self.assertNotIn("FULLSCREEN", s.window_state())

    def click_page(self):
        s = self.session
        s.xdotool("mousemove", "--window", s.window_id(), 400, 400, "click", 1)

    def test_the_page_has_the_whole_screen_until_it_lets_go(self):
        s = self.session
        for way_out, leave in [
            ("Escape", lambda: s.key("Escape")),
            ("exitFullscreen", lambda: s.eval_js("await document.exitFullscreen(); return null;")),
        ]:
            with self.subTest(way_out=way_out):
                self.click_page()
                self.wait_whole_screen()
                self.assertTrue(s.eval_js("return document.fullscreenElement === document.documentElement;"))
                leave()
                self.wait_windowed()
                self.assertIsNone(s.eval_js("return document.fullscreenElement;"))

    def test_shortcuts_reach_the_page_first_in_fullscreen(self):
        s = self.session
        self.click_page()
        self.wait_whole_screen()
        for keep, expected in [(True, ("kept", [])), (False, (None, ["save"]))]:
            with self.subTest(page_keeps_it=keep):
                s.eval_js(f"window.__keep = {'true' if keep else 'false'}; return null;")
                since = s.mark()
                s.key("ctrl+s")
                time.sleep(SETTLE)
                kept = [r["kind"] for r in s.reports("kept", since=since)]
                menu = [r["detail"] for r in s.reports("menu", since=since)]
                self.assertEqual((kept[0] if kept else None, menu), expected)
                self.assertIn("FULLSCREEN", s.window_state())
        s.key("Escape")
        self.wait_windowed()

    def test_f11_makes_the_window_fullscreen_and_back_after_the_page(self):
        s = self.session
        s.eval_js("window.__keep = true; return null;")
        since = s.mark()
        s.key("F11")
        self.assertEqual(s.wait_report("kept", since=since)["key"], "F11")
        time.sleep(SETTLE)  # the accelerator would have fired by now
        self.assertEqual([r["key"] for r in s.reports("kept", since=since)], ["F11"])
        self.assertEqual(self.page_and_window(), tuple(self.windowed))

        s.eval_js("window.__keep = false; return null;")
        s.key("F11")
        self.wait_whole_screen()
        self.assertIsNone(s.eval_js("return document.fullscreenElement;"))
        s.key("F11")
        self.wait_windowed()


if __name__ == "__main__":
    unittest.main()
