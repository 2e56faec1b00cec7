"""The shell's page facilities in the real app, through the real bridge: the permission
set (window label, page origin, operations, file-system and opener scopes), the
application's identity, and the page-side glue (links, alert, confirm). Uses port 3000.
"""

import base64
import json
import struct
import sys
import time
import unittest
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import APP_URL, PageError, SharedSessionTest  # noqa: E402

OTHER_ORIGIN = "http://127.0.0.1:3000"  # the same server on another origin
DIALOG_TITLE = "^Ondrel$"  # the message dialog's default title, as the main window's


def png(width, height, rgba):
    """A minimal RGBA PNG of the given pixels."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    rows = b"".join(b"\0" + rgba[y * width * 4 : (y + 1) * width * 4] for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


class Facilities(SharedSessionTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        s = cls.session
        cls.data = Path(s.invoke("path:resolve_directory", {"directory": "appData"}))
        cls.cache = Path(s.invoke("path:resolve_directory", {"directory": "appCache"}))
        cls.home = s.tmp / "home"

    def setUp(self):
        self.back_to_dashboard()
        super().setUp()
        self.opener_start = len(self.session.opener.calls())

    def new_opener_calls(self):
        return self.session.opener.calls()[self.opener_start :]

    def wait_opener_calls(self, count, settle=0.7):
        """Waits for `count` new launcher runs, then a moment more to catch extra ones."""
        deadline = time.monotonic() + 10
        while len(self.new_opener_calls()) < count and time.monotonic() < deadline:
            time.sleep(0.05)
        time.sleep(settle)
        return self.new_opener_calls()

    def rejection(self, name, args=None):
        with self.assertRaises(PageError) as caught:
            self.session.invoke(name, args)
        return caught.exception.value

    # --- the permission set ---------------------------------------------------------

    def test_origin_decides_and_look_alikes_are_refused(self):
        s = self.session
        self.assertIs(s.invoke("window:is_maximized"), False)
        s.navigate(OTHER_ORIGIN + "/e2e/page")
        self.assertEqual(
            self.rejection("window:is_maximized"),
            f'window:is_maximized not allowed on window "main", URL: {OTHER_ORIGIN}/e2e/page',
        )
        self.assertIn("not allowed", self.rejection("app:name"))
        # The page glue steps aside there: the web view's own dialogs stay.
        self.assertIn("[native code]", s.eval_js("return String(window.alert) + String(window.confirm);"))

    def test_operations_outside_the_set_are_refused(self):
        s = self.session
        before = s.window_name()
        for name, args in [
            ("window:set_title", {"title": "pwned"}),
            ("window:close", {}),
            ("window:set_size", {"width": 10, "height": 10}),
            ("fs:write_file", {"path": str(self.data / "w.txt"), "data": "eA=="}),
            ("fs:write_text_file", {"path": str(self.data / "w.txt"), "data": "x"}),
            ("fs:remove", {"path": str(self.data)}),
            ("fs:rename", {"oldPath": str(self.data), "newPath": str(self.home / "x")}),
            ("shell:execute", {"program": "sh", "args": ["-c", "touch /tmp/pwned"]}),
            ("shell:spawn", {"program": "sh"}),
        ]:
            self.assertEqual(
                self.rejection(name, args),
                f'{name} not allowed on window "main", URL: {APP_URL}/dashboard',
            )
        self.assertEqual(s.window_name(), before)
        self.assertFalse((self.data / "w.txt").exists())
        self.assertFalse((self.home / "x").exists())

    def test_reads_inside_the_data_directory_only(self):
        s = self.session
        self.data.mkdir(parents=True, exist_ok=True)
        content = bytes(range(256)) + "한글".encode()
        (self.data / "inside.bin").write_bytes(content)
        (self.home / "secret.txt").write_text("secret")
        self.assertEqual(
            s.invoke("fs:read_file", {"path": str(self.data / "inside.bin")}),
            base64.b64encode(content).decode(),
        )
        (self.data / "note.txt").write_text("안녕\nbye\n")
        self.assertEqual(s.invoke("fs:read_text_file", {"path": str(self.data / "note.txt")}), "안녕\nbye\n")
        self.assertIs(s.invoke("fs:exists", {"path": str(self.data / "note.txt")}), True)
        escape = f"{self.data}/../../../secret.txt"
        self.assertEqual(Path(escape).resolve(), (self.home / "secret.txt").resolve())
        for path in (str(self.home / "secret.txt"), escape, str(self.data) + "-other/x", "/etc/passwd"):
            message = self.rejection("fs:read_file", {"path": path})
            self.assertTrue(message.startswith(f'fs:read_file not allowed on path "{path}"'), message)

    def test_mkdir_in_the_cache_directory_only(self):
        s = self.session
        target = self.cache / "thumbnails" / "big"
        self.assertIsNone(s.invoke("fs:mkdir", {"path": str(target), "recursive": True}))
        self.assertTrue(target.is_dir())
        self.assertEqual(
            [e["name"] for e in s.invoke("fs:read_dir", {"path": str(self.cache)})], ["thumbnails"]
        )
        for path in (self.home / "made-by-page", Path(f"{self.cache}/../made-by-page")):
            self.assertIn("not allowed on path", self.rejection("fs:mkdir", {"path": str(path)}))
        self.assertFalse((self.home / "made-by-page").exists())
        self.assertFalse((self.cache.parent / "made-by-page").exists())

    def test_user_directories_are_the_sessions(self):
        s = self.session
        expected = {
            "home": self.home,
            "config": self.home / ".config",
            "localData": self.home / ".local/share",
            "runtime": s.tmp / "runtime",
            "desktop": self.home / "Desktop",  # what XDG names when the user set none
        }
        for name, path in expected.items():
            with self.subTest(name):
                self.assertEqual(Path(s.invoke("path:resolve_directory", {"directory": name})), path)
        self.assertEqual(
            self.rejection("path:resolve_directory", {"directory": "template"}), 'unknown directory "template"'
        )

    def test_opener_takes_the_four_kinds_of_address(self):
        s = self.session
        allowed = ["mailto:someone@example.org", "tel:+82212345678", "http://example.org/a", "https://example.org/b?c#d"]
        for url in allowed:
            self.assertIsNone(s.invoke("opener:open_url", {"url": url}))
        for url in ("ftp://example.org/file", "file:///etc/passwd", "smb://server/share"):
            self.assertEqual(
                self.rejection("opener:open_url", {"url": url}), f'opener:open_url not allowed on URL "{url}"'
            )
        self.assertEqual(self.new_opener_calls(), [[url] for url in allowed])

    def test_application_identity(self):
        s = self.session
        self.assertEqual(s.invoke("app:name"), "Ondrel")
        self.assertEqual(s.invoke("app:version"), "0.1.0")
        self.assertEqual(s.invoke("window:get_all"), ["main"])
        self.assertIn(
            "is not supported on this platform", self.rejection("window:activity_name")
        )

    def test_a_new_document_starts_with_nothing_held(self):
        s = self.session
        self.data.mkdir(parents=True, exist_ok=True)
        (self.data / "lines.txt").write_text("one\ntwo\n")
        rid = s.invoke("fs:read_text_file_lines", {"path": str(self.data / "lines.txt")})
        self.assertEqual(s.invoke("fs:read_text_file_lines_next", {"rid": rid}), {"line": "one", "done": False})
        s.navigate("/dashboard?again")
        self.assertEqual(
            self.rejection("fs:read_text_file_lines_next", {"rid": rid}), f"no line reader with id {rid}"
        )

    # --- the page-side glue ---------------------------------------------------------

    def add_link(self, href, target=None, inner="<span id='inner'>go</span>"):
        target_attr = f" target='{target}'" if target else ""
        self.session.eval_js(
            "document.getElementById('link')?.remove();"
            f"document.body.insertAdjacentHTML('beforeend', "
            f"{json.dumps(f'<a id=link href={json.dumps(href)}{target_attr}>{inner}</a>')});"
            "document.getElementById('link').scrollIntoView({block: 'center'});"
            "return null;"
        )

    def test_blank_link_opens_exactly_once(self):
        s = self.session
        self.add_link("https://example.org/blank?x=1", "_blank")
        # A real click, on something inside the link.
        box = s.eval_js(
            "const r = document.getElementById('inner').getBoundingClientRect();"
            "return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];"
        )
        view = s.invoke("webview:position")  # below the menu bar
        s.focus()
        s.xdotool("mousemove", "--window", s.window_id(), view["x"] + box[0], view["y"] + box[1])
        s.xdotool("click", "1")
        self.assertEqual(self.wait_opener_calls(1), [["https://example.org/blank?x=1"]])
        self.assertEqual(s.eval_js("return location.href;"), APP_URL + "/dashboard")

        self.opener_start = len(s.opener.calls())
        s.eval_js("document.getElementById('inner').click(); return null;")
        self.assertEqual(self.wait_opener_calls(1), [["https://example.org/blank?x=1"]])

    def test_modified_clicks_go_to_the_opener(self):
        s = self.session
        self.add_link("mailto:team@example.org")
        s.eval_js(
            "document.getElementById('inner').dispatchEvent(new MouseEvent('click', "
            "{bubbles: true, cancelable: true, ctrlKey: true, button: 0})); return null;"
        )
        self.assertEqual(self.wait_opener_calls(1), [["mailto:team@example.org"]])
        # Alt (Option) or a link of another protocol: left alone (the test cancels the
        # default action itself, after the glue has looked at the click).
        self.opener_start = len(s.opener.calls())
        s.eval_js(
            "const link = document.getElementById('link');"
            "window.addEventListener('click', (e) => e.preventDefault());"
            "link.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true, ctrlKey: true, altKey: true}));"
            "link.href = 'ftp://example.org/f'; link.target = '_blank';"
            "link.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true}));"
            "return null;"
        )
        self.assertEqual(self.wait_opener_calls(0, settle=1.0), [])

    def test_alert_and_confirm_are_native_dialogs_and_prompt_is_untouched(self):
        s = self.session
        self.assertIn("[native code]", s.eval_js("return String(window.prompt);"))
        self.assertNotIn("[native code]", s.eval_js("return String(window.alert) + String(window.confirm);"))
        self.assertIsNone(s.eval_js("window.alert('알림 내용'); return null;"))
        dialog = s.wait_dialog(DIALOG_TITLE)
        s.key("Return", window=dialog)
        s.wait_window_gone(dialog)

        for key, expected in (("Return", True), ("Escape", False)):
            s.eval_js("window.__confirmed = window.confirm('계속할까요?'); return null;")
            self.assertTrue(s.eval_js("return window.__confirmed instanceof Promise;"))
            dialog = s.wait_dialog(DIALOG_TITLE)
            s.key(key, window=dialog)
            s.wait_window_gone(dialog)
            self.assertIs(s.eval_js("return await window.__confirmed;"), expected)

    # --- images, menus, tray icons ----------------------------------------------------

    def test_images_from_pixels_bytes_and_paths(self):
        s = self.session
        pixels = bytes([255, 0, 0, 255, 0, 255, 0, 128])
        rid = s.invoke("image:new", {"rgba": base64.b64encode(pixels).decode(), "width": 2, "height": 1})
        self.assertEqual(s.invoke("image:size", {"rid": rid}), {"width": 2, "height": 1})
        self.assertEqual(base64.b64decode(s.invoke("image:rgba", {"rid": rid})), pixels)
        encoded = png(2, 1, pixels)
        rid = s.invoke("image:from_bytes", {"bytes": base64.b64encode(encoded).decode()})
        self.assertEqual(base64.b64decode(s.invoke("image:rgba", {"rid": rid})), pixels)
        self.data.mkdir(parents=True, exist_ok=True)
        (self.data / "icon.png").write_bytes(encoded)
        (self.home / "icon.png").write_bytes(encoded)
        rid = s.invoke("image:from_path", {"path": str(self.data / "icon.png")})
        self.assertEqual(s.invoke("image:size", {"rid": rid}), {"width": 2, "height": 1})
        self.assertIn("not allowed on path", self.rejection("image:from_path", {"path": str(self.home / "icon.png")}))
        self.assertIn("cannot read the image", self.rejection("image:from_bytes", {"bytes": "AAAA"}))
        self.assertIsNone(s.invoke("resources:close", {"rid": rid}))
        # A file beyond what the app reads whole for a page is refused.
        huge = self.data / "huge.png"
        with open(huge, "wb") as f:
            f.truncate(50 * 1024 * 1024 + 1)
        self.assertEqual(self.rejection("image:from_path", {"path": str(huge)}),
                         f"failed to read {huge}: larger than 50 MiB")

    def test_page_menu_popup_reports_the_chosen_item(self):
        s = self.session
        s.eval_js(
            "window.__chosen = null;"
            "window.addEventListener('ondrel:menu-item', (e) => { window.__chosen = e.detail; });"
            "return null;"
        )
        item = s.invoke("menu:new", {"kind": "MenuItem", "id": "say-hello", "text": "인사"})
        menu = s.invoke("menu:new", {"kind": "Menu", "items": [item[0]]})
        view = s.invoke("webview:position")
        s.focus()
        s.xdotool("mousemove", "--window", s.window_id(), view["x"] + 200, view["y"] + 200)
        self.assertIsNone(s.invoke("menu:popup", {"rid": menu[0]}))
        time.sleep(0.5)  # the menu maps and grabs the keyboard
        s.xdotool("key", "--delay", "100", "Down", "Return")
        self.assertEqual(s.wait_js("return window.__chosen;", "say-hello"), "say-hello")

    def test_tray_icon_lives_in_its_directory_until_removed(self):
        s = self.session
        pixels = bytes([0, 0, 255, 255]) * 4
        image = s.invoke("image:new", {"rgba": base64.b64encode(pixels).decode(), "width": 2, "height": 2})
        menu = s.invoke("menu:create_default")
        tray_dir = self.cache / "tray"
        tray_dir.mkdir(parents=True, exist_ok=True)
        rid, name = s.invoke(
            "tray:new",
            {"id": "status", "icon": image, "menu": menu[0], "tooltip": "Ondrel", "tempDirPath": str(tray_dir)},
        )
        self.assertEqual(name, "status")
        self.assertEqual(s.invoke("tray:get_by_id", {"id": "status"}), rid)
        icons = list(tray_dir.glob("*.png"))
        self.assertEqual(len(icons), 1)
        self.assertIn("already exists", self.rejection("tray:new", {"id": "status"}))
        for name, args in [
            ("tray:set_title", {"title": "3"}),
            ("tray:set_visible", {"visible": False}),
            ("tray:set_menu", {"menu": None}),
        ]:
            self.assertIsNone(s.invoke(name, dict(args, rid=rid)))
        self.assertIn(
            "not allowed on path",
            self.rejection("tray:set_temp_dir_path", {"rid": rid, "tempDirPath": str(self.home)}),
        )
        self.assertIn("not supported on this platform", self.rejection("tray:set_icon_as_template", {"rid": rid}))
        self.assertIs(s.invoke("tray:remove_by_id", {"id": "status"}), True)
        self.assertIsNone(s.invoke("tray:get_by_id", {"id": "status"}))
        self.assertFalse(icons[0].exists())


if __name__ == "__main__":
    unittest.main()
