"""What the desktop gives the suite's page in the real app: notifications reach the
desktop's notification service (a stand-in on the session's bus) and their click comes
back to the page; the clipboard API reads what another program copied; both only on the
suite's origins. Uses port 3000."""

import json
import select
import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import PageError, SharedSessionTest  # noqa: E402

HERE = Path(__file__).resolve().parent
FOREIGN = "http://127.0.0.1:3000"

CLIPBOARD_PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>clipboard</title></head>
<body><button id="read" style="width:200px;height:60px">읽기</button>
<script>
  document.querySelector("#read").addEventListener("click", () => {
    navigator.clipboard.readText().then(
      (text) => window.__agent.report("read", {text}),
      (error) => window.__agent.report("read", {error: error.name}));
  });
</script></body></html>"""


PASTE_PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>paste</title></head>
<body><div id="editor" contenteditable="true" style="width:400px;height:200px">붙여넣기</div>
<script>
  document.querySelector("#editor").addEventListener("paste", async (event) => {
    event.preventDefault();
    const files = await Promise.all(Array.from(event.clipboardData.files).map(async (f) =>
      ({name: f.name, type: f.type, head: Array.from(new Uint8Array(await f.arrayBuffer()).slice(0, 4))})));
    window.__agent.report("pasted", {files, text: event.clipboardData.getData("text/plain")});
  });
</script></body></html>"""

PNG_HEAD = [0x89, 0x50, 0x4E, 0x47]


class Helper:
    """A program of the test (system Python) that says "ready" and then one line per event."""

    def __init__(self, test, *argv):
        self.process = subprocess.Popen(
            ["/usr/bin/python3", *map(str, argv)],
            env=test.session.env(),
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            text=True,
        )
        test.addCleanup(self.process.wait)
        test.addCleanup(self.process.kill)
        self.test = test
        test.assertEqual(self.line(), "ready")

    def line(self, timeout=15.0):
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        self.test.assertTrue(ready, "the helper said nothing")
        return self.process.stdout.readline().strip()

    def record(self, timeout=15.0):
        return json.loads(self.line(timeout))

    def send(self, text):
        self.process.stdin.write(text + "\n")
        self.process.stdin.flush()


class Notifications(SharedSessionTest):
    def test_a_notification_reaches_the_desktop_and_its_click_the_page(self):
        s = self.session
        service = Helper(self, HERE / "notification_service.py")
        s.navigate("/e2e/page?agent=main")
        self.assertEqual(s.eval_js("return Notification.permission"), "granted", "no prompt on the suite")
        s.eval_js(
            "window.__n = new Notification('새 댓글', {body: '홍길동: 확인했습니다'});"
            "window.__n.onclick = () => window.__agent.report('clicked');"
            "return true;"
        )
        shown = service.record()
        self.assertEqual((shown["call"], shown["summary"], shown["body"]), ("Notify", "새 댓글", "홍길동: 확인했습니다"))
        self.assertEqual(shown["app_name"], "Ondrel")
        self.assertIn("default", shown["actions"])
        since = s.mark()
        service.send(f"click {shown['id']}")
        s.wait_report("clicked", since=since)
        # One the page closes leaves the desktop (a clicked one is gone already).
        s.eval_js("window.__m = new Notification('회의 알림'); return true;")
        second = service.record()
        self.assertEqual((second["call"], second["summary"]), ("Notify", "회의 알림"))
        s.eval_js("window.__m.close(); return true;")
        self.assertEqual(service.record(), {"call": "CloseNotification", "id": second["id"]})

    def test_other_origins_are_denied(self):
        s = self.session
        s.navigate(f"{FOREIGN}/e2e/page?agent=main")
        self.assertEqual(s.eval_js("return await Notification.requestPermission()"), "denied")
        self.back_to_dashboard()


class Clipboard(SharedSessionTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.session.suite.add_page("/e2e/clipboard", CLIPBOARD_PAGE)

    def test_paste_gives_the_page_an_image_copied_elsewhere_and_text_as_before(self):
        s = self.session
        s.suite.add_page("/e2e/paste", PASTE_PAGE)
        image = s.tmp / "copied.png"
        subprocess.run(["convert", "-size", "6x4", "xc:red", str(image)], check=True)
        rows = (
            (("image", image), {"files": [{"name": "image.png", "type": "image/png", "head": PNG_HEAD}], "text": ""}),
            (("text", "붙여 넣을 글"), {"files": [], "text": "붙여 넣을 글"}),
        )
        for copied, expected in rows:
            with self.subTest(copied=copied[0]):
                owner = Helper(self, HERE / "clipboard_owner.py", *copied)
                s.navigate("/e2e/paste?agent=main")
                s.eval_js("document.querySelector('#editor').focus(); return true;")
                since = s.mark()
                s.key("ctrl+v")
                pasted = s.wait_report("pasted", since=since)
                self.assertEqual({k: pasted[k] for k in expected}, expected)
                self.assertEqual(len(s.reports("pasted", since=since)), 1, "the page saw the paste once")
                owner.process.kill()
        self.back_to_dashboard()

    def test_read_text_copied_by_another_program_on_the_suite_only(self):
        s = self.session
        Helper(self, HERE / "clipboard_owner.py", "text", "다른 프로그램에서 복사한 글")
        for origin, expected in (("", {"text": "다른 프로그램에서 복사한 글"}), (FOREIGN, {"error": "NotAllowedError"})):
            with self.subTest(origin=origin or "suite"):
                s.navigate(f"{origin}/e2e/clipboard?agent=main")
                since = s.mark()
                s.click_element("#read")
                read = s.wait_report("read", since=since)
                self.assertEqual({k: read[k] for k in expected}, expected)
        self.back_to_dashboard()


if __name__ == "__main__":
    unittest.main()
