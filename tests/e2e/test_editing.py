"""The Edit menu on an editor that keeps its own history (the dev-suite's /editor): the
items chosen through the desktop's menu interface (org.gtk.Actions, as test_menu.py
does) and by clicking the bar, against the same keys pressed with xdotool. Uses port 3000."""

import json
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import test_menu  # noqa: E402  (its Bus reads and uses the exported menu)
from harness import SharedSessionTest  # noqa: E402

SETTLE = 0.8  # a declined key comes back ~2 ms later; this is ample


class EditorWithItsOwnHistory(SharedSessionTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.bus = test_menu.Bus(cls.session)

    def setUp(self):
        super().setUp()
        self.session.navigate("/editor")

    # --- the page ----------------------------------------------------------------

    def editor(self):
        return self.session.eval_js("return window.suiteEditor.text();")

    def log(self):
        return self.session.eval_js("return window.suiteEditor.log();")

    def plain(self):
        return self.session.eval_js("return document.getElementById('plain').value;")

    def type_into_editor(self, text):
        self.session.eval_js("window.suiteEditor.focusEnd(); return null;")
        self.session.type_text(text)
        self.session.wait_js(f"return window.suiteEditor.text() === {json.dumps(text)};")

    def type_into_plain(self, text):
        """Typed into the textarea, so the engine's own undo history is not empty."""
        self.session.eval_js("document.getElementById('plain').focus(); return null;")
        self.session.type_text(text)
        self.session.wait_js(f"return document.getElementById('plain').value === {json.dumps(text)};")

    def click(self, selector, button=1):
        """Clicks the middle of an element as a person would (the page sits under the bar)."""
        s = self.session
        x, y, inner_height = s.eval_js(
            f"const r = document.querySelector({json.dumps(selector)}).getBoundingClientRect();"
            "return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2), innerHeight];"
        )
        bar = s.window_geometry().height - inner_height
        s.xdotool("mousemove", "--window", s.window_id(), x, bar + y, "click", button)

    def expect(self, text, log, message):
        self.session.wait_js(f"return window.suiteEditor.text() === {json.dumps(text)};")
        time.sleep(SETTLE)  # a second step would come within this
        self.assertEqual((self.editor(), self.log()), (text, log), message)

    # --- tests -------------------------------------------------------------------

    def test_menu_items_step_the_editors_own_history_once(self):
        self.type_into_plain("abc")
        self.type_into_editor("xyz")
        typed = ["edit"] * 3
        self.bus.choose("실행 취소")
        self.expect("xy", typed + ["undo"], "one 실행 취소 is one step back")
        self.bus.choose("실행 취소")
        self.expect("x", typed + ["undo"] * 2, "one 실행 취소 is one step back")
        self.bus.choose("다시 실행")
        self.expect("xy", typed + ["undo"] * 2 + ["redo"], "one 다시 실행 is one step forward")
        # The page took each key: the engine's history (the textarea's typing) is untouched.
        self.assertEqual(self.plain(), "abc")

    def test_keys_and_menu_mixed_step_once_each(self):
        s = self.session
        self.type_into_plain("abc")
        self.type_into_editor("xyz")
        typed = ["edit"] * 3
        s.key("ctrl+z")
        self.expect("xy", typed + ["undo"], "Ctrl+Z is one step back")
        self.bus.choose("다시 실행")
        self.expect("xyz", typed + ["undo", "redo"], "다시 실행 after Ctrl+Z is one step forward")
        s.key("ctrl+z", "ctrl+shift+z")
        self.expect("xyz", typed + ["undo", "redo", "undo", "redo"], "each key is one step")
        self.assertEqual(self.plain(), "abc")

    def test_a_plain_field_keeps_the_engines_history(self):
        # The page declines the keys, so the engine undoes and redoes the field's typing.
        self.type_into_plain("abc")
        for label, expected in (("실행 취소", ""), ("다시 실행", "abc"), ("실행 취소", "")):
            self.bus.choose(label)
            self.session.wait_js("return document.getElementById('plain').value;", expected)

    def test_clicking_undo_in_the_bar(self):
        s = self.session
        self.type_into_editor("xyz")
        main = s.window_id()
        s.xdotool("mousemove", "--window", main, 20, 12, "click", 1)  # "파일", left end
        s.wait_for_window(pid=s.app.pid, exclude=(main,), timeout=5)
        s.xdotool("key", "Right", "Down", "Return")  # 편집, then its first item: 실행 취소
        self.expect("xy", ["edit"] * 3 + ["undo"], "실행 취소 from the bar is one step back")

    def test_nothing_changes_with_the_focus_outside_any_editable_element(self):
        s = self.session
        self.type_into_plain("abc")
        self.type_into_editor("xyz")
        self.click("#blank")
        s.wait_js("return document.activeElement === document.body;")
        before = self.log()
        for label in ("실행 취소", "다시 실행"):
            self.bus.choose(label)
        s.key("ctrl+z", "ctrl+shift+z", "ctrl+z")
        time.sleep(SETTLE)
        self.assertEqual((self.plain(), self.editor(), self.log()), ("abc", "xyz", before))

    def test_clipboard_items_and_keys_reach_the_editor(self):
        s = self.session
        menu = {
            "all": lambda: self.bus.choose("모두 선택"),
            "copy": lambda: self.bus.choose("복사"),
            "cut": lambda: self.bus.choose("잘라내기"),
            "paste": lambda: self.bus.choose("붙여넣기"),
        }
        keys = {
            "all": lambda: s.key("ctrl+a"),
            "copy": lambda: s.key("ctrl+c"),
            "cut": lambda: s.key("ctrl+x"),
            "paste": lambda: s.key("ctrl+v"),
        }
        for name, way in (("menu", menu), ("keys", keys)):
            with self.subTest(way=name):
                s.navigate("/editor")
                self.type_into_editor("hello")
                way["all"]()
                s.wait_js("return getSelection().toString() === 'hello';")
                way["cut"]()
                self.expect("", ["edit"] * 6, "cut: the editor's own deletion")
                way["paste"]()
                self.expect("hello", ["edit"] * 7, "paste: the editor's own insertion")
                way["paste"]()
                self.expect("hellohello", ["edit"] * 8, "paste again at the caret")
                way["all"]()
                s.wait_js("return getSelection().toString() === 'hellohello';")
                way["copy"]()
                s.eval_js("document.getElementById('plain').focus(); return null;")
                way["paste"]()
                s.wait_js("return document.getElementById('plain').value === 'hellohello';")
                self.assertEqual(self.editor(), "hellohello")


if __name__ == "__main__":
    import unittest

    unittest.main()
