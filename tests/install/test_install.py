"""cmake --install into a temporary prefix: the layout, the desktop entry and the
AppStream metadata (validated by the freedesktop tools), and the MIME types that
a desktop assigns to documents of each kind the entry claims."""

import configparser
import os
import shutil
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

BUILD_DIR = Path(os.environ["ONDREL_BUILD_DIR"])
APP_ID = os.environ["ONDREL_APP_ID"]
CMAKE = os.environ.get("ONDREL_CMAKE", "cmake")
SOURCE_DIR = Path(__file__).resolve().parents[2]


def installed_files(root):
    return sorted(str(p.relative_to(root)) for p in root.rglob("*") if not p.is_dir())


def png_size(path):
    data = path.read_bytes()[:24]
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG"
    return struct.unpack(">II", data[16:24])


def run(argv, env=None):
    return subprocess.run(argv, capture_output=True, text=True, env=env, timeout=120)


class InstallLayout(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = Path(tempfile.mkdtemp(prefix="ondrel-install-"))
        cls.prefix = cls.tmp / "prefix"
        result = run([CMAKE, "--install", str(BUILD_DIR), "--prefix", str(cls.prefix)])
        if result.returncode != 0:
            raise AssertionError(f"cmake --install failed:\n{result.stdout}{result.stderr}")
        cls.share = cls.prefix / "share"
        cls.desktop_path = cls.share / "applications" / f"{APP_ID}.desktop"
        entry = configparser.ConfigParser(interpolation=None, strict=True)
        entry.optionxform = str  # keys are case-sensitive
        entry.read(cls.desktop_path, encoding="utf-8")
        cls.entry = entry["Desktop Entry"]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_installs_exactly_the_expected_files(self):
        icons = "share/icons/hicolor"
        expected = sorted(
            [
                "bin/ondrel",
                "lib/ondrel/web-extensions/libondrel_web_extension.so",
                f"share/applications/{APP_ID}.desktop",
                f"share/dbus-1/services/{APP_ID}.service",
                "share/doc/ondrel/changelog.gz",
                "share/doc/ondrel/copyright",
                "share/man/man1/ondrel.1.gz",
                f"share/metainfo/{APP_ID}.metainfo.xml",
                f"share/mime/packages/{APP_ID}.xml",
                f"{icons}/32x32/apps/{APP_ID}.png",
                f"{icons}/128x128/apps/{APP_ID}.png",
                f"{icons}/256x256/apps/{APP_ID}.png",
                f"{icons}/scalable/apps/{APP_ID}.svg",
            ]
        )
        self.assertEqual(installed_files(self.prefix), expected)
        self.assertTrue(os.access(self.prefix / "bin/ondrel", os.X_OK))

    def test_icons_have_the_size_of_their_folder(self):
        for size in (32, 128, 256):
            with self.subTest(size=size):
                path = self.share / f"icons/hicolor/{size}x{size}/apps/{APP_ID}.png"
                self.assertEqual(png_size(path), (size, size))
        svg = (self.share / f"icons/hicolor/scalable/apps/{APP_ID}.svg").read_text()
        self.assertIn("<svg", svg)

    def test_desktop_entry_validates(self):
        # SingleMainWindow is from version 1.5 of the desktop entry format, which the
        # validator of Debian 12 (0.26) predates: it is checked below instead.
        checked = self.tmp / self.desktop_path.name
        lines = self.desktop_path.read_text(encoding="utf-8").splitlines(keepends=True)
        checked.write_text("".join(l for l in lines if not l.startswith("SingleMainWindow=")))
        result = run(["desktop-file-validate", str(checked)])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout + result.stderr, "", "no warnings or hints either")

    def test_desktop_entry_launches_the_binary_with_local_paths(self):
        e = self.entry
        self.assertEqual(e["Type"], "Application")
        self.assertEqual(e["Exec"], "ondrel %F")
        self.assertEqual(e["Icon"], APP_ID)
        self.assertEqual(e["Terminal"], "false")
        self.assertEqual(e["Name"], "Ondrel")
        self.assertTrue(e["Name[ko]"] and e["Comment"] and e["Comment[ko]"])
        self.assertIn("Office", e["Categories"].split(";"))
        # GTK names the window class after the program; the e2e test checks the window.
        self.assertEqual(e["StartupWMClass"], "ondrel")
        self.assertEqual(e["SingleMainWindow"], "true")

    def test_desktop_entry_is_started_over_dbus_by_the_installed_binary(self):
        self.assertEqual(self.entry["DBusActivatable"], "true")
        service = configparser.ConfigParser(interpolation=None, strict=True)
        service.optionxform = str
        service.read(self.share / "dbus-1" / "services" / f"{APP_ID}.service", encoding="utf-8")
        self.assertEqual(dict(service["D-BUS Service"]), {
            "Name": APP_ID,
            "Exec": f"{self.prefix}/bin/ondrel --gapplication-service",
        })  # fmt: skip

    def test_help_and_version_answer_without_a_display_or_a_bus(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={self.tmp}/no-bus"
        binary = str(self.prefix / "bin/ondrel")
        version = "Ondrel 0.1.0\n"
        cases = [
            (["--version"], version),
            (["a-file-that-is-not-there.odt", "--version", "-x"], version),
            (["--version", "--help"], "usage"),
            (["-h"], "usage"),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                result = subprocess.run([binary, *args], capture_output=True, env=env, timeout=30)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, b"")
                out = result.stdout.decode("utf-8")
                if expected == "usage":
                    self.assertTrue(out.startswith("사용법: ondrel"), out)
                    for needed in ("ONDREL_APP_URL", "~/.local/share/ondrel", "~/.cache/ondrel"):
                        self.assertIn(needed, out)
                else:
                    self.assertEqual(out, expected)
        # Without the options the same environment cannot run the app at all.
        result = subprocess.run([binary], capture_output=True, env=env, timeout=30)
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(result.stdout, b"")

    def test_manual_page_renders_without_warnings(self):
        page = self.share / "man" / "man1" / "ondrel.1.gz"
        env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80")
        result = run(["man", "--warnings", "-l", str(page)], env)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        text = result.stdout
        for needed in ("ondrel", "--help", "--version", "ONDREL_APP_URL", "Ondrel 0.1.0",
                       "~/.local/share/ondrel", "~/.cache/ondrel", "journalctl"):  # fmt: skip
            with self.subTest(needed=needed):
                self.assertIn(needed, text)

    def test_metainfo_validates(self):
        path = self.share / "metainfo" / f"{APP_ID}.metainfo.xml"
        result = run(["appstreamcli", "validate", "--pedantic", "--no-net", str(path)])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        issues = [line.split()[2] for line in result.stdout.splitlines() if line[1:3] == ": "]
        # The application id ends in "Ondrel", as GApplication ids and D-Bus names are
        # usually spelt; changing it would rename every installed file and the bus name.
        self.assertEqual(issues, ["cid-contains-uppercase-letter"], result.stdout)
        text = path.read_text()
        self.assertIn(f"<id>{APP_ID}</id>", text)
        self.assertIn(f'<launchable type="desktop-id">{APP_ID}.desktop</launchable>', text)

    def test_metainfo_lists_the_screenshot_the_release_and_the_content_rating(self):
        root = ET.parse(self.share / "metainfo" / f"{APP_ID}.metainfo.xml").getroot()
        image = root.find("screenshots/screenshot[@type='default']/image")
        self.assertTrue(image.text.startswith("https://"), image.text)
        self.assertTrue(image.text.endswith("/main.png"), image.text)
        # The committed picture, at the size the listing states.
        size = png_size(SOURCE_DIR / "packaging" / "screenshots" / "main.png")
        self.assertEqual((int(image.get("width")), int(image.get("height"))), size)
        self.assertEqual([r.get("version") for r in root.findall("releases/release")], ["0.1.0"])
        self.assertEqual(root.find("content_rating").get("type"), "oars-1.1")

    def test_documents_of_each_kind_get_a_type_the_entry_claims(self):
        # The content types GLib gives real files (by name, then by content) when
        # the installed MIME package is in the data path, as on the desktop.
        mime_dir = self.tmp / "data" / "mime"
        shutil.copytree(self.share / "mime", mime_dir)
        result = run(["update-mime-database", str(mime_dir)])
        self.assertEqual(result.returncode, 0, result.stderr)
        docs = self.tmp / "docs"
        docs.mkdir()
        binary = bytes(range(256)) * 4
        zipped = b"PK\x03\x04" + binary
        samples = {
            "a.odt": zipped, "a.ods": zipped, "a.odp": zipped,
            "a.doc": b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + binary,
            "a.xls": b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + binary,
            "a.ppt": b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + binary,
            "a.docx": zipped, "a.xlsx": zipped, "a.pptx": zipped,
            "a.pdf": b"%PDF-1.7\n" + binary,
            "a.txt": "안녕하세요\n".encode(), "a.md": b"# Title\n\ntext\n",
            "a.hwp": b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + binary, "a.hwpx": zipped,
        }  # fmt: skip
        for name, data in samples.items():
            (docs / name).write_bytes(data)
        claimed = set(filter(None, self.entry["MimeType"].split(";")))
        env = dict(os.environ, XDG_DATA_HOME=str(self.tmp / "data"), XDG_DATA_DIRS="/usr/share")
        for name in samples:
            with self.subTest(file=name):
                result = run(["gio", "info", "-a", "standard::content-type", str(docs / name)], env)
                self.assertEqual(result.returncode, 0, result.stderr)
                kind = result.stdout.rsplit("standard::content-type:", 1)[1].strip()
                self.assertIn(kind, claimed)


if __name__ == "__main__":
    unittest.main()
