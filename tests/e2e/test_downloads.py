"""Downloads in the real app: each asks where to save in the save dialog (driven as a
person would, with xdotool), replaces the chosen file only when it arrived whole, and
never touches a file the user did not choose. Uses port 3000."""

import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "dev-suite"))
from dev_suite import blob_bytes  # noqa: E402
from harness import Session, SharedSessionTest  # noqa: E402

SAVE_TITLE = "^파일 저장$"
NOTICE_TITLE = "^다운로드$"


class Downloads(SharedSessionTest):
    def setUp(self):
        s = self.session
        self.dir = s.tmp / f"chosen-{self._testMethodName}"
        self.dir.mkdir()
        self.home = s.tmp / "home"
        self.downloads = self.home / "Downloads"
        self.downloads.mkdir(parents=True, exist_ok=True)
        self.home_before = self.user_files()
        s.suite.downloads_gate.clear()
        super().setUp()

    def user_files(self):
        """Every file in the home folder outside the hidden data folders of the app and
        the desktop, with its content: where a silent download would land."""
        return {
            str(p.relative_to(self.home)): p.read_bytes()
            for p in self.home.rglob("*")
            if p.is_file() and not p.relative_to(self.home).parts[0].startswith(".")
        }

    def start_download(self, path, download_name=None):
        """Clicks a link to `path` in the page (with a download attribute if given)."""
        attribute = "" if download_name is None else f"a.download = {download_name!r};"
        self.session.eval_js(
            f"const a = document.createElement('a'); a.href = {path!r}; {attribute}"
            "document.body.appendChild(a); a.click(); a.remove(); return true;"
        )

    def wait_saved(self, target, timeout=20.0):
        line = f"[ondrel] download: {target}\n"
        deadline = time.monotonic() + timeout
        while line not in self.new_log():
            if time.monotonic() > deadline:
                self.fail(f"no {line!r} in {self.new_log()!r}")
            time.sleep(0.05)

    def keep_proposed_name(self, dialog, folder, confirm_overwrite=False):
        """Puts `folder` before the name the dialog proposes and saves: the file then
        has that name only if the dialog proposed it."""
        s = self.session
        time.sleep(0.2)  # the name field takes the focus once the dialog is shown
        s.key("Home", window=dialog)
        s.type_text(f"{folder}/", window=dialog)
        confirm = s._accept(dialog, 15.0, expect_window=confirm_overwrite)
        if confirm_overwrite:
            time.sleep(0.8)  # the question ignores a key that comes before it is ready
            s.key("Return", window=confirm)
            s.wait_window_gone(dialog)

    def test_a_chosen_file_is_replaced_whole_after_asking(self):
        s = self.session
        target = self.dir / "budget.xlsx"
        target.write_bytes(b"last year's budget")
        self.start_download("/download?name=budget.xlsx&bytes=300001")
        self.keep_proposed_name(s.wait_dialog(SAVE_TITLE), self.dir, confirm_overwrite=True)
        self.wait_saved(target)
        self.assertEqual(target.read_bytes(), blob_bytes(300001))
        self.assertEqual([p.name for p in self.dir.iterdir()], ["budget.xlsx"])
        self.assertEqual(self.user_files(), self.home_before)

    def test_a_new_name_leaves_the_same_named_file_in_the_download_folder_alone(self):
        s = self.session
        mine = self.downloads / "report.txt"
        mine.write_bytes(b"my own report")
        self.home_before = self.user_files()
        target = self.dir / "report from the suite.txt"
        self.start_download("/download?name=report.txt&bytes=5000")
        s.save_as(target, title=SAVE_TITLE)
        self.wait_saved(target)
        self.assertEqual(target.read_bytes(), blob_bytes(5000))
        self.assertEqual(self.user_files(), self.home_before)
        self.assertEqual(mine.read_bytes(), b"my own report")

    def test_downloads_at_once_each_ask_wherever_they_come_from(self):
        s = self.session
        attachment, exported = self.dir / "attachment.bin", self.dir / "export.txt"
        self.start_download("/download?name=attachment.bin&bytes=70000")
        first = s.wait_dialog(SAVE_TITLE)
        # A page's own export: a blob URL with a download name.
        s.eval_js(
            "const url = URL.createObjectURL(new Blob(['내보낸 문서'], {type: 'text/plain'}));"
            "const a = document.createElement('a'); a.href = url; a.download = 'export.txt';"
            "document.body.appendChild(a); a.click(); a.remove(); return true;"
        )
        second = s.wait_for_window(SAVE_TITLE, pid=s.app.pid, exclude=(s.window_id(), first))

        self.keep_proposed_name(second, self.dir)
        self.wait_saved(exported)
        self.assertTrue(s.window_visible(first))
        self.keep_proposed_name(first, self.dir)
        self.wait_saved(attachment)
        self.assertEqual(exported.read_text(encoding="utf-8"), "내보낸 문서")
        self.assertEqual(attachment.read_bytes(), blob_bytes(70000))
        self.assertEqual(sorted(p.name for p in self.dir.iterdir()), ["attachment.bin", "export.txt"])

    def test_a_cancelled_download_writes_nothing(self):
        s = self.session
        self.start_download("/download?name=cancelled.bin&bytes=100000")
        s.cancel_dialog(title=SAVE_TITLE)
        # The next download is answered normally, so the cancelled one has ended by then.
        target = self.dir / "after.bin"
        self.start_download("/download?name=after.bin&bytes=10")
        s.save_as(target, title=SAVE_TITLE)
        self.wait_saved(target)
        self.assertEqual([p.name for p in self.dir.iterdir()], ["after.bin"])
        self.assertEqual(self.user_files(), self.home_before)
        self.assertNotIn("cancelled.bin", self.new_log())
        self.assertEqual(s.visible_windows(pid=s.app.pid), [s.window_id()])

    def test_a_download_that_breaks_off_keeps_the_old_file_and_says_so(self):
        s = self.session
        target = self.dir / "keep.txt"
        target.write_bytes(b"the old file")
        self.start_download("/download/broken?name=keep.txt&bytes=400000&sent=100000&hold=60")
        s.save_as(target, title=SAVE_TITLE, confirm_overwrite=True)
        time.sleep(0.5)  # the engine writes what it has into the temporary file
        s.suite.break_downloads()
        notice = s.wait_for_window(NOTICE_TITLE, pid=s.app.pid, timeout=20.0)
        self.assertIn("[ondrel] download failed: keep.txt: ", self.new_log())
        self.assertEqual(target.read_bytes(), b"the old file")
        self.assertEqual([p.name for p in self.dir.iterdir()], ["keep.txt"])
        self.assertEqual(self.user_files(), self.home_before)
        s.key("Return", window=notice)
        s.wait_window_gone(notice)


class QuitDuringDownload(unittest.TestCase):
    def test_quitting_during_a_download_leaves_nothing_beside_the_chosen_file(self):
        with Session() as s:
            folder = s.tmp / "chosen"
            folder.mkdir()
            target = folder / "keep.txt"
            target.write_bytes(b"the old file")
            s.eval_js(
                "const a = document.createElement('a');"
                "a.href = '/download/broken?name=keep.txt&bytes=400000&sent=100000&hold=60';"
                "document.body.appendChild(a); a.click(); a.remove(); return true;"
            )
            s.save_as(target, title=SAVE_TITLE, confirm_overwrite=True)
            deadline = time.monotonic() + 10
            while len(list(folder.iterdir())) < 2:  # the engine writes beside the target
                self.assertLess(time.monotonic(), deadline, "no temporary file appeared")
                time.sleep(0.05)
            s.key("ctrl+q")
            self.assertEqual(s.wait_exit(10), 0)
            self.assertEqual([p.name for p in folder.iterdir()], ["keep.txt"])
            self.assertEqual(target.read_bytes(), b"the old file")


if __name__ == "__main__":
    unittest.main()
