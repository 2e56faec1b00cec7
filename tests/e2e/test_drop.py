"""Files dragged onto the window from another program (XDND, text/uri-list, as from a
file manager): a page that takes drops gets the files in its drop event, whole, as a
browser gives them; a drop the page does not take hands the document to the app as
"open with" does; nothing navigates the window away from the suite. The drag comes from
drag_source.py, moved with xdotool. Uses port 3000.

The engine alone hands such a drop to the page as a link (types text/uri-list and
text/html) with an empty `files` list; the app adds the files."""

import select
import subprocess
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import APP_URL, SharedSessionTest  # noqa: E402

DRAG_SOURCE = Path(__file__).resolve().with_name("drag_source.py")
SOURCE_AT = (1600, 950)  # below and right of the 1440x900 window at 0,0

DROP_ZONE = """<!doctype html><html><head><meta charset="utf-8"><title>drop zone</title></head>
<body style="margin:0"><div id="zone" style="position:fixed;inset:0">여기에 놓기</div>
<script>
const zone = document.getElementById('zone');
zone.addEventListener('dragover', (e) => e.preventDefault());
zone.addEventListener('drop', async (e) => {
  e.preventDefault();
  const files = await Promise.all(Array.from(e.dataTransfer.files).map(async (f) =>
    ({name: f.name, size: f.size, type: f.type, text: await f.text()})));
  window.__agent.report('dropped', {types: Array.from(e.dataTransfer.types), files});
});
</script></body></html>"""


class DroppedFiles(SharedSessionTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.session.suite.add_page("/e2e/drop-zone", DROP_ZONE)

    def setUp(self):
        super().setUp()
        self.file = self.session.tmp / "보고서 초안.txt"
        self.file.write_text("메모: 다음 주 회의", encoding="utf-8")

    def drag_onto_window(self, path):
        """Drags `path` from the drag source into the middle of the window and drops it;
        returns the source's lines ("refused" when the window did not take it)."""
        s = self.session
        source = subprocess.Popen(
            ["/usr/bin/python3", str(DRAG_SOURCE), *map(str, SOURCE_AT), str(path)],
            env=s.env(),
            stdout=subprocess.PIPE,
            text=True,
        )
        self.addCleanup(source.stdout.close)
        self.addCleanup(source.wait)
        self.addCleanup(source.kill)
        self.assertEqual(self.read_line(source), "ready")
        time.sleep(0.3)
        start_x, start_y = SOURCE_AT[0] + 100, SOURCE_AT[1] + 50
        s.xdotool("mousemove", str(start_x), str(start_y))
        s.xdotool("mousedown", "1")
        # In small steps, as a hand moves: GTK starts the drag past a threshold and
        # the target follows the pointer through XDND position messages.
        for step in range(1, 21):
            x = start_x + (720 - start_x) * step // 20
            y = start_y + (450 - start_y) * step // 20
            s.xdotool("mousemove", str(x), str(y))
            time.sleep(0.05)
        time.sleep(0.3)
        s.xdotool("mouseup", "1")
        lines = []
        while not lines or lines[-1] != "ended":
            lines.append(self.read_line(source))
        return lines

    def read_line(self, process, timeout=15.0):
        ready, _, _ = select.select([process.stdout], [], [], timeout)
        self.assertTrue(ready, "the drag source said nothing")
        return process.stdout.readline().strip()

    def test_a_page_that_takes_drops_gets_the_drop(self):
        s = self.session
        s.navigate("/e2e/drop-zone")
        since = s.mark()
        self.assertEqual(self.drag_onto_window(self.file), ["ended"])
        report = s.wait_report("dropped", since=since)
        self.assertIn("Files", report["types"])
        text = "메모: 다음 주 회의"
        self.assertEqual(
            report["files"],
            [{"name": "보고서 초안.txt", "size": len(text.encode()), "type": "text/plain", "text": text}],
        )
        self.assertEqual(len(s.reports("dropped", since=since)), 1, "the page saw the drop once")
        self.assertEqual(s.eval_js("return location.href;"), APP_URL + "/e2e/drop-zone")
        self.assertIsNone(s.invoke("take_pending_file"), "a drop the page took is not a hand-off")

    def test_folders_and_unreadable_files_are_left_out(self):
        s = self.session
        s.navigate("/e2e/drop-zone")
        folder = s.tmp / "폴더"
        folder.mkdir(exist_ok=True)
        since = s.mark()
        self.drag_onto_window(folder)
        time.sleep(1.0)
        # Nothing the page can read: the drop reaches it without files, or not at all.
        for report in s.reports("dropped", since=since):
            self.assertEqual(report["files"], [])
        self.assertEqual(s.eval_js("return location.href;"), APP_URL + "/e2e/drop-zone")

    def test_drops_the_page_ignores_leave_the_suite_in_place(self):
        s = self.session
        s.navigate("/dashboard")
        s.eval_js("window.stillHere = 'yes'; return true;")
        since = s.mark()
        # Left to itself the engine loads a dropped file in place of the page, though
        # not at every drop: several drops make a miss unlikely.
        for _ in range(3):
            self.drag_onto_window(self.file)
            time.sleep(0.5)  # a navigation the drop started would have begun by now
            self.assertEqual(
                s.eval_js("return [location.href, window.stillHere];"), [APP_URL + "/dashboard", "yes"]
            )
        self.assertEqual(s.reports("loaded", since=since), [])
        # The dropped document is handed to the app as "open with" would.
        menu = s.wait_report("menu", since=since)
        self.assertEqual(menu["detail"], "open-pending")
        self.assertEqual(s.invoke("take_pending_file"), str(self.file))

if __name__ == "__main__":
    unittest.main()
