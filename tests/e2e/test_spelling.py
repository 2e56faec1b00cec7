"""Spell checking in the real app, as a browser gives it: a misspelled Korean or English
word typed into a field and corrected through the first suggestion of the context menu;
a correct word, or a field with spellcheck="false", offers none. Uses port 3000."""

import json
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import SharedSessionTest  # noqa: E402


class SpellingSuggestions(SharedSessionTest):
    def right_click_first_word(self, selector):
        """Right-clicks a field's first word, as a person would; returns the menu's window."""
        s = self.session
        x, y, inner_height = s.eval_js(
            f"const r = document.querySelector({json.dumps(selector)}).getBoundingClientRect();"
            "return [Math.round(r.left + 12), Math.round(r.top + 10), innerHeight];"
        )
        bar = s.window_geometry().height - inner_height
        main = s.window_id()
        s.xdotool("mousemove", "--window", main, x, bar + y, "click", 3)
        return s.wait_for_window(pid=s.app.pid, exclude=(main,), timeout=5)

    def test_first_suggestion_of_the_context_menu_corrects_the_word(self):
        s = self.session
        cases = [
            ("#plain", "안녕하세여", "안녕하세요"),
            ("#plain", "wrold", "world"),
            ("#editor", "했읍니다", "했습니다"),
            ("#editor", "wrold", "world"),
            # Latin letters with a Korean ending are a word, as in Korean text.
            ("#plain", "PDF를", "PDF를"),
            # No suggestions there: the first item is 붙여넣기 with nothing to paste.
            ("#unchecked", "안녕하세여", "안녕하세여"),
        ]
        for selector, wrong, right in cases:
            with self.subTest(field=selector, word=wrong):
                s.navigate("/editor")  # empty fields: the word typed is the first
                s.eval_js(f"document.querySelector({json.dumps(selector)}).focus(); return null;")
                s.type_text(wrong + " ")
                value = (
                    "return window.suiteEditor.text();"
                    if selector == "#editor"
                    else f"return document.querySelector({json.dumps(selector)}).value;"
                )
                s.wait_js(value, wrong + " ")
                menu = self.right_click_first_word(selector)
                time.sleep(0.3)  # the menu takes keys once it is shown
                s.xdotool("key", "Down", "Return")
                s.wait_window_gone(menu)
                s.wait_js(value, right + " ")
                time.sleep(0.3)
                self.assertEqual(s.eval_js(value), right + " ")


if __name__ == "__main__":
    import unittest

    unittest.main()
