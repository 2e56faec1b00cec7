"""Large answers in the real app: the web process's extension (shell/gtk/web_process/) hands
a read of several MiB to the page in one piece, byte for byte; a popup, which shares the
web process and the bridge's scripts, gets nothing of it; and a binary without the
extension beside it still answers the same, in slices. Uses port 3000."""

import base64
import hashlib
import json
import os
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import PageError, Session  # noqa: E402

EXTENSION = "libondrel_web_extension.so"
# Every byte value, over and over, so each Base64 letter appears: over a slice's 1 MiB.
CONTENTS = bytes(range(256)) * (12 * 1024 + 3)

# The read, and the lengths of the long strings handed to the page helper apart from
# their answers, which only an answer through the extension is.
READ = """
const apart = [];
const heard = (event) => apart.push(event.detail.length);
for (let id = 1; id <= 64; id++) window.addEventListener('ondrel-bridge:long:' + id, heard);
const f = await window.__ONDREL__.invoke('read_local_file', {path: %s});
for (let id = 1; id <= 64; id++) window.removeEventListener('ondrel-bridge:long:' + id, heard);
const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', new TextEncoder().encode(f.base64)));
return [[f.name, f.size, f.base64.length, Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('')], apart];
"""

OPENER = """<!doctype html><html><head><meta charset="utf-8"><title>opener</title></head>
<body><button id="open" style="width:200px;height:60px">open</button>
<script>
  document.querySelector("#open").addEventListener("click", () => {
    window.open("/e2e/page?agent=popup&title=popup", "popup", "width=400,height=300");
  });
</script></body></html>"""

# In the popup: every answer and long-string event of the first calls' ids, as the page
# helper would receive them, recorded.
LISTEN = """
window.__heard = [];
for (let id = 1; id <= 64; id++)
  for (const kind of ['answer', 'long'])
    window.addEventListener('ondrel-bridge:' + kind + ':' + id,
      (event) => window.__heard.push([kind, id, String(event.detail).length]));
return true;
"""


def web_processes(pid):
    """The web processes the app `pid` started (inside bubblewrap, so any depth below)."""
    children = {}
    for entry in Path("/proc").iterdir():
        try:
            fields = (entry / "stat").read_text().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(entry.name))
        except (OSError, ValueError, IndexError):
            continue
    found, pending = [], [pid]
    while pending:
        for child in children.get(pending.pop(), []):
            pending.append(child)
            try:
                if (Path("/proc") / str(child) / "comm").read_text().startswith("WebKitWebProces"):
                    found.append(child)
            except OSError:
                pass
    return found


def loads_extension(pid):
    return [p for p in web_processes(pid) if EXTENSION in (Path("/proc") / str(p) / "maps").read_text()]


class SharedAnswers(unittest.TestCase):
    def expected(self, path):
        encoded = base64.b64encode(CONTENTS)
        return [path.name, len(CONTENTS), len(encoded), hashlib.sha256(encoded).hexdigest()]

    def write_file(self, s):
        path = s.tmp / "모든 바이트.bin"
        path.write_bytes(CONTENTS)
        return path

    def test_a_large_read_reaches_the_page_through_the_extension_whole(self):
        with Session() as s:
            path = self.write_file(s)
            got, apart = s.eval_js(READ % json.dumps(str(path)), timeout=60)
            self.assertEqual(got, self.expected(path))
            self.assertEqual(apart, [got[2]], "the Base64 text came apart from the rest")
            self.assertTrue(loads_extension(s.app.pid), "the page's web process loaded the extension")
            self.assertNotIn("not handed over", s.stderr_text())
            # Two at once do not mix, and the bridge is free again afterwards.
            other = s.tmp / "other.bin"
            other.write_bytes(CONTENTS[::-1])
            got = s.eval_js(
                "return await Promise.all(%s.map((path) => window.__ONDREL__.invoke('read_local_file', {path})"
                ".then((f) => f.base64.slice(0, 16) + f.base64.slice(-16))));"
                % json.dumps([str(path), str(other)]),
                timeout=60,
            )
            ends = [base64.b64encode(data).decode() for data in (CONTENTS, CONTENTS[::-1])]
            self.assertEqual(got, [e[:16] + e[-16:] for e in ends])
            self.assertIsNone(s.invoke("take_pending_file"))

    def test_a_popup_gets_nothing_of_the_main_pages_large_answer(self):
        with Session() as s:
            path = self.write_file(s)
            s.suite.add_page("/e2e/opener", OPENER)
            s.navigate("/e2e/opener?agent=main")
            since = s.mark()
            s.click_element("#open")
            s.wait_for_window("^popup$", pid=s.app.pid, timeout=15)
            s.wait_report("loaded", agent="popup", since=since)
            self.assertTrue(s.eval_js(LISTEN, agent="popup"))
            got, apart = s.eval_js(READ % json.dumps(str(path)), timeout=60)
            self.assertEqual((got, apart), (self.expected(path), [got[2]]))
            self.assertEqual(s.eval_js("return window.__heard;", agent="popup"), [])
            # Nor can the popup ask for a large answer of its own.
            with self.assertRaises(PageError) as refused:
                s.invoke("read_local_file", {"path": str(path)}, agent="popup", timeout=20)
            self.assertEqual(refused.exception.value, "Command read_local_file not allowed by ACL")
            self.assertEqual(s.eval_js("return window.__heard.map((h) => h[0]);", agent="popup"), ["answer"])

    def test_without_the_extension_large_answers_come_in_slices_alike(self):
        # The binary alone, with no ../lib/ondrel/web-extensions beside it.
        with tempfile.TemporaryDirectory(prefix="ondrel-alone-") as alone:
            binary = Path(alone) / "bin" / "ondrel"
            binary.parent.mkdir()
            shutil.copy2(os.environ["ONDREL_BINARY"], binary)
            with Session(binary=str(binary)) as s:
                path = self.write_file(s)
                got, apart = s.eval_js(READ % json.dumps(str(path)), timeout=60)
                self.assertEqual((got, apart), (self.expected(path), []))
                self.assertEqual(loads_extension(s.app.pid), [])
                self.assertIsNone(s.invoke("take_pending_file"))


if __name__ == "__main__":
    unittest.main()
