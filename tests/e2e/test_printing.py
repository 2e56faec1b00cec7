"""The page's print() in the real app: the print dialog comes at once also while the page
has a request in flight (the engine alone would hold print() back until every request
has ended), comes only once, and a print() the engine carries out at once still holds
the page's script until the dialog closes, as in a browser. Uses port 3000.

Every dev-suite page has the e2e agent's long poll in flight; the page in the second
test is XHTML, which the dev-suite serves without the agent."""

import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import APP_URL, Session  # noqa: E402

PRINT_DIALOG = "^Print$"

# The hosted suite answers the print item's page event (인쇄, Ctrl+P) with print().
# A request that stays open until the test lets it break off: 10 of its 100 bytes
# arrive, then nothing (the dev-suite's /download/broken, held for up to 10 minutes).
BUSY_PAGE = """<!doctype html><title>인쇄</title><p>인쇄할 문서</p>
<script>
window.held = fetch("/download/broken?bytes=100&sent=10&hold=600")
  .then((response) => response.arrayBuffer()).then(() => "done", () => "ended");
addEventListener("ondrel:menu", (e) => { if (e.detail === "print") print(); });
</script>"""

# After print() returns the page leaves for an agent page, which reports its load.
PRINTED_URL = APP_URL + "/e2e/page?agent=main&title=printed"
QUIET_PAGE = f"""<?xml version="1.0" encoding="UTF-8"?>
<html xmlns="http://www.w3.org/1999/xhtml"><head><title>인쇄</title></head>
<body><p>인쇄할 문서</p><script><![CDATA[
addEventListener("ondrel:menu", (e) => {{
  if (e.detail !== "print") return;
  print();
  location.href = "{PRINTED_URL}";
}});
]]></script></body></html>"""


class Printing(unittest.TestCase):
    def assert_no_print_dialog_for(self, s, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.assertEqual(s.visible_windows(PRINT_DIALOG, pid=s.app.pid), [])
            time.sleep(0.2)

    def test_dialog_comes_at_once_while_a_request_is_in_flight_and_only_once(self):
        with Session() as s:
            s.suite.add_page("/e2e/busy", BUSY_PAGE)
            s.navigate("/e2e/busy")
            s.key("ctrl+p")
            dialog = s.wait_dialog(PRINT_DIALOG)
            # The page goes on meanwhile, its request still open.
            self.assertEqual(s.eval_js("return Promise.race([held, 'open']);"), "open")
            s.key("Escape", window=dialog)
            s.wait_window_gone(dialog)
            # Once nothing is in flight the engine prints the call it held back; that
            # print was shown already. The agent's next script ends its long poll.
            s.suite.break_downloads()
            self.assertEqual(s.eval_js("return held;"), "ended")
            self.assertEqual(s.eval_js("return 'answered';"), "answered")
            self.assert_no_print_dialog_for(s, 3)

    def test_print_holds_the_script_until_the_dialog_closes_when_nothing_is_in_flight(self):
        with Session() as s:
            s.suite.add_page("/e2e/quiet.xhtml", QUIET_PAGE, "application/xhtml+xml")
            s.eval_js(f"location.href = '{APP_URL}/e2e/quiet.xhtml'; return null;")
            deadline = time.monotonic() + 15
            while ("GET", "/e2e/quiet.xhtml") not in [r[:2] for r in s.suite.requests()]:
                self.assertLess(time.monotonic(), deadline, "the XHTML page was not loaded")
                time.sleep(0.1)
            time.sleep(1)  # its script has run
            since = s.mark()
            s.key("ctrl+p")
            dialog = s.wait_dialog(PRINT_DIALOG)
            time.sleep(1)
            self.assertEqual(s.reports("loaded", since=since), [], "print() returned before the dialog closed")
            s.key("Escape", window=dialog)
            s.wait_window_gone(dialog)
            s.wait_report("loaded", lambda r: r["href"] == PRINTED_URL, since=since)
            self.assert_no_print_dialog_for(s, 2)


if __name__ == "__main__":
    unittest.main()
