"""D-Bus activation as launchers and file managers use it: Ondrel installed into a
temporary prefix, a private session bus that starts services from that prefix's
share/dbus-1/services, and org.freedesktop.Application calls made with gdbus.
Open starts Ondrel when it is not running (the document waits for the page) and
hands a document to it when it is ("open-pending", then take_pending_file);
Activate gives the window the focus; "--help" answers without reaching the running
instance.
"""

import os
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path
from urllib.parse import quote

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import HarnessError  # noqa: E402
from session_bus import AppEnvironmentBusSession  # noqa: E402
from test_desktop_open import build_dir, cache_value, write_odt  # noqa: E402

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir={tmp}</listen>
  <auth>EXTERNAL</auth>
  <servicedir>{services}</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class ActivationSession(AppEnvironmentBusSession):
    """A session whose bus starts services from `prefix` and starts no app itself:
    the bus does, with the environment the harness gives the app."""

    def __init__(self, prefix):
        super().__init__(wait_window=False, wait_loaded=False, bus_config=prefix.parent / "bus.conf")
        services = prefix / "share" / "dbus-1" / "services"
        self.bus_config.write_text(BUS_CONFIG.format(tmp=prefix.parent, services=services))

    def start_app(self):
        # What the bus starts writes to the bus's log: that is the app's output here.
        self.stdout_path = self.stderr_path = self.bus_log


class DBusActivation(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        build = build_dir()
        cls.app_id = cache_value(build, "ONDREL_APP_ID")
        cls.object_path = "/" + cls.app_id.replace(".", "/").replace("-", "_")
        cls.prefix_tmp = Path(tempfile.mkdtemp(prefix="ondrel-activation-"))
        cls.addClassCleanup(subprocess.run, ["rm", "-rf", str(cls.prefix_tmp)])
        prefix = cls.prefix_tmp / "prefix"
        result = subprocess.run(
            [os.environ.get("ONDREL_CMAKE", "cmake"), "--install", str(build), "--prefix", str(prefix)],
            capture_output=True, text=True, timeout=120,
        )  # fmt: skip
        if result.returncode != 0:
            raise HarnessError(f"cmake --install failed:\n{result.stdout}{result.stderr}")
        cls.binary = prefix / "bin" / "ondrel"
        cls.session = ActivationSession(prefix).__enter__()
        cls.addClassCleanup(cls.session.__exit__, None, None, None)

    def call(self, method, *args):
        return subprocess.run(
            ["gdbus", "call", "--session", "--dest", self.app_id, "--object-path", self.object_path,
             "--method", f"org.freedesktop.Application.{method}", *args],
            env=self.session.env(), capture_output=True, text=True, timeout=60,
        )  # fmt: skip

    def document(self, name):
        path = self.session.tmp / "문서" / name
        path.parent.mkdir(exist_ok=True)
        write_odt(path)
        return path, "file://" + quote(str(path))

    def app_processes(self):
        out = subprocess.run(["pgrep", "-x", "-f", f"{self.binary} --gapplication-service"],
                             capture_output=True, text=True).stdout  # fmt: skip
        return [int(pid) for pid in out.split() if int(pid) in self.session.leftover_pids()]

    def test_open_starts_the_app_then_hands_documents_over_and_activate_focuses(self):
        s = self.session
        self.assertEqual(self.app_processes(), [], "nothing runs before the call")

        # Not running: Open starts the installed binary as a service; the document waits.
        # The URLs are taken as sent by this very call too: one naming another host is
        # passed over.
        first, first_uri = self.document("첫 보고서.odt")
        other_host = "file://fileserver" + quote(str(first.parent / "x.odt"))
        opened = self.call("Open", f"['{other_host}', '{first_uri}']", "{}")
        self.assertEqual(opened.returncode, 0, opened.stderr)
        window = s.wait_for_window("^Ondrel$", timeout=s.timeout)
        s.wait_report("loaded", agent="main", timeout=s.timeout)
        self.assertEqual(len(self.app_processes()), 1)
        self.assertEqual(s.invoke("take_pending_file"), str(first))

        # Running: Open hands the document over to the same process and window.
        second, second_uri = self.document("둘째 (2).odt")
        since = s.mark()
        opened = self.call("Open", f"['{second_uri}']", "{}")
        self.assertEqual(opened.returncode, 0, opened.stderr)
        s.wait_report("menu", lambda r: r.get("detail") == "open-pending", timeout=20, since=since)
        self.assertEqual(s.invoke("take_pending_file"), str(second))
        self.assertEqual(len(self.app_processes()), 1)
        self.assertEqual(s.visible_windows("^Ondrel$"), [window])

        # "--help" with a document: printed here, nothing reaches the running app.
        since = s.mark()
        helped = s.launch_second(["--help", str(first)])
        self.assertEqual(helped.returncode, 0, helped.stderr)
        self.assertIn("ONDREL_APP_URL", helped.stdout)
        time.sleep(1.5)
        self.assertEqual(s.reports("menu", since=since), [])
        self.assertIsNone(s.invoke("take_pending_file"))

        # Activate: the window takes the focus (no window manager: GTK gives it itself).
        root = int(s._x(["xwininfo", "-root"]).split("Window id: ")[1].split()[0], 16)
        s.xdotool("windowfocus", "--sync", root)
        self.assertNotEqual(int(s.xdotool("getwindowfocus").strip()), window)
        activated = self.call("Activate", "{}")
        self.assertEqual(activated.returncode, 0, activated.stderr)
        deadline = time.monotonic() + 10
        while int(s.xdotool("getwindowfocus").strip()) != window:
            self.assertLess(time.monotonic(), deadline, "Activate did not focus the window")
            time.sleep(0.1)


if __name__ == "__main__":
    unittest.main()
