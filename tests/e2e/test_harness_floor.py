"""The harness itself, proven on the floor program (a bare web view): the agent, the
scripts, the reports, keys, a file dialog, a screenshot and the clean-up."""

import subprocess
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import APP_URL, PageError, Session, binary_from_env  # noqa: E402

FILE_PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>파일</title></head>
<body><input id="pick" type="file"><input id="text" autofocus>
<script>
document.getElementById("pick").addEventListener("change", (e) => {
  const file = e.target.files[0];
  window.__agent.report("picked", {name: file.name, size: file.size});
});
document.getElementById("pick").addEventListener("cancel", () => window.__agent.report("cancelled"));
</script></body></html>"""


def colour_count(png):
    out = subprocess.run(["identify", "-format", "%k", str(png)], capture_output=True, text=True)
    return int(out.stdout or 0)


def floor_session(**kwargs):
    return Session(
        binary=binary_from_env("ONDREL_FLOOR"),
        args=[APP_URL + "/dashboard"],
        window_match="^floor$",
        **kwargs,
    )


class HarnessOnFloor(unittest.TestCase):
    def test_page_agent_scripts_and_screenshot(self):
        with floor_session() as s:
            loaded = s.reports("loaded", agent="main")
            self.assertEqual([r["href"] for r in loaded], [APP_URL + "/dashboard"])
            self.assertEqual(s.window_geometry()[2:], (1440, 900))
            self.assertEqual(s.window_name(), "floor")

            self.assertEqual(s.eval_js("return 6 * 7;"), 42)
            self.assertEqual(s.eval_js("return await Promise.resolve({a: [1, '한글']});"), {"a": [1, "한글"]})
            self.assertIsNone(s.eval_js("let x = 1;"))
            self.assertEqual(s.eval_js("return typeof window.__ONDREL__;"), "undefined")
            for script, rejection in [
                ("throw new Error('boom');", "Error: boom"),
                ("return Promise.reject('just text');", "just text"),
                ("throw {code: 7};", {"code": 7}),
            ]:
                with self.subTest(script=script), self.assertRaises(PageError) as caught:
                    s.eval_js(script)
                self.assertEqual(caught.exception.value, rejection)

            since = s.mark()
            s.eval_js("window.dispatchEvent(new CustomEvent('ondrel:menu', {detail: 'save-as'}));")
            self.assertEqual(s.wait_report("menu", since=since)["detail"], "save-as")

            # The first paint may follow the load event: poll until the page shows.
            deadline = time.monotonic() + 20
            while colour_count(s.screenshot(s.tmp / "floor.png")) < 50:
                self.assertLess(time.monotonic(), deadline, "the screenshot shows no rendered page")

    def test_test_pages_frames_keys_and_file_dialog(self):
        with floor_session() as s:
            # A frame on the other loopback origin registers as its own agent.
            src = "http://127.0.0.1:3000/e2e/page?agent=frame"
            s.navigate(f"/e2e/iframe-host?src={src}")
            s.wait_report("loaded", agent="frame")
            self.assertEqual(s.eval_js("return location.origin;", agent="frame"), "http://127.0.0.1:3000")

            # A script that navigates at once still answers, and the next page (not the
            # one left behind) takes the next script.
            for n in range(10):
                since = s.mark()
                self.assertEqual(s.eval_js(f"location.href = '/e2e/page?n={n}'; return {n};"), n)
                s.wait_report("loaded", lambda r: r["href"].endswith(f"?n={n}"), since=since)
                self.assertEqual(s.eval_js("return location.search;"), f"?n={n}")

            # A custom page; typing reaches its focused field.
            s.suite.add_page("/e2e/file", FILE_PAGE)
            s.navigate("/e2e/file")
            self.assertEqual(s.eval_js("return document.title;"), "파일")
            s.eval_js("document.getElementById('text').focus();")
            s.type_text("hello 한글 — ü")
            s.wait_js("return document.getElementById('text').value;", "hello 한글 — ü")

            # The file input opens WebKit's GTK file dialog: cancel it, then pick a file.
            chosen = s.tmp / "보고서 1.txt"
            chosen.write_text("내용 content")
            for action in ("cancel", "choose"):
                with self.subTest(action=action):
                    since = s.mark()
                    s.eval_js("document.getElementById('pick').focus();")
                    s.key("space")
                    if action == "cancel":
                        s.cancel_dialog()
                        s.wait_report("cancelled", since=since)
                    else:
                        s.choose_file(chosen)
                        picked = s.wait_report("picked", since=since)
                        self.assertEqual((picked["name"], picked["size"]), (chosen.name, 14))

    def test_cleanup_leaves_no_process_also_on_failure(self):
        for fail in (False, True):
            with self.subTest(fail=fail):
                try:
                    with floor_session() as s:
                        self.assertTrue(s.leftover_pids())
                        app = s.app
                        if fail:
                            raise RuntimeError("a failing test")
                except RuntimeError:
                    pass
                self.assertEqual(s.leftover_pids(), [])
                self.assertIsNotNone(app.poll())
                self.assertFalse(s.tmp.exists())


if __name__ == "__main__":
    unittest.main()
