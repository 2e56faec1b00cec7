"""The file commands in the real app: open, save and read through the page bridge,
with the GTK file dialogs driven as a person would (xdotool). Uses port 3000."""

import base64
import hashlib
import json
import os
import stat
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import PageError, Session, SharedSessionTest  # noqa: E402

OPEN_TITLE = "^파일 열기$"
SAVE_TITLE = "^파일 저장$"


def b64(data):
    return base64.b64encode(data).decode("ascii")


class FileCommands(SharedSessionTest):
    def setUp(self):
        self.dir = self.session.tmp / f"files-{self._testMethodName}"
        self.dir.mkdir()
        super().setUp()

    def save_in(self, dialog, path, confirm_overwrite=False):
        """Types `path` into this save dialog and presses Return; with confirm_overwrite
        waits for the replace question and answers it with Return.

        Return is pressed again only when, after a long wait, the dialog neither closed
        nor asked: a dialog still loading its folder can drop the first one, and a slow
        question must not be answered by a second Return meant for the dialog.
        """
        s = self.session
        time.sleep(0.2)  # the name field takes the focus once the dialog is shown
        s.key("ctrl+a", window=dialog)
        s.type_text(str(path), window=dialog)
        time.sleep(0.3)
        for attempt in range(2):
            s.key("Return", window=dialog)
            deadline = time.monotonic() + 10.0
            while time.monotonic() < deadline:
                if confirm_overwrite:
                    others = s.visible_windows(None, s.app.pid)
                    question = [w for w in others if w not in (s.window_id(), dialog)]
                    if question:
                        time.sleep(0.8)  # the question ignores a key that comes too early
                        s.key("Return", window=question[0])
                        s.wait_window_gone(dialog)
                        return
                if not s.window_visible(dialog):
                    self.assertFalse(confirm_overwrite, "the dialog closed without asking")
                    return
                time.sleep(0.05)
        self.fail(f"save dialog {dialog} neither closed nor asked")

    def test_open_reads_the_chosen_file(self):
        s = self.session
        content = bytes(range(256)) * 3 + b"end"
        # An ASCII name: xdotool's Hangul does not reach GTK's location entry intact
        # (non-ASCII names are covered by read_local_file below and the unit tests).
        chosen = self.dir / "report 1.HWP"
        chosen.write_bytes(content)
        call = s.start_invoke("open_local_file", {"filters": ["hwp", "hwpx"]})
        s.choose_file(chosen, title=OPEN_TITLE)
        self.assertEqual(
            s.finish_invoke(call), {"name": "report 1.HWP", "size": len(content), "base64": b64(content)}
        )
        self.assertEqual(self.new_log(), f"[ondrel] open_local_file: {chosen}\n")

    def test_cancelled_dialogs_answer_null_and_log_nothing(self):
        s = self.session
        call = s.start_invoke("open_local_file", {"filters": []})
        s.cancel_dialog(title=OPEN_TITLE)
        self.assertIsNone(s.finish_invoke(call))

        call = s.start_invoke("save_local_file", {"base64Data": "not base64!", "suggestedName": "x.txt"})
        s.cancel_dialog(title=SAVE_TITLE)
        self.assertIsNone(s.finish_invoke(call))
        self.assertEqual(self.new_log(), "")
        self.assertEqual(list(self.dir.iterdir()), [])

    def test_save_writes_a_new_file_then_replaces_it(self):
        s = self.session
        target = self.dir / "new doc.txt"  # typed: xdotool cannot type Hangul reliably
        call = s.start_invoke("save_local_file", {"base64Data": b64(b"first"), "suggestedName": "새 문서.txt"})
        self.save_in(s.wait_dialog(SAVE_TITLE), target)
        self.assertEqual(s.finish_invoke(call), str(target))
        self.assertEqual(target.read_bytes(), b"first")

        # Over an existing file: the dialog asks first, the mode stays, nothing is left beside it.
        target.chmod(0o640)
        call = s.start_invoke("save_local_file", {"base64Data": b64(b"second"), "suggestedName": "x"})
        self.save_in(s.wait_dialog(SAVE_TITLE), target, confirm_overwrite=True)
        self.assertEqual(s.finish_invoke(call), str(target))
        self.assertEqual(target.read_bytes(), b"second")
        self.assertEqual(stat.S_IMODE(target.stat().st_mode), 0o640)
        self.assertEqual([p.name for p in self.dir.iterdir()], [target.name])
        self.assertEqual(self.new_log(), f"[ondrel] save_local_file: {target}\n" * 2)

    def test_save_with_bad_data_fails_after_the_dialog_and_touches_nothing(self):
        s = self.session
        target = self.dir / "keep.txt"
        target.write_bytes(b"keep me")
        # As command-line encoders write it: the padding, then a line feed.
        call = s.start_invoke("save_local_file", {"base64Data": "aGVsbG8=\n", "suggestedName": "keep.txt"})
        self.save_in(s.wait_dialog(SAVE_TITLE), target, confirm_overwrite=True)
        with self.assertRaises(PageError) as caught:
            s.finish_invoke(call)
        self.assertEqual(caught.exception.value, "데이터를 해독할 수 없습니다: Invalid symbol 10, offset 8.")
        self.assertEqual(target.read_bytes(), b"keep me")
        self.assertEqual(self.new_log(), "")

    def test_two_saves_in_flight_answer_in_the_order_they_finish(self):
        s = self.session
        first_path, second_path = self.dir / "first.txt", self.dir / "second.txt"
        first = s.start_invoke("save_local_file", {"base64Data": b64(b"1"), "suggestedName": "first.txt"})
        first_dialog = s.wait_dialog(SAVE_TITLE)
        second = s.start_invoke("save_local_file", {"base64Data": b64(b"2"), "suggestedName": "second.txt"})
        second_dialog = s.wait_for_window(SAVE_TITLE, pid=s.app.pid, exclude=(s.window_id(), first_dialog))

        # The UI thread is free while both dialogs wait: an inline command answers at once.
        self.assertIsNone(s.invoke("take_pending_file"))

        self.save_in(second_dialog, second_path)
        self.assertEqual(s.finish_invoke(second), str(second_path))
        self.assertFalse(first_path.exists())
        still_open = (
            f"return await Promise.race([window['{first[0]}'].then(() => 'answered'),"
            " new Promise((r) => setTimeout(() => r('pending'), 200))]);"
        )
        self.assertEqual(s.eval_js(still_open), "pending")

        self.save_in(first_dialog, first_path)
        self.assertEqual(s.finish_invoke(first), str(first_path))
        self.assertEqual((first_path.read_bytes(), second_path.read_bytes()), (b"1", b"2"))

    def test_read_local_file(self):
        s = self.session
        path = self.dir / "읽기.bin"
        path.write_bytes(b"\x00\xffabc")
        self.assertEqual(
            s.invoke("read_local_file", {"path": str(path)}),
            {"name": "읽기.bin", "size": 5, "base64": b64(b"\x00\xffabc")},
        )
        with self.assertRaises(PageError) as caught:
            s.invoke("read_local_file", {"path": str(self.dir)})
        self.assertEqual(caught.exception.value, "파일이 아닙니다.")
        self.assertEqual(
            self.new_log(), f"[ondrel] read_local_file: {path}\n[ondrel] read_local_file: {self.dir}\n"
        )

    def test_read_local_file_takes_50_mib_and_refuses_one_byte_more(self):
        s = self.session
        limit = 52_428_800
        at_limit, over = self.dir / "한도 50MB.bin", self.dir / "over.bin"
        for path, size in ((at_limit, limit), (over, limit + 1)):
            with open(path, "wb") as f:
                f.write(b"\xfb\xff\x00head")
                f.seek(size - 3)
                f.write(b"end")
        encoded = base64.b64encode(at_limit.read_bytes())
        got = s.eval_js(
            """
            const f = await window.__ONDREL__.invoke('read_local_file', {path: %s});
            const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', new TextEncoder().encode(f.base64)));
            return [f.name, f.size, f.base64.length, Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('')];
            """ % json.dumps(str(at_limit)),
            timeout=120,
        )
        self.assertEqual(got, [at_limit.name, limit, len(encoded), hashlib.sha256(encoded).hexdigest()])
        with self.assertRaises(PageError) as caught:
            s.invoke("read_local_file", {"path": str(over)})
        self.assertEqual(caught.exception.value, "파일이 너무 큽니다. 최대 50MB까지 열 수 있습니다.")
        self.assertEqual(
            self.new_log(), f"[ondrel] read_local_file: {at_limit}\n[ondrel] read_local_file: {over}\n"
        )

    def test_large_reads_in_flight_together_arrive_whole(self):
        # Answers over a megabyte reach the page in slices; two of them, taken at
        # once, must not mix, and every byte must arrive.
        s = self.session
        sizes = {
            "큰 파일 😀.bin": 3 * 1024 * 1024 + 7,
            "other.bin": 5 * 1024 * 1024 + 1,
            # a name the page's helper might take for where the Base64 text goes
            "ondrel-bridge:long-string": 2 * 1024 * 1024,
        }
        expected = {}
        for name, size in sizes.items():
            data = os.urandom(size)
            (self.dir / name).write_bytes(data)
            expected[name] = [name, size, hashlib.sha256(data).hexdigest()]
        paths = [str(self.dir / name) for name in sizes]
        got = s.eval_js(
            """
            const hex = async (b64) => {
              const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
              const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
              return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
            };
            const files = await Promise.all(%s.map(
              (path) => window.__ONDREL__.invoke('read_local_file', {path})));
            return await Promise.all(files.map(async (f) => [f.name, f.size, await hex(f.base64)]));
            """ % json.dumps(paths),
            timeout=60,
        )
        self.assertEqual(got, list(expected.values()))
        # The bridge is free again for ordinary calls.
        self.assertIsNone(s.invoke("take_pending_file"))


class DialogWithoutPortal(unittest.TestCase):
    def test_a_dialog_that_cannot_be_shown_is_an_error_not_a_wait(self):
        # GTK is told to use the desktop portal, which the private session bus lacks.
        with Session(env={"GTK_USE_PORTAL": "1"}) as s:
            started = time.monotonic()
            with self.assertRaises(PageError) as caught:
                s.invoke("open_local_file", {"filters": []}, timeout=15.0)
            self.assertLess(time.monotonic() - started, 12.0)
            self.assertTrue(caught.exception.value.startswith("파일 대화 상자를 열 수 없습니다: "))
            self.assertEqual(s.visible_windows(pid=s.app.pid), [s.window_id()])


if __name__ == "__main__":
    unittest.main()
