"""The app as a screen reader meets it, read over AT-SPI with python3-pyatspi on
the session's own accessibility bus (started by its private session bus): the
application and the web view have names, the menu bar and its Korean menus are
exposed, the page's context menu, the file dialog's and message boxes' buttons read in
Korean though the session runs in the C locale, and after F10 then Escape, or a dialog, the focus comes back to the web
view and the accessibility layer is told so. (The element focused in the page is not
announced again when the view gets the focus back: WebKitGTK's, the same in a bare
web view.) The desktop says a screen reader is on, so the page runs outside the
sandbox, where a screen reader started after it still hears its focus changes.
"""

import json
import queue
import subprocess
import sys
import threading
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import HarnessError, parent_pid  # noqa: E402
from session_bus import AppEnvironmentBusSession  # noqa: E402

PROBE = Path(__file__).resolve().parent / "atspi_probe.py"
# python3-pyatspi is installed for Debian's own interpreter.
SYSTEM_PYTHON = "/usr/bin/python3"
WEB_VIEW_NAME = "Ondrel 작업 영역"
UNCONFINED = "[ondrel] web pages run without the sandbox: a screen reader is on"


def find(node, predicate):
    """Depth first: the first node of the tree for which predicate holds."""
    if predicate(node):
        return node
    for child in node.get("children", []):
        found = find(child, predicate)
        if found:
            return found
    return None


def all_nodes(node):
    """The node and every node below it."""
    yield node
    for child in node.get("children", []):
        yield from all_nodes(child)


class FocusWatcher:
    """atspi_probe.py watch, its focus events in a queue."""

    def __init__(self, env):
        self.process = subprocess.Popen([SYSTEM_PYTHON, str(PROBE), "watch"], env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)  # fmt: skip
        self.events = queue.Queue()
        ready = self.process.stdout.readline().strip()
        if ready != "ready":
            raise HarnessError(f"the AT-SPI watcher did not start ({ready!r})")
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.events.put(json.loads(line))

    def next(self, timeout=10.0):
        try:
            return self.events.get(timeout=timeout)
        except queue.Empty:
            raise HarnessError(f"no focus event within {timeout:g} s") from None

    def wait_for(self, predicate, timeout=10.0):
        """Skips events until one matches; returns the skipped ones and the match."""
        deadline = time.monotonic() + timeout
        skipped = []
        while True:
            event = self.next(max(0.1, deadline - time.monotonic()))
            if predicate(event):
                return skipped, event
            skipped.append(event)

    def stop(self):
        self.process.kill()
        self.process.wait()


class Accessibility(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The harness turns the bridge off for other tests; here it is the point.
        cls.session = AppEnvironmentBusSession(env={"NO_AT_BRIDGE": None}, screen_reader=True).__enter__()
        cls.addClassCleanup(cls.session.__exit__, None, None, None)
        cls.tree = cls.read_tree()

    @classmethod
    def read_tree(cls, timeout=30.0):
        """The app's tree once it has registered on the accessibility bus."""
        deadline = time.monotonic() + timeout
        while True:
            result = subprocess.run([SYSTEM_PYTHON, str(PROBE), "tree", str(cls.session.app.pid)],
                                    env=cls.session.env(), capture_output=True, text=True, timeout=60)  # fmt: skip
            tree = json.loads(result.stdout) if result.returncode == 0 and result.stdout else None
            if tree and find(tree, lambda n: n["role"] == "menu bar"):
                return tree
            if time.monotonic() >= deadline:
                raise HarnessError(f"the app is not on the accessibility bus: {result.stderr}")
            time.sleep(0.5)

    def test_with_a_screen_reader_on_the_page_runs_unconfined_and_one_line_says_so(self):
        s = self.session
        lines = [line for line in s.stderr_text().splitlines() if line.startswith("[ondrel] web pages run")]
        self.assertEqual(lines, [UNCONFINED])
        self.assertEqual([parent_pid(p) for p in s.web_processes()], [s.app.pid])

    def test_application_frame_and_web_view_have_names(self):
        self.assertEqual(self.tree["role"], "application")
        self.assertEqual(self.tree["name"], "Ondrel")
        frame = find(self.tree, lambda n: n["role"] == "frame")
        self.assertEqual(frame["name"], "Ondrel")
        web_view = find(self.tree, lambda n: n["name"] == WEB_VIEW_NAME)
        self.assertIsNotNone(web_view, "the web view widget is named")
        self.assertIsNotNone(find(web_view, lambda n: n["role"] == "document web"), "it holds the page")

    def test_menu_bar_exposes_named_korean_menus_and_items(self):
        bar = find(self.tree, lambda n: n["role"] == "menu bar")
        menus = [m for m in bar["children"] if m["role"] == "menu"]
        self.assertIn("파일", [m["name"] for m in menus])
        for menu in menus:
            with self.subTest(menu=menu["name"]):
                self.assertTrue(menu["name"])
                items = [i for i in menu["children"] if i["role"] != "separator"]
                self.assertTrue(items)
                self.assertTrue(all(i["name"] for i in items), items)

    def dialog_buttons(self, title, expected):
        """The push buttons of the app's dialog `title` once `expected` is among them."""
        buttons = []
        for _ in range(20):
            dialog = find(self.read_tree(), lambda n: n["role"] in ("dialog", "alert", "file chooser") and n["name"] == title)
            buttons = [] if dialog is None else [b["name"] for b in all_nodes(dialog) if b["role"] == "push button"]
            if expected in buttons:
                break
            time.sleep(0.3)
        return buttons

    def test_message_boxes_have_korean_buttons_and_return_answers_yes(self):
        s = self.session
        cases = [("ok", ["확인(O)"]), ("ok_cancel", ["취소(C)", "확인(O)"]), ("yes_no", ["아니요(N)", "예(Y)"])]
        for buttons, names in cases:
            with self.subTest(buttons=buttons):
                call = s.start_invoke("dialog:message", {"message": "계속할까요?", "title": "확인 요청", "buttons": buttons})
                dialog = s.wait_for_window(name="^확인 요청$")
                self.assertEqual(self.dialog_buttons("확인 요청", names[-1]), names)
                s.key("Return", window=dialog)
                self.assertIs(s.finish_invoke(call), True)

    def test_the_page_context_menu_reads_in_korean(self):
        # The session runs in the C locale, where the engine's own labels are English.
        s = self.session
        s.wait_for_dictionary_copy()
        s.navigate("/editor")
        s.eval_js("document.querySelector('#plain').focus(); return null;")
        s.type_text("wrold ")
        s.wait_js("return document.querySelector('#plain').value;", "wrold ")
        menu = s.right_click_element("#plain")
        self.addCleanup(s.wait_window_gone, menu)
        self.addCleanup(s.key, "Escape")
        deadline = time.monotonic() + 10
        while True:
            popup = find(self.read_tree(), lambda n: n["role"] == "menu" and find(n, lambda i: i["name"] == "world"))
            if popup or time.monotonic() > deadline:
                break
            time.sleep(0.3)
        self.assertIsNotNone(popup, "the context menu with the suggestion is on the bus")
        items = {i["name"]: i for i in popup["children"] if i["role"] != "separator"}
        labels = list(items)
        for label in ("맞춤법 무시", "사전에 추가", "잘라내기", "복사", "붙여넣기", "삭제", "모두 선택"):
            self.assertIn(label, labels)
        # Greyed out as the engine had them: nothing is selected.
        self.assertFalse(items["잘라내기"]["sensitive"])
        self.assertFalse(items["복사"]["sensitive"])
        self.assertTrue(items["모두 선택"]["sensitive"])
        suggestions = [label for label in labels if label.isascii()]
        self.assertEqual(suggestions[0], "world", labels)
        self.assertTrue(all(label.isalpha() for label in suggestions), labels)

    def test_focus_comes_back_to_the_named_web_view_after_a_menu_and_a_dialog(self):
        s = self.session
        watcher = FocusWatcher(s.env())
        self.addCleanup(watcher.stop)
        s.focus()
        s.eval_js(
            "const field = document.createElement('input');"
            "field.setAttribute('aria-label', '제목 입력');"
            "document.body.prepend(field); field.focus(); return null;"
        )
        watcher.wait_for(lambda e: e["name"] == "제목 입력" and e["role"] == "entry")

        s.key("F10")
        watcher.wait_for(lambda e: e["role"] == "menu" and e["name"] == "파일")
        s.key("Escape")
        skipped, back = watcher.wait_for(lambda e: e["role"] not in ("menu", "menu item"))
        self.assertEqual((back["role"], back["name"]), ("filler", WEB_VIEW_NAME), skipped)
        self.assertEqual(back["app"], "Ondrel")
        # The page kept its own focus: typing goes on into the field.
        self.assertTrue(s.eval_js("return document.activeElement.getAttribute('aria-label') === '제목 입력';"))

        # A dialog: closed, its parent takes the focus back (a window manager's part,
        # done here by hand), and the web view is announced again.
        call = s.start_invoke("open_local_file", {"filters": []})
        s.wait_for_window(name="^파일 열기$")
        # Its buttons are Korean too, though the session's locale is C.
        buttons = self.dialog_buttons("파일 열기", "열기(O)")
        self.assertIn("열기(O)", buttons)
        self.assertIn("취소(C)", buttons)
        s.cancel_dialog(title="^파일 열기$")
        self.assertIsNone(s.finish_invoke(call))
        s.focus()
        skipped, back = watcher.wait_for(lambda e: e["name"] == WEB_VIEW_NAME)
        self.assertEqual(back["role"], "filler")
        self.assertTrue(s.eval_js("return document.activeElement.getAttribute('aria-label') === '제목 입력';"))


if __name__ == "__main__":
    unittest.main()
