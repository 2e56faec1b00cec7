"""Desktop integration in the real app: the built desktop entry, installed into the
session's XDG_DATA_HOME and made the default for OpenDocument text, receives a
document opened with `gio open` as the file manager would open it; the running app
gets it and the page is told "open-pending" and takes the path. Also: the window
carries the class the entry names and the compiled-in default window icon.

The desktop entry is the one the build generated ($ONDREL_BUILD_DIR, or the build
tree holding $ONDREL_BINARY), with Exec pointing at the built binary. The entry is
DBusActivatable, so gio reaches the running app with Open on the session bus; starting
it that way is test_dbus_activation.py's.
"""

import configparser
import os
import subprocess
import sys
import unittest
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import SOURCE_DIR, HarnessError, SharedSessionTest, binary_from_env  # noqa: E402

ODT_TYPE = "application/vnd.oasis.opendocument.text"


def build_dir():
    if os.environ.get("ONDREL_BUILD_DIR"):
        return Path(os.environ["ONDREL_BUILD_DIR"])
    for parent in Path(binary_from_env()).resolve().parents:
        if (parent / "CMakeCache.txt").exists():
            return parent
    raise HarnessError("no build tree around $ONDREL_BINARY; set ONDREL_BUILD_DIR")


def cache_value(build, name):
    for line in (build / "CMakeCache.txt").read_text().splitlines():
        if line.startswith(f"{name}:"):
            return line.split("=", 1)[1]
    raise HarnessError(f"{name} is not in the CMake cache of {build}")


def exec_quote(path):
    """A path as one argument of a desktop entry's Exec key (quoted, then escaped
    once more for the key's string value)."""
    quoted = '"' + "".join("\\" + c if c in '"`$\\' else c for c in path) + '"'
    return quoted.replace("\\", "\\\\")


def read_entry(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return parser["Desktop Entry"]


def write_odt(path):
    """A small but real OpenDocument text (mimetype first and stored, as the format asks)."""
    with zipfile.ZipFile(path, "w") as z:
        z.writestr(zipfile.ZipInfo("mimetype"), ODT_TYPE, compress_type=zipfile.ZIP_STORED)
        z.writestr(
            "content.xml",
            '<?xml version="1.0" encoding="UTF-8"?>\n<office:document-content'
            ' xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" office:version="1.3">'
            "<office:body><office:text/></office:body></office:document-content>\n",
        )


class DesktopOpen(SharedSessionTest):
    @classmethod
    def setUpClass(cls):
        build = build_dir()
        cls.app_id = cache_value(build, "ONDREL_APP_ID")
        cls.built_entry = build / "packaging" / f"{cls.app_id}.desktop"
        super().setUpClass()
        cls.install_entry()

    @classmethod
    def install_entry(cls):
        """The built entry in the session's XDG_DATA_HOME, default for OpenDocument text."""
        env = cls.session.env()
        text = cls.built_entry.read_text(encoding="utf-8")
        exec_line = f"Exec={exec_quote(str(Path(cls.session.binary).resolve()))} %F"
        lines = [exec_line if line.startswith("Exec=") else line for line in text.splitlines()]
        applications = Path(env["XDG_DATA_HOME"]) / "applications"
        applications.mkdir(parents=True, exist_ok=True)
        entry = applications / f"{cls.app_id}.desktop"
        entry.write_text("\n".join(lines) + "\n", encoding="utf-8")
        (Path(env["XDG_CONFIG_HOME"]) / "mimeapps.list").write_text(
            f"[Default Applications]\n{ODT_TYPE}={cls.app_id}.desktop\n", encoding="utf-8"
        )

    def gio(self, *args):
        return subprocess.run(
            ["gio", *args],
            env=self.session.env(),
            stdin=subprocess.DEVNULL,
            capture_output=True,
            text=True,
            timeout=30,
        )

    def test_gio_open_hands_the_document_to_the_running_app(self):
        s = self.session
        default = self.gio("mime", ODT_TYPE).stdout.splitlines()[0]
        self.assertTrue(default.endswith(f": {self.app_id}.desktop"), default)

        document = s.tmp / "문서 폴더" / "보고서 초안 (1).odt"
        document.parent.mkdir()
        write_odt(document)
        since = s.mark()
        opened = self.gio("open", str(document))
        self.assertEqual(opened.returncode, 0, opened.stderr)

        s.wait_report("menu", lambda r: r.get("detail") == "open-pending", timeout=20, since=since)
        self.assertEqual(s.invoke("take_pending_file"), str(document))
        self.assertIsNone(s.invoke("take_pending_file"), "taking empties the slot")
        self.assertIsNone(s.app.poll(), "the first instance keeps running")
        self.assertEqual(len(s.visible_windows("^Ondrel$")), 1, "no second window")

    def test_window_matches_the_entry_and_carries_the_window_icon(self):
        s = self.session
        window = s.window_id()
        wm_class = s._x(["xprop", "-id", str(window), "-notype", "WM_CLASS"])
        instance = wm_class.split("=", 1)[1].split(",")[0].strip().strip('"')
        self.assertEqual(instance, read_entry(self.built_entry)["StartupWMClass"])

        # _NET_WM_ICON: width, height, then one ARGB cardinal per pixel.
        icon = s._x(["xprop", "-id", str(window), "-notype", "32c", "_NET_WM_ICON"])
        values = [int(v) for v in icon.split("=", 1)[1].replace("\n", " ").split(",")]
        self.assertEqual(values[:2], [32, 32])
        png = SOURCE_DIR / "config" / "icons" / "32x32.png"
        rgba = subprocess.run(
            ["convert", str(png), "-depth", "8", "rgba:-"], capture_output=True, check=True
        ).stdout
        expected = [
            (a << 24) | (r << 16) | (g << 8) | b
            for r, g, b, a in zip(rgba[0::4], rgba[1::4], rgba[2::4], rgba[3::4])
        ]
        self.assertEqual(values[2 : 2 + 32 * 32], expected)


if __name__ == "__main__":
    unittest.main()
