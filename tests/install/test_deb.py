"""cpack -G DEB into a temporary directory: the package's control fields (name,
version, runtime dependencies found by dpkg-shlibdeps plus xdg-utils, bubblewrap,
xdg-dbus-proxy, the spelling dictionaries, the media decoders and the fonts) and its
contents. Installing it is done by hand (docs/packaging.md), since that needs root."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

BUILD_DIR = Path(os.environ["ONDREL_BUILD_DIR"])
APP_ID = os.environ["ONDREL_APP_ID"]
CPACK = os.environ.get("ONDREL_CPACK", "cpack")


# Lintian tags this package is known to raise, each with the reason it stays.
ACCEPTED_LINTIAN_TAGS = {
    # CPack strips with objcopy --strip-unneeded, which keeps the compilers' version
    # notes; they take a few hundred bytes and tell nothing about the build machine.
    "binary-has-unneeded-section",
    # The build uses CMake's optimisation flags without -D_FORTIFY_SOURCE=2 (which
    # dpkg-buildflags would add); adding it is a change to every target's flags.
    "hardening-no-fortify-functions",
}


def run(argv):
    result = subprocess.run(argv, capture_output=True, text=True, timeout=280)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(argv)} failed:\n{result.stdout}{result.stderr}")
    return result.stdout


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = Path(tempfile.mkdtemp(prefix="ondrel-deb-"))
        config = BUILD_DIR / "CPackConfig.cmake"
        run([CPACK, "-G", "DEB", "--config", str(config), "-B", str(cls.tmp)])
        debs = list(cls.tmp.glob("*.deb"))
        ddebs = list(cls.tmp.glob("*.ddeb"))
        if len(debs) != 1 or len(ddebs) != 1:
            raise AssertionError(f"expected one .deb and one .ddeb, found {debs + ddebs}")
        cls.deb = debs[0]
        cls.ddeb = ddebs[0]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def field(self, name):
        return run(["dpkg-deb", "--field", str(self.deb), name]).strip()

    def test_names_the_package_and_version(self):
        arch = run(["dpkg", "--print-architecture"]).strip()
        self.assertEqual(self.deb.name, f"ondrel_0.1.0_{arch}.deb")
        self.assertEqual(self.field("Package"), "ondrel")
        self.assertEqual(self.field("Version"), "0.1.0")
        self.assertEqual(self.field("Architecture"), arch)

    def depends(self):
        return {re.split(r"[ (]", d.strip())[0] for d in self.field("Depends").split(",")}

    def test_depends_on_the_runtime_libraries_programs_and_dictionaries(self):
        depends = self.depends()
        wanted = ("libwebkit2gtk-4.1-0", "libgtk-3-0", "libbrotli1", "libglib2.0-0", "xdg-utils")
        wanted += ("bubblewrap", "xdg-dbus-proxy", "hunspell-ko", "hunspell-en-us")
        for package in wanted:
            with self.subTest(package=package):
                self.assertIn(package, depends)

    def test_depends_on_what_shows_korean_emoji_and_mp4_video(self):
        # Each a Depends group whose every alternative brings what the row names.
        groups = [
            {re.split(r"[ (]", alternative.strip())[0] for alternative in group.split("|")}
            for group in self.field("Depends").split(",")
        ]
        wanted = {
            "H.264 and AAC decoders for the engine's GStreamer": {"gstreamer1.0-libav"},
            "a Korean font with Gothic and Myeongjo faces": {"fonts-nanum", "fonts-noto-cjk", "fonts-unfonts-core"},
            "a colour emoji font": {"fonts-noto-color-emoji"},
        }  # fmt: skip
        for what, packages in wanted.items():
            with self.subTest(what):
                self.assertTrue(any(group and group <= packages for group in groups), groups)
        self.assertIn("gstreamer1.0-plugins-bad", self.field("Recommends"))

    def test_every_linked_library_comes_from_a_dependency(self):
        depends = self.depends()
        binary = self.extract() / "usr/bin/ondrel"
        dynamic = run(["readelf", "-d", "-W", str(binary)])
        sonames = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]", dynamic)
        self.assertIn("libwebkit2gtk-4.1.so.0", sonames)
        for soname in sonames:
            with self.subTest(library=soname):
                owners = run(["dpkg", "--search", f"*/{soname}"])
                packages = {line.split(":", 1)[0] for line in owners.splitlines()}
                self.assertTrue(packages & depends, f"{soname} is in {packages}")

    def test_contains_the_installed_layout_under_usr(self):
        listing = run(["dpkg-deb", "--contents", str(self.deb)])
        files = sorted(
            line.split()[-1].lstrip(".")
            for line in listing.splitlines()
            if not line.startswith("d")  # directories
        )
        icons = "/usr/share/icons/hicolor"
        self.assertEqual(
            files,
            sorted(
                [
                    "/usr/bin/ondrel",
                    "/usr/lib/ondrel/web-extensions/libondrel_web_extension.so",
                    f"/usr/share/applications/{APP_ID}.desktop",
                    f"/usr/share/dbus-1/services/{APP_ID}.service",
                    "/usr/share/doc/ondrel/changelog.gz",
                    "/usr/share/doc/ondrel/copyright",
                    "/usr/share/man/man1/ondrel.1.gz",
                    f"/usr/share/metainfo/{APP_ID}.metainfo.xml",
                    f"/usr/share/mime/packages/{APP_ID}.xml",
                    f"{icons}/32x32/apps/{APP_ID}.png",
                    f"{icons}/128x128/apps/{APP_ID}.png",
                    f"{icons}/256x256/apps/{APP_ID}.png",
                    f"{icons}/scalable/apps/{APP_ID}.svg",
                ]
            ),
        )

    def extract(self):
        root = self.tmp / "root"
        if not root.exists():
            run(["dpkg-deb", "--extract", str(self.deb), str(root)])
        return root

    def test_binary_is_stripped(self):
        sections = run(["readelf", "-S", "-W", str(self.extract() / "usr/bin/ondrel")])
        self.assertNotIn(".debug_info", sections)

    def test_debug_symbols_package_holds_the_binary_s_debug_information(self):
        arch = run(["dpkg", "--print-architecture"]).strip()
        self.assertEqual(self.ddeb.name, f"ondrel-dbgsym_0.1.0_{arch}.ddeb")
        field = lambda name: run(["dpkg-deb", "--field", str(self.ddeb), name]).strip()
        self.assertEqual(field("Package"), "ondrel-dbgsym")
        self.assertEqual(field("Depends"), "ondrel (= 0.1.0)")
        # Found by the build id of the packaged (stripped) binary, as gdb looks it up.
        notes = run(["readelf", "-n", str(self.extract() / "usr/bin/ondrel")])
        build_id = re.search(r"Build ID: ([0-9a-f]+)", notes).group(1)
        root = self.tmp / "dbgsym"
        run(["dpkg-deb", "--extract", str(self.ddeb), str(root)])
        debug = root / f"usr/lib/debug/.build-id/{build_id[:2]}/{build_id[2:]}.debug"
        self.assertTrue(debug.is_file(), sorted(str(p) for p in root.rglob("*")))
        self.assertIn(".debug_info", run(["readelf", "-S", "-W", str(debug)]))

    def test_lintian_finds_nothing_beyond_the_accepted_tags(self):
        result = subprocess.run(
            ["lintian", "--no-cfg", "--display-level", ">=pedantic", "--tag-display-limit", "0",
             str(self.deb)],
            capture_output=True, text=True, timeout=280,
        )  # fmt: skip
        # Lines read "<level>: <package>: <tag> [<where>]".
        tags = sorted({line.split()[2] for line in result.stdout.splitlines() if line[1:3] == ": "})
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual([t for t in tags if t not in ACCEPTED_LINTIAN_TAGS], [], result.stdout)


if __name__ == "__main__":
    unittest.main()
