"""A Session whose private session bus runs with the app's own environment (its
HOME, XDG folders, display and the session marker), so that what the bus starts
by D-Bus activation (the app itself, the accessibility bus) stays inside the
session: its files under the session's folders, ended with the session.
"""

import os
import subprocess

from harness import HarnessError, Session, _read_line


class AppEnvironmentBusSession(Session):
    """bus_config: a dbus-daemon configuration file (default: the standard session bus).
    What the bus starts writes to the bus's log, <tmp>/bus.log. screen_reader: the
    desktop says a screen reader is on before the app starts (org.a11y.Status, as the
    desktop's own switch sets it)."""

    def __init__(self, *args, bus_config=None, screen_reader=False, **kwargs):
        super().__init__(*args, **kwargs)
        self.bus_config = bus_config
        self.screen_reader = screen_reader

    def _start_dbus(self):
        (self.tmp / "runtime").mkdir(mode=0o700)
        for sub in (".config", ".local/share", ".cache"):
            (self.tmp / "home" / sub).mkdir(parents=True)
        self.bus_address = ""
        env = self.env()
        del env["DBUS_SESSION_BUS_ADDRESS"]  # the bus gives its own to what it starts
        config = f"--config-file={self.bus_config}" if self.bus_config else "--session"
        self.bus_log = self.tmp / "bus.log"
        read_fd, write_fd = os.pipe()
        try:
            with open(self.bus_log, "wb") as log:
                argv = ["dbus-daemon", config, "--nofork", "--nopidfile", f"--print-address={write_fd}"]
                self._spawn("dbus-daemon", argv, env=env, pass_fds=(write_fd,), stdout=log, stderr=log)
        finally:
            os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            self.bus_address = _read_line(pipe, 20.0, "dbus-daemon did not report its address")
        if self.screen_reader:
            self._say_screen_reader_is_on()

    def _say_screen_reader_is_on(self):
        argv = ["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                "--method", "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "ScreenReaderEnabled", "<true>"]  # fmt: skip
        result = subprocess.run(argv, env=self.env(), capture_output=True, text=True, timeout=20)
        if result.returncode != 0:
            raise HarnessError(f"cannot turn the screen reader setting on: {result.stderr}")
