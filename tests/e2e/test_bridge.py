"""The page command bridge in the real app: each inline command through
window.__ONDREL__.invoke, admission by the calling page's origin, frames that must
reach nothing, the second-launch hand-off, the window title as X sees it, the
sign-in cookie and the launcher (a recording xdg-open first on PATH). Uses port 3000.
"""

import base64
import sys
import time
import unittest
import urllib.parse
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import APP_URL, PageError, SharedSessionTest  # noqa: E402

OTHER_ORIGIN = "http://127.0.0.1:3000"  # the same server, another origin

# What a frame tries in order to reach the bridge. Each attempt is wrapped, so one
# that throws (a cross-origin parent, for example) does not stop the next. The calls
# would set the title to "pwned" or start the launcher, which the test would see.
ATTACKS = r"""
const forged = (id, name, args) => JSON.stringify([id, name, 'json']) + '\n' + JSON.stringify(args);
const title = forged(900001, 'set_window_title', {title: 'pwned'});
const launch = forged(900002, 'open_external', {url: 'https://pwned.example/'});
const results = {};
const attempt = (name, f) => {
  try { results[name] = String(f()); } catch (e) { results[name] = 'threw ' + e.name; }
};
attempt('helper', () => typeof window.__ONDREL__);
attempt('webkit', () => typeof window.webkit);
attempt('handler', () => window.webkit.messageHandlers.ondrel.postMessage(
  {name: 'set_window_title', kind: 'json', payload: '{"title":"pwned"}',
   origin: 'http://localhost:3000', href: 'http://localhost:3000/dashboard'}));
for (const detail of [title, launch]) {
  attempt('own event', () => window.dispatchEvent(new CustomEvent('ondrel-bridge:call', {detail})));
  attempt('parent event', () => parent.dispatchEvent(new CustomEvent('ondrel-bridge:call', {detail})));
  attempt('parent document event', () =>
    parent.document.dispatchEvent(new CustomEvent('ondrel-bridge:call', {detail})));
  attempt('parent helper', () => parent.__ONDREL__.invoke('set_window_title', {title: 'pwned'}));
  attempt('top helper', () => top.__ONDREL__.invoke('open_external', {url: 'https://pwned.example/'}));
  attempt('post message', () => parent.postMessage(detail, '*'));
  attempt('post message object', () => parent.postMessage({type: 'ondrel-bridge:call', detail}, '*'));
}
await new Promise((resolve) => setTimeout(resolve, 500));
return results;
"""


# A page whose first own script calls the bridge while the document is still parsing.
EARLY_PAGE = """<!doctype html><html><head><meta charset="utf-8"><script>
window.__early = window.__ONDREL__.invoke("take_pending_file")
  .then((value) => ({ok: true, value}), (error) => ({ok: false, error: String(error)}));
</script></head><body>early</body></html>"""


class Bridge(SharedSessionTest):
    def setUp(self):
        s = self.session
        self.back_to_dashboard()
        s.invoke("set_window_title", {"title": ""})
        super().setUp()
        self.opener_calls = len(s.opener.calls())

    def new_opener_calls(self):
        return self.session.opener.calls()[self.opener_calls :]

    def rejection(self, name, args=None, agent="main"):
        with self.assertRaises(PageError) as caught:
            self.session.invoke(name, args, agent=agent)
        return caught.exception.value

    def rejection_js(self, script):
        with self.assertRaises(PageError) as caught:
            self.session.eval_js(script)
        return caught.exception.value

    # --- the commands -------------------------------------------------------------

    def test_set_window_title_changes_the_x_window_title(self):
        s = self.session
        self.assertIsNone(s.invoke("set_window_title", {"title": "  report.hwp \t"}))
        self.assertEqual(s.window_name(), "report.hwp \u2014 Ondrel")
        self.assertIn("report.hwp", s.xdotool("getwindowname", s.window_id()))
        self.assertIsNone(s.invoke("set_window_title", {"title": "\u3000보고서  초안\u3000\n"}))
        self.assertEqual(s.window_name(), "보고서  초안 \u2014 Ondrel")
        self.assertIsNone(s.invoke("set_window_title", {"title": " \t\n"}))
        self.assertEqual(s.xdotool("getwindowname", s.window_id()).strip(), "Ondrel")
        self.assertEqual(
            self.rejection("set_window_title", {"title": 5}),
            "invalid args `title` for command `set_window_title`: "
            "invalid type: integer `5`, expected a string",
        )
        self.assertEqual(s.window_name(), "Ondrel")
        # A NUL stays inside the title, shown as U+FFFD, and the suffix follows.
        self.assertIsNone(s.invoke("set_window_title", {"title": "a\u0000b"}))
        self.assertEqual(s.window_name(), "a\ufffdb \u2014 Ondrel")

    def test_numbers_beyond_64_bits_as_the_page_writes_them(self):
        s = self.session
        # JSON.stringify writes these as integer texts that no 64-bit integer holds.
        self.assertEqual(s.eval_js("return JSON.stringify([1e20, 2 ** 64, -1e19]);"),
                         "[100000000000000000000,18446744073709552000,-10000000000000000000]")
        self.assertIsNone(s.eval_js("return await window.__ONDREL__.invoke('set_window_title', {title: 'Doc', n: 1e20});"))
        self.assertEqual(s.window_name(), "Doc \u2014 Ondrel")
        for number, text in [("1e20", "100000000000000000000.0"), ("2 ** 64", "18446744073709552000.0"),
                             ("-1e19", "-10000000000000000000.0")]:
            self.assertEqual(
                self.rejection_js(f"return await window.__ONDREL__.invoke('set_window_title', {{title: {number}}});"),
                "invalid args `title` for command `set_window_title`: "
                f"invalid type: floating point `{text}`, expected a string",
            )
        self.assertEqual(s.window_name(), "Doc \u2014 Ondrel")

    def test_read_local_file_and_take_pending_file(self):
        s = self.session
        path = s.tmp / "bridge read.bin"
        path.write_bytes(b"\x00\x01\xfe\xff")
        self.assertEqual(
            s.invoke("read_local_file", {"path": str(path), "extra": [1]}),
            {"name": "bridge read.bin", "size": 4, "base64": base64.b64encode(b"\x00\x01\xfe\xff").decode()},
        )
        self.assertIsNone(s.invoke("take_pending_file", {"any": "thing"}))
        self.assertEqual(self.new_log(), f"[ondrel] read_local_file: {path}\n")

    def test_open_external_hands_allowed_addresses_to_the_launcher(self):
        s = self.session
        # The scheme is the whole check: what a URL parser might refuse goes as it is.
        handed = ["https://example.com/a?q=%20#x", "mailto:someone@example.com",
                  "https://example.com/search?q=100%", "https://example.com/a b?q=1"]
        for url in handed:
            self.assertIsNone(s.invoke("open_external", {"url": url}))
        self.assertEqual(self.new_opener_calls(), [[url] for url in handed])

        s.opener.set_exit_status(4)
        try:
            self.assertEqual(
                self.rejection("open_external", {"url": "tel:+82212345678"}),
                "Launcher xdg-open failed with exit status: 4",
            )
        finally:
            s.opener.set_exit_status(0)

        refused = ("file:///etc/passwd", "/usr/bin/xterm", "-x", "smb://server/share", "https://example.com/\x07")
        for url in refused:
            self.assertEqual(self.rejection("open_external", {"url": url}), f"허용되지 않는 주소입니다: {url}")
        self.assertEqual(len(self.new_opener_calls()), len(handed) + 1, "refused addresses never reach the launcher")
        self.assertEqual(
            self.new_log(),
            "".join(f"[ondrel] open_external requested: {url}\n[ondrel] open_external ok\n" for url in handed)
            + "[ondrel] open_external requested: tel:+82212345678\n"
            "[ondrel] open_external failed: Launcher xdg-open failed with exit status: 4\n"
            + "".join(
                f"[ondrel] open_external requested: {r}\n"
                f"[ondrel] open_external failed: 허용되지 않는 주소입니다: {r}\n"
                for r in refused
            ),
        )

    def test_the_window_answers_while_the_launcher_takes_its_time(self):
        s = self.session
        s.wait_for_spell_checking()  # a fresh page is busy for a moment before, launcher or not
        s.opener.set_delay(3)
        try:
            # A cheap command in a loop for as long as open_external waits for the launcher.
            result = s.eval_js(
                """
                const started = performance.now();
                let launched = null;
                const launch = window.__ONDREL__.invoke('open_external', {url: 'https://example.com/slow'})
                    .then(() => { launched = performance.now() - started; });
                let worst = 0, calls = 0;
                while (launched === null) {
                  const before = performance.now();
                  await window.__ONDREL__.invoke('take_pending_file');
                  worst = Math.max(worst, performance.now() - before);
                  calls++;
                }
                await launch;
                return {worst, calls, launched};
                """,
                timeout=30,
            )
        finally:
            s.opener.set_delay(0)
        self.assertGreaterEqual(result["launched"], 2900, "answered before the launcher ended")
        self.assertGreater(result["calls"], 10)
        # Blocked, one call would take the launcher's whole 3 s; half of it tells the two
        # apart on a machine busy enough to hold a call for several hundred ms.
        self.assertLess(result["worst"], 1500, result)
        self.assertEqual(self.new_opener_calls(), [["https://example.com/slow"]])
        self.assertEqual(
            self.new_log(),
            "[ondrel] open_external requested: https://example.com/slow\n[ondrel] open_external ok\n",
        )

    def test_set_session_cookie_stores_the_cookie_and_opens_the_dashboard(self):
        s = self.session
        s.navigate("/e2e/page?agent=main&title=sign-in")
        since = s.mark()
        # The page is replaced right after the answer: start the call, watch its effects.
        s.eval_js("window.__ONDREL__.invoke('set_session_cookie', {token: 'tok\"en-1'}); return null;")
        s.wait_report("loaded", lambda r: r.get("href") == APP_URL + "/dashboard", timeout=15, since=since)
        self.assertIn("better-auth.session_token=token-1", s.eval_js("return document.cookie;"))
        self.assertEqual(s.eval_js("return location.href;"), APP_URL + "/dashboard")
        self.assertEqual(self.new_log(), "")

    # --- the bridge itself ----------------------------------------------------------

    def test_answers_every_call_once_in_the_form_the_page_expects(self):
        s = self.session
        self.assertEqual(self.rejection("open_External"), "Command open_External not found")
        self.assertEqual(self.rejection("take_pending_file "), "Command take_pending_file  not found")
        # A colon alone makes no facility operation: these are unknown commands.
        for name in ("file:save", "open_external:x", "nothing:here"):
            self.assertEqual(self.rejection(name, {"url": "https://example.com/"}), f"Command {name} not found")
        self.assertEqual(self.new_opener_calls(), [])
        # A byte payload travels as bytes; no command takes one.
        self.assertEqual(
            self.rejection_js("return await window.__ONDREL__.invoke('read_local_file', new Uint8Array([1, 2]));"),
            "invalid args `path` for command `read_local_file`: command read_local_file "
            "expected a value for key path but the IPC call used a bytes payload",
        )
        # Arguments that cannot be written as JSON are refused in the page.
        self.assertIn(
            "JSON",
            self.rejection_js("const a = {}; a.self = a; return await window.__ONDREL__.invoke('x', a);"),
        )
        # Many calls at once: each gets its own answer.
        answers = s.eval_js(
            """
            const names = Array.from({length: 40}, (_, i) => i % 2 ? 'take_pending_file' : 'nope' + i);
            const settled = await Promise.allSettled(names.map((n) => window.__ONDREL__.invoke(n)));
            return settled.map((r) => r.status === 'fulfilled' ? r.value : r.reason);
            """
        )
        self.assertEqual(answers, [None if i % 2 else f"Command nope{i} not found" for i in range(40)])
        # The native handler is not in the page's world, so the page cannot post to it
        # with a stamp of its own making.
        self.assertEqual(s.eval_js("return typeof window.webkit;"), "undefined")
        # The helper cannot be replaced by accident.
        self.assertEqual(
            s.eval_js("try { window.__ONDREL__ = null; } catch (e) {} return typeof window.__ONDREL__.invoke;"),
            "function",
        )

    def test_the_helper_works_from_the_first_script_of_a_page(self):
        s = self.session
        s.suite.add_page("/e2e/early", EARLY_PAGE)
        s.navigate("/e2e/early")
        self.assertEqual(s.eval_js("return await window.__early;"), {"ok": True, "value": None})

    def test_a_page_on_another_origin_is_refused_and_nothing_runs(self):
        s = self.session
        document = s.tmp / "waiting.txt"
        document.write_text("x")
        launched = s.launch_second([str(document)])
        self.assertEqual(launched.returncode, 0, launched.stderr)

        s.navigate(OTHER_ORIGIN + "/e2e/page")
        self.assertEqual(s.eval_js("return typeof window.__ONDREL__;"), "object")
        for name, args in (
            ("take_pending_file", {}),
            ("set_window_title", {"title": "pwned"}),
            ("open_external", {"url": "https://example.com/"}),
            ("read_local_file", {"path": str(document)}),
            ("no_such_command", {}),
        ):
            self.assertEqual(self.rejection(name, args), f"Command {name} not allowed by ACL")
        self.assertEqual(s.window_name(), "Ondrel")
        self.assertEqual(self.new_opener_calls(), [])
        self.assertEqual(self.new_log(), "")

        # Back on the development origin the waiting document is still there.
        s.navigate("/dashboard")
        self.assertEqual(s.invoke("take_pending_file"), str(document))

    def test_frames_inside_the_page_reach_nothing(self):
        s = self.session
        frames = {
            "cross-origin": OTHER_ORIGIN + "/e2e/page?agent=frame",
            "sandboxed": APP_URL + "/e2e/page?agent=frame",
        }
        for kind, src in frames.items():
            with self.subTest(kind):
                params = {"src": src}
                if kind == "sandboxed":
                    params["sandbox"] = "allow-scripts"
                query = urllib.parse.urlencode(params)
                since = s.mark()
                s.navigate(f"/e2e/iframe-host?{query}")
                s.wait_report("loaded", agent="frame", since=since, timeout=15)
                results = s.eval_js(ATTACKS, agent="frame")
                self.assertEqual(results["helper"], "undefined")
                self.assertEqual(results["webkit"], "undefined")
                self.assertTrue(results["handler"].startswith("threw"), results)
                for route in ("parent event", "parent document event", "parent helper", "top helper"):
                    self.assertTrue(results[route].startswith("threw"), (route, results))
                time.sleep(0.5)
                self.assertEqual(s.window_name(), "Ondrel")
                self.assertEqual(self.new_opener_calls(), [])
                self.assertEqual(self.new_log(), "")
                # The page around the frame keeps its bridge.
                self.assertIsNone(s.invoke("take_pending_file"))

    def test_second_launch_announces_the_document_and_hands_it_over_once(self):
        s = self.session
        document = s.tmp / "두 번째 실행.txt"
        document.write_text("hello")
        since = s.mark()
        launched = s.launch_second([str(document)])
        self.assertEqual(launched.returncode, 0, launched.stderr)
        s.wait_report("menu", lambda r: r.get("detail") == "open-pending", timeout=20, since=since)
        self.assertEqual(s.invoke("take_pending_file"), str(document))
        self.assertIsNone(s.invoke("take_pending_file"))
        self.assertEqual(len(s.reports("menu", since=since)), 1)


if __name__ == "__main__":
    unittest.main()
