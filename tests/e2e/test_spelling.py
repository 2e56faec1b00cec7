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
        # The checker is off until the first key press, so the first case also
        # shows that the word whose first key turns it on is checked.
        s.wait_for_dictionary_copy()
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
                menu = s.right_click_element(selector)
                time.sleep(0.3)  # the menu takes keys once it is shown
                s.xdotool("key", "Down", "Return")
                s.wait_window_gone(menu)
                s.wait_js(value, right + " ")
                time.sleep(0.3)
                self.assertEqual(s.eval_js(value), right + " ")


if __name__ == "__main__":
    import unittest

    unittest.main()
