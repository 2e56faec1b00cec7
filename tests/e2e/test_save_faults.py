"""Faults during a save in the real app, with the save dialog driven as a person would:
a small file system that fills up mid-write, a file-size limit on the app, and SIGKILL of
the app at several moments of a 50 MiB save. The existing document must come out
byte-identical or completely replaced, never partial, with no temporary file left (the
new file has no name until it replaces the old one). Prints its figures (docs/reliability.md keeps the last ones).
Also what a save keeps of the file it writes: a bind-mounted file and a hard-linked one
are written where they are (a write there that fails midway puts the old bytes back),
and extended attributes and the ACL stay.
A folder without write permission is covered by tests/unit/commands_save_test.cpp (root
is never refused). Uses port 3000; mounts a tmpfs in a mount namespace of its own.
"""

import base64
import ctypes
import hashlib
import json
import os
import random
import resource
import signal
import subprocess
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import SharedSessionTest  # noqa: E402

SAVE_TITLE = "^파일 저장$"
MIB = 1024 * 1024
BIG = 50 * MIB
CLONE_NEWNS = 0x00020000

# Puts the Base64 text of the document to save in the page: its first block, a block
# repeated, and the rest (content() repeats every 768 bytes after the first block).
MAKE_DATA = r"""
const [first, block, count, rest] = %s;
window.__data = first + block.repeat(count) + rest;
return window.__data.length;
"""

START_SAVE = r"""
window.__save = window.__ONDREL__.invoke('save_local_file', {base64Data: window.__data, suggestedName: %s})
  .then((value) => ({ok: true, value}), (error) => ({ok: false, error: String(error)}));
window.__data = null;
return null;
"""


def content(size, header):
    """`size` bytes of i & 255, the first ones replaced by `header`."""
    pattern = bytes(range(256)) * (size // 256 + 1)
    return bytes(header) + pattern[len(header) : size]


def content_base64_parts(size, header):
    """content(size, header) as Base64 in parts: first block, repeated block, count, rest."""
    step = 768  # a whole number of pattern periods and of Base64 groups
    data = content(size, header)
    whole = size // step
    text = lambda b: base64.b64encode(b).decode("ascii")  # noqa: E731
    return [text(data[:step]), text(data[step : 2 * step]), whole - 1, text(data[whole * step :])]


def digest(data):
    return hashlib.sha256(data).hexdigest()


def file_digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        while chunk := f.read(4 * MIB):
            h.update(chunk)
    return h.hexdigest()


def new_file_size(pid, folder, target):
    """Size of the file the app is writing in folder (named or not), or None."""
    fds = Path(f"/proc/{pid}/fd")
    try:
        entries = list(fds.iterdir())
    except FileNotFoundError:
        return None
    for fd in entries:
        try:
            link = os.readlink(fd)
            if link.startswith(f"{folder}/") and link != str(target):
                return os.stat(fd).st_size
        except OSError:
            continue
    return None


def private_mounts():
    """Takes a mount namespace of its own (before any thread exists), so a tmpfs mounted
    here is seen by the app started later and vanishes with the test's processes."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(CLONE_NEWNS) != 0:
        return False
    return subprocess.run(["mount", "--make-rprivate", "/"], capture_output=True).returncode == 0


class SaveFaults(SharedSessionTest):
    @classmethod
    def setUpClass(cls):
        cls.can_mount = private_mounts()
        super().setUpClass()
        cls.figures = {"faults": 0, "damaged": 0, "temp_left": 0}

    @classmethod
    def tearDownClass(cls):
        if getattr(cls, "mounted", None):
            subprocess.run(["umount", "-l", str(cls.mounted)], capture_output=True)
        f = cls.figures
        print(
            f"\n[figures] save faults: faults injected={f['faults']} files damaged={f['damaged']} "
            f"temporary files left={f['temp_left']}",
            flush=True,
        )

    def save(self, target, size, header):
        """Puts the data in the page, starts the save and answers the dialog with target."""
        s = self.session
        parts = json.dumps(content_base64_parts(size, header))
        self.assertEqual(s.eval_js(MAKE_DATA % parts, timeout=60), (size + 2) // 3 * 4)
        s.eval_js(START_SAVE % '"doc.bin"', timeout=60)
        s.save_as(target, title=SAVE_TITLE, confirm_overwrite=target.exists(), timeout=60)

    def answer(self, timeout=120):
        return self.session.eval_js("return await window.__save;", timeout=timeout)

    def check_failed_save_left_everything(self, folder, target, old, outcome, message, others=()):
        """others: further names of the file (hard links), which must show the old bytes too."""
        self.figures["faults"] += 1
        self.assertEqual(outcome, {"ok": False, "error": message})
        damaged = any(p.read_bytes() != old for p in (target, *others))
        self.figures["damaged"] += damaged
        self.assertFalse(damaged, "the existing file was changed")
        kept = {target.name, *(p.name for p in others)}
        left = [p.name for p in folder.iterdir() if p.name not in kept]
        self.figures["temp_left"] += len(left)
        self.assertEqual(left, [])
        self.assertEqual(self.new_log().count("[ondrel] save_local_file:"), 0)

    def test_a_file_system_that_fills_up_mid_write(self):
        if not self.can_mount:
            self.skipTest("no mount namespace here; the file-size limit case covers a failing write")
        folder = self.session.tmp / "small"
        folder.mkdir()
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=2m", "tmpfs", str(folder)], check=True)
        type(self).mounted = folder
        target = folder / "doc.bin"
        old = os.urandom(512 * 1024)
        target.write_bytes(old)

        self.save(target, 3 * MIB, b"fill-up!")
        self.check_failed_save_left_everything(
            folder, target, old, self.answer(),
            "파일을 저장할 수 없습니다: No space left on device (os error 28)",
        )

    def test_a_file_size_limit_on_the_app(self):
        s = self.session
        folder = s.tmp / "limited"
        folder.mkdir()
        target = folder / "doc.bin"
        old = os.urandom(512 * 1024)
        target.write_bytes(old)
        previous = resource.prlimit(s.app.pid, resource.RLIMIT_FSIZE)
        # The soft limit only: raising it again needs no privilege.
        resource.prlimit(s.app.pid, resource.RLIMIT_FSIZE, (MIB, previous[1]))
        try:
            self.save(target, 3 * MIB, b"fsizelim")
            outcome = self.answer()
        finally:
            resource.prlimit(s.app.pid, resource.RLIMIT_FSIZE, previous)
        self.check_failed_save_left_everything(
            folder, target, old, outcome, "파일을 저장할 수 없습니다: File too large (os error 27)"
        )

    def saved(self, target, size, header):
        """Saves content(size, header) over target and checks the answer."""
        self.save(target, size, header)
        self.assertEqual(self.answer(), {"ok": True, "value": str(target)})
        return content(size, header)

    def test_a_bind_mounted_file_is_written_where_it_is(self):
        if not self.can_mount:
            self.skipTest("no mount namespace here")
        folder = self.session.tmp / "bound"
        folder.mkdir()
        source, target = folder / "source.bin", folder / "doc.bin"
        source.write_bytes(os.urandom(64 * 1024))
        target.touch()
        subprocess.run(["mount", "--bind", str(source), str(target)], check=True)
        self.addCleanup(subprocess.run, ["umount", "-l", str(target)], capture_output=True)
        inode = target.stat().st_ino

        new = self.saved(target, 200 * 1024, b"bound!!!")
        self.assertEqual(source.read_bytes(), new)
        self.assertEqual(target.stat().st_ino, inode)
        self.assertEqual(sorted(p.name for p in folder.iterdir()), ["doc.bin", "source.bin"])

    def test_every_name_of_a_hard_linked_file_shows_the_new_bytes(self):
        folder = self.session.tmp / "linked"
        folder.mkdir()
        target, other = folder / "doc.bin", folder / "same document.bin"
        target.write_bytes(os.urandom(64 * 1024))
        os.link(target, other)
        inode = target.stat().st_ino

        new = self.saved(target, 100 * 1024, b"linked!!")
        self.assertEqual(other.read_bytes(), new)
        self.assertEqual((target.stat().st_ino, target.stat().st_nlink), (inode, 2))
        self.assertEqual(sorted(p.name for p in folder.iterdir()), ["doc.bin", "same document.bin"])

    def test_extended_attributes_and_the_acl_stay(self):
        folder = self.session.tmp / "attributes"
        folder.mkdir()
        target = folder / "doc.bin"
        target.write_bytes(os.urandom(4096))
        os.chmod(target, 0o640)
        os.setxattr(target, "user.origin", "스캐너".encode())
        subprocess.run(["setfacl", "-m", "u:nobody:r", str(target)], check=True)
        acl = subprocess.run(["getfacl", "-c", str(target)], capture_output=True, text=True, check=True).stdout
        self.assertIn("user:nobody:r--", acl)

        self.saved(target, 8192, b"attrs!!!")
        self.assertEqual(os.getxattr(target, "user.origin"), "스캐너".encode())
        after = subprocess.run(["getfacl", "-c", str(target)], capture_output=True, text=True, check=True).stdout
        self.assertEqual(after, acl)
        self.assertEqual(sorted(p.name for p in folder.iterdir()), ["doc.bin"])

    def test_a_write_in_place_that_fails_midway_puts_the_old_bytes_back(self):
        s = self.session
        folder = s.tmp / "linked-limited"
        folder.mkdir()
        target, other = folder / "doc.bin", folder / "link.bin"
        old = os.urandom(512 * 1024)
        target.write_bytes(old)
        os.link(target, other)
        previous = resource.prlimit(s.app.pid, resource.RLIMIT_FSIZE)
        # The copy of the old 512 KiB fits under the limit; the new 3 MiB do not.
        resource.prlimit(s.app.pid, resource.RLIMIT_FSIZE, (MIB, previous[1]))
        try:
            self.save(target, 3 * MIB, b"in-place")
            outcome = self.answer()
        finally:
            resource.prlimit(s.app.pid, resource.RLIMIT_FSIZE, previous)
        self.check_failed_save_left_everything(
            folder, target, old, outcome, "파일을 저장할 수 없습니다: File too large (os error 27)",
            others=(other,),
        )

    def test_sigkill_during_a_50_mib_save_never_leaves_a_partial_file(self):
        s = self.session
        folder = s.tmp / "killed"
        folder.mkdir()
        target = folder / "doc.bin"
        rng = random.Random()
        # Moments to kill at: a random delay after the dialog closes (the data is
        # decoded, then written), half-way through writing the new bytes, and once all
        # are written (flush and rename).
        moments = [("random", rng.uniform(0.0, 2.0)), ("half written", BIG // 2), ("all written", BIG)]
        outcomes = []
        for round_no, (moment, at) in enumerate(moments):
            with self.subTest(moment):
                old = os.urandom(MIB)
                target.write_bytes(old)
                for stray in folder.iterdir():
                    if stray != target:
                        stray.unlink()
                header = f"round {round_no}".encode()[:8].ljust(8, b".")
                new = digest(content(BIG, header))

                self.save(target, BIG, header)
                reached = self.kill_when(folder, target, moment, at)
                result = file_digest(target)
                state = "replaced" if result == new else "intact" if result == digest(old) else "PARTIAL"
                left = [p.name for p in folder.iterdir() if p != target]
                outcomes.append((moment, reached, state, len(left)))
                self.figures["faults"] += 1
                self.figures["damaged"] += state == "PARTIAL"
                self.figures["temp_left"] += len(left)
                self.restart_app()
                self.assertIn(state, ("intact", "replaced"), f"killed at {moment} ({reached})")
                # The new file has no name until it replaces the old one.
                self.assertEqual(left, [], f"killed at {moment} ({reached})")
        for moment, reached, state, left in outcomes:
            print(f"\n[figures] SIGKILL at {moment}: {reached}; document {state}; temporary files left {left}",
                  end="", flush=True)
        print(flush=True)

    def kill_when(self, folder, target, moment, at):
        """Kills the app (SIGKILL) at the moment asked for; says what the save had reached."""
        s = self.session
        started = time.monotonic()
        deadline = started + 120
        seen = None  # the largest size of the new file seen so far
        while moment != "accepted" and time.monotonic() < deadline:
            size = new_file_size(s.app.pid, folder, target)
            if size is None and seen is not None:
                break  # the save finished before the moment could be caught
            if size is not None:
                seen = max(seen or 0, size)
            if moment == "random" and time.monotonic() - started >= at:
                break
            if moment != "random" and size is not None and size >= at:
                break
            time.sleep(0.002)
        os.kill(s.app.pid, signal.SIGKILL)
        s.app.wait(10)
        elapsed = time.monotonic() - started
        return f"{elapsed:.2f} s after the dialog closed, new file seen at {(seen or 0) / MIB:.1f} MiB"

    def restart_app(self):
        s = self.session
        with_group = s.app.pid
        try:
            os.killpg(with_group, signal.SIGKILL)  # its web processes, if still there
        except ProcessLookupError:
            pass
        since = s.mark()
        s._window = None
        s.wait_loaded = False
        s.start_app()
        s.wait_report("loaded", agent="main", since=since, timeout=60)


if __name__ == "__main__":
    unittest.main()
