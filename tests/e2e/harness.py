"""The e2e harness: the real binary on a private X server and session bus, its page
served by the dev-suite in test mode on localhost:3000.

    from harness import Session

    with Session() as s:                    # binary from $ONDREL_BINARY
        s.wait_report("loaded")             # already waited for by default
        s.eval_js("return document.title")  # runs in the page, returns the value
        s.invoke("take_pending_file")       # window.__ONDREL__.invoke, PageError on rejection

A Session starts, in this order: Xvfb on a free display, a private dbus-daemon,
the dev-suite (in-process, on port 3000, fails if the port is taken), and the app
with ONDREL_APP_URL=http://localhost:3000. It waits for real signals (the window
being mapped, the page's "loaded" report) and on exit ends every process it started,
also when the test failed. See README.md beside this file for the whole API.
"""

import contextlib
import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import uuid
from collections import namedtuple
from pathlib import Path

_HERE = Path(__file__).resolve().parent
SOURCE_DIR = Path(os.environ.get("ONDREL_SOURCE_DIR", _HERE.parent.parent))
sys.path.insert(0, str(SOURCE_DIR / "tools" / "dev-suite"))
sys.path.insert(0, str(_HERE))

import xlib  # noqa: E402
from agent_hub import AgentTimeout  # noqa: E402
from dev_suite import DevSuite, PortInUse  # noqa: E402
from private_network import enter_private_network  # noqa: E402

PORT = 3000
APP_URL = f"http://localhost:{PORT}"
START_TIMEOUT = 45.0  # WebKit's first start on a busy 2-core machine
SCREEN = "1920x1080x24"
MARKER = "ONDREL_E2E_SESSION"  # set in every child's environment, to find strays

Geometry = namedtuple("Geometry", "x y width height")


class PageError(Exception):
    """A script run in the page threw or rejected; .value is what it rejected with."""

    def __init__(self, value):
        super().__init__(value if isinstance(value, str) else json.dumps(value))
        self.value = value


class HarnessError(Exception):
    """The environment could not be set up or did not behave (with the app's stderr)."""


def binary_from_env(name="ONDREL_BINARY"):
    path = os.environ.get(name)
    if not path:
        raise HarnessError(f"{name} is not set (CTest sets it; export it to run by hand)")
    return path


class Session:
    """One app run with everything around it. Use as a context manager.

    binary       program to start (default $ONDREL_BINARY)
    args         its arguments
    env          extra environment; a value of None removes the variable.
                 ONDREL_APP_URL defaults to http://localhost:3000.
    window_match regex for the main window's title (xdotool search --name)
    wait_window  wait until the window is mapped (window_id() then works)
    wait_loaded  wait for the "loaded" report of the agent "main"
    cwd          the app's working directory (default: the test's)
    suite_up     serve the dev-suite from the start; False leaves its port closed
                 until the test calls suite.start() (and implies wait_loaded=False)
    window_manager  run a window manager (openbox) on the display, for what only one
                 does: fullscreen, maximise, a work area, placing and framing windows
    """

    def __init__(
        self,
        binary=None,
        args=(),
        env=None,
        window_match="^Ondrel$",
        wait_window=True,
        wait_loaded=True,
        timeout=START_TIMEOUT,
        cwd=None,
        suite_up=True,
        window_manager=False,
    ):
        self.binary = binary or binary_from_env()
        self.args = list(args)
        self.extra_env = dict(env or {})
        self.window_match = window_match
        self.wait_window = wait_window
        self.wait_loaded = wait_loaded and suite_up
        self.suite_up = suite_up
        self.window_manager = window_manager
        self.timeout = timeout
        self.cwd = cwd
        self.token = uuid.uuid4().hex
        self.display = None
        self.suite = None
        self.app = None
        self._window = None
        self._children = []  # (Popen, name) in start order
        self._stack = contextlib.ExitStack()

    # --- lifetime ----------------------------------------------------------------

    def __enter__(self):
        try:
            _exit_cleanly_on_sigterm()
            enter_private_network()
            self.tmp = Path(tempfile.mkdtemp(prefix="ondrel-e2e-"))
            self._stack.callback(shutil.rmtree, self.tmp, True)
            self._stack.callback(self._sweep)
            self.opener = FakeOpener(self.tmp / "opener")
            self._start_xvfb()
            self._start_dbus()
            if self.window_manager:
                self._start_window_manager()
            self._start_suite()
            self.start_app()
        except BaseException:
            self._dump_output()
            self._stack.close()
            raise
        return self

    def __exit__(self, exc_type, exc, tb):
        if exc_type is not None:
            self._dump_output()
        self._stack.close()
        return False

    def start_app(self):
        """Starts the app (done by __enter__) and waits as the constructor asked. Called
        again after the app ended, it starts it anew with the same home folder."""
        self._window = None
        since = self.mark()  # a restart waits for its own page
        self.stdout_path = self.tmp / "app.stdout"
        self.stderr_path = self.tmp / "app.stderr"
        with open(self.stdout_path, "ab") as out, open(self.stderr_path, "ab") as err:
            self.app = self._spawn("app", [self.binary, *self.args], stdout=out, stderr=err, cwd=self.cwd)
        if self.wait_window:
            self._window = self.wait_for_window(self.window_match, pid=self.app.pid)
        if self.wait_loaded:
            self.wait_report("loaded", agent="main", timeout=self.timeout, since=since)

    # --- processes ---------------------------------------------------------------

    def env(self):
        """The environment the app runs with (also used by launch_second)."""
        env = {
            k: v
            for k, v in os.environ.items()
            if not k.startswith(("DBUS_", "WAYLAND_", "XDG_", "GTK_", "GDK_", "ONDREL_"))
        }
        home = self.tmp / "home"
        env.update(
            {
                MARKER: self.token,
                "DISPLAY": self.display,
                "DBUS_SESSION_BUS_ADDRESS": self.bus_address,
                "HOME": str(home),
                "XDG_CONFIG_HOME": str(home / ".config"),
                "XDG_DATA_HOME": str(home / ".local/share"),
                "XDG_CACHE_HOME": str(home / ".cache"),
                "XDG_STATE_HOME": str(home / ".local/state"),
                "XDG_RUNTIME_DIR": str(self.tmp / "runtime"),
                "GDK_BACKEND": "x11",
                "NO_AT_BRIDGE": "1",  # no accessibility bus on the private session bus
                # Xvfb has no GPU: without this WebKit's DMABuf renderer takes ~5 s to
                # fall back before the first paint (the page itself loads as usual).
                "WEBKIT_DISABLE_DMABUF_RENDERER": "1",
                "PATH": f"{self.opener.bin_dir}{os.pathsep}{os.environ.get('PATH', '')}",
                "ONDREL_APP_URL": APP_URL,
                "ONDREL_SOURCE_DIR": str(SOURCE_DIR),
            }
        )
        for key, value in self.extra_env.items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        return env

    def _spawn(self, name, argv, env=None, **kwargs):
        process = subprocess.Popen(
            argv,
            env=self.env() if env is None else env,
            stdin=subprocess.DEVNULL,
            start_new_session=True,  # its own process group, ended as a whole
            **kwargs,
        )
        self._children.append((process, name))
        self._stack.callback(_end_group, process, name)
        return process

    def _start_xvfb(self):
        self.display = ":" + self._spawn_and_read_line(
            "Xvfb",
            lambda fd: ["Xvfb", "-displayfd", fd, "-screen", "0", SCREEN, "-nolisten", "tcp", "-noreset"],
            {},
            "Xvfb did not report its display",
        )

    def _start_dbus(self):
        (self.tmp / "runtime").mkdir(mode=0o700)
        for sub in (".config", ".local/share", ".cache"):
            (self.tmp / "home" / sub).mkdir(parents=True)
        self.bus_address = self._spawn_and_read_line(
            "dbus-daemon",
            lambda fd: ["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--print-address={fd}"],
            # What the bus starts keeps its sockets in the session's runtime folder, as in
            # a desktop session: the accessibility bus WebKit starts would otherwise be
            # ~/.cache/at-spi/bus_<display>, shared by every session on display :0.
            {"DISPLAY": self.display, "XDG_RUNTIME_DIR": str(self.tmp / "runtime")},
            "dbus-daemon did not report its address",
        )

    def _start_window_manager(self):
        """Openbox with its stock configuration (nothing bound to the keys the app uses),
        ready once it has claimed the screen (_NET_SUPPORTING_WM_CHECK on the root)."""
        env = dict(os.environ, **{MARKER: self.token}, DISPLAY=self.display, HOME=str(self.tmp / "home"))
        with open(self.tmp / "openbox.log", "wb") as log:
            self._spawn("openbox", ["openbox", "--sm-disable"], env=env, stdout=log, stderr=log)
        deadline = time.monotonic() + 20.0
        while "window id" not in self._x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False):
            if time.monotonic() >= deadline:
                raise HarnessError("the window manager did not start")
            time.sleep(0.05)

    def _spawn_and_read_line(self, name, argv_for_fd, env, what):
        """Starts `name` with the write end of a pipe (argv_for_fd(fd) is its command
        line) and returns the first line it writes there; its stderr goes to
        <tmp>/<name>.log."""
        read_fd, write_fd = os.pipe()
        env = dict(os.environ, **{MARKER: self.token}, **env)
        try:
            with open(self.tmp / f"{name.lower()}.log", "wb") as log:
                self._spawn(name, argv_for_fd(str(write_fd)), env=env, pass_fds=(write_fd,),
                            stdout=subprocess.DEVNULL, stderr=log)
        finally:
            os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            return _read_line(pipe, 20.0, what)

    def _start_suite(self):
        self.suite = DevSuite(port=PORT, e2e=True)
        self._stack.callback(self.suite.stop)
        if not self.suite_up:
            return
        try:
            self.suite.start()
        except PortInUse as e:
            raise HarnessError(f"cannot start the dev-suite: {e}") from None

    def _sweep(self):
        """Kills any process still carrying this session's marker (e.g. a bus-activated one)."""
        needle = f"{MARKER}={self.token}".encode()
        for pid in _pids_with_env(needle):
            with contextlib.suppress(ProcessLookupError, PermissionError):
                os.kill(pid, signal.SIGKILL)

    def leftover_pids(self):
        """Processes that still carry this session's marker (empty after a clean exit)."""
        return _pids_with_env(f"{MARKER}={self.token}".encode())

    # --- the app process ---------------------------------------------------------

    def wait_exit(self, timeout=10.0):
        """Waits for the app to end; its exit status (negative: killed by that signal)."""
        try:
            return self.app.wait(timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"the app did not exit within {timeout:g} s") from None

    def stdout_text(self):
        return self.stdout_path.read_bytes().decode("utf-8", "replace")

    def stderr_text(self):
        return self.stderr_path.read_bytes().decode("utf-8", "replace")

    def wait_stderr(self, text, count=1, timeout=10.0):
        """Waits until the app's standard error holds `text` at least `count` times."""
        deadline = time.monotonic() + timeout
        while self.stderr_text().count(text) < count:
            if time.monotonic() > deadline:
                raise HarnessError(f"{text!r} not written {count} times within {timeout:g} s")
            time.sleep(0.05)

    def web_processes(self):
        """Pids of the app's WebKit web content processes, at any depth below it (in the
        sandbox they run under bubblewrap)."""
        return [p for p in _descendants(self.app.pid) if process_name(p).startswith("WebKitWebProces")]

    def launch_second(self, args=(), env=None, timeout=20.0):
        """Runs the binary again in the same session; CompletedProcess with text output."""
        run_env = self.env()
        for key, value in (env or {}).items():
            if value is None:
                run_env.pop(key, None)
            else:
                run_env[key] = value
        process = self._spawn(
            "second",
            [self.binary, *args],
            env=run_env,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
        )
        try:
            out, err = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            _end_group(process, "second")
            raise HarnessError(f"the second launch did not exit within {timeout:g} s") from None
        return subprocess.CompletedProcess(
            process.args, process.returncode, out.decode("utf-8", "replace"), err.decode("utf-8", "replace")
        )

    def _dump_output(self):
        """Puts the app's output into the test log when something failed."""
        if getattr(self, "stderr_path", None) and self.stderr_path.exists():
            for name, text in (("stderr", self.stderr_text()), ("stdout", self.stdout_text())):
                if text:
                    sys.stderr.write(f"--- app {name} ---\n{text}--- end of app {name} ---\n")

    # --- the page ----------------------------------------------------------------

    def eval_js(self, script, agent="main", timeout=10.0):
        """Runs script as the body of an async function in the page; returns its value.

        Raises PageError with the rejection (String(e) for an Error, else as given).
        """
        try:
            result = self.suite.hub.run(agent, script, timeout)
        except AgentTimeout as e:
            raise HarnessError(str(e)) from None
        if not result["ok"]:
            raise PageError(result.get("error"))
        return result.get("value")

    def wait_js(self, script, expected=True, timeout=10.0, agent="main"):
        """Runs script in the page until it returns `expected` (e.g. after typing, which
        the page takes in a little later); returns it, or fails with the last value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.eval_js(script, agent, timeout)
            if value == expected:
                return value
            if time.monotonic() >= deadline:
                raise HarnessError(f"the page answered {value!r}, not {expected!r}, for {timeout:g} s")
            time.sleep(0.05)

    def invoke(self, name, args=None, agent="main", timeout=10.0):
        """window.__ONDREL__.invoke(name, args) in the page; PageError on rejection."""
        call = f"window.__ONDREL__.invoke({json.dumps(name)}, {json.dumps(args or {})})"
        return self.eval_js(f"return await {call};", agent, timeout)

    def start_invoke(self, name, args=None, agent="main"):
        """Starts an invoke without waiting; finish_invoke(handle) waits for the answer.

        For commands that show a dialog the test must drive before the answer comes.
        """
        key = f"__e2e_call_{uuid.uuid4().hex}"
        call = f"window.__ONDREL__.invoke({json.dumps(name)}, {json.dumps(args or {})})"
        self.eval_js(
            f"window[{json.dumps(key)}] = {call}.then("
            "v => ({ok: true, value: v}), e => ({ok: false, error: e instanceof Error ? String(e) : e}));"
            "return null;",
            agent,
        )
        return (key, agent)

    def finish_invoke(self, handle, timeout=20.0):
        key, agent = handle
        outcome = self.eval_js(f"return await window[{json.dumps(key)}];", agent, timeout)
        if not outcome["ok"]:
            raise PageError(outcome.get("error"))
        return outcome.get("value")

    def mark(self):
        """The current report number: pass it as since= to see only later reports."""
        return self.suite.hub.last_seq()

    def reports(self, kind=None, agent=None, since=0):
        return self.suite.hub.reports(kind, since, agent)

    def wait_report(self, kind=None, predicate=None, timeout=10.0, since=0, agent=None):
        """The first report (a dict) of that kind after `since` for which predicate holds."""
        deadline = time.monotonic() + timeout
        while True:
            step = min(0.5, max(0.0, deadline - time.monotonic()))
            try:
                return self.suite.hub.wait_report(kind, predicate, step, since, agent)
            except AgentTimeout as e:
                if self.app and self.app.poll() is not None:
                    raise HarnessError(f"the app exited ({self.app.returncode}) while waiting: {e}") from None
                if time.monotonic() >= deadline:
                    raise HarnessError(str(e).replace(f"{step:g} s", f"{timeout:g} s")) from None

    def navigate(self, path_or_url, agent="main", timeout=15.0):
        """Sends the page to a URL (a path is taken on localhost:3000) and waits for its load."""
        url = APP_URL + path_or_url if path_or_url.startswith("/") else path_or_url
        since = self.mark()
        self.eval_js(f"setTimeout(() => {{ location.href = {json.dumps(url)}; }}, 50); return null;", agent)
        return self.wait_report("loaded", lambda r: r.get("href") == url, timeout, since)

    # --- X: windows, keys, pictures ----------------------------------------------

    def xdotool(self, *args, timeout=20.0, check=True):
        return self._x(["xdotool", *map(str, args)], timeout, check)

    def _x(self, argv, timeout=20.0, check=True):
        result = subprocess.run(
            argv,
            env=dict(os.environ, DISPLAY=self.display),
            stdin=subprocess.DEVNULL,
            capture_output=True,
            text=True,
            timeout=timeout,
        )
        if check and result.returncode != 0:
            raise HarnessError(f"{' '.join(argv)} failed ({result.returncode}): {result.stderr.strip()}")
        return result.stdout

    def visible_windows(self, name=None, pid=None):
        """Ids of the mapped windows matching a title regex and/or a process id."""
        argv = ["search", "--all", "--onlyvisible"]
        if pid is not None:
            argv += ["--pid", pid]
        argv += ["--name", name if name is not None else ""]
        out = self.xdotool(*argv, check=False)
        return [int(line) for line in out.split()]

    def wait_for_window(self, name=None, pid=None, timeout=None, exclude=()):
        """Polls until a window matching name/pid is mapped; fails early if the app died."""
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            found = [w for w in self.visible_windows(name, pid) if w not in exclude]
            if found:
                return found[0]
            if self.app and self.app.poll() is not None:
                raise HarnessError(f"the app exited ({self.app.returncode}) before its window appeared")
            if time.monotonic() >= deadline:
                raise HarnessError(f"no window named {name!r} (pid {pid}) appeared")
            time.sleep(0.05)

    def wait_window_gone(self, window, timeout=10.0):
        deadline = time.monotonic() + timeout
        while self.window_visible(window):
            if time.monotonic() >= deadline:
                raise HarnessError(f"window {window} is still mapped after {timeout:g} s")
            time.sleep(0.05)

    def window_visible(self, window):
        out = self._x(["xwininfo", "-id", str(window)], check=False)
        return "Map State: IsViewable" in out

    def window_id(self):
        """The main window (found when the session started)."""
        if self._window is None:
            self._window = self.wait_for_window(self.window_match, pid=self.app.pid)
        return self._window

    def window_name(self, window=None):
        """The window's title as UTF-8 text (_NET_WM_NAME)."""
        return xlib.window_title(self.display, window or self.window_id())

    def window_geometry(self, window=None):
        """Geometry(x, y, width, height) of the window, from xwininfo."""
        out = self._x(["xwininfo", "-id", str(window or self.window_id())])

        def field(label):
            return int(re.search(rf"{label}:\s*(-?\d+)", out).group(1))

        return Geometry(
            field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")
        )

    def window_state(self, window=None):
        """The window manager's state of the window (_NET_WM_STATE), as names without
        the prefix: {"FULLSCREEN"}, {"MAXIMIZED_VERT", "MAXIMIZED_HORZ"} ..."""
        out = self._x(["xprop", "-id", str(window or self.window_id()), "_NET_WM_STATE"])
        return set(re.findall(r"_NET_WM_STATE_(\w+)", out))

    def work_area(self):
        """Geometry of the desktop's work area as the window manager announces it
        (_NET_WORKAREA of the first desktop)."""
        out = self._x(["xprop", "-root", "_NET_WORKAREA"])
        return Geometry(*map(int, re.findall(r"-?\d+", out.split("=", 1)[1])[:4]))

    def close_window(self, window=None):
        """Asks the window to close as a window manager's close button would."""
        xlib.request_close(self.display, window or self.window_id())

    def focus(self, window=None):
        self.xdotool("windowfocus", "--sync", window or self.window_id())

    def key(self, *combos, window=None):
        """Presses key combos ("ctrl+s", "Return") in the focused window (focused first)."""
        self.focus(window)
        self.xdotool("key", "--clearmodifiers", "--delay", "40", *combos)

    def hold_key(self, combo, seconds, window=None):
        """Presses a combo and holds it for `seconds` before letting go.

        `key` lets go some 10 ms after the press, faster than any hand and often
        within the app's next frame; a shortcut that makes a widget appear can
        then have its release delivered before that widget is on screen.
        """
        self.focus(window)
        self.xdotool("keydown", "--clearmodifiers", combo)
        time.sleep(seconds)
        self.xdotool("keyup", "--clearmodifiers", combo)

    def type_text(self, text, window=None):
        """Types text (any script: characters missing from the keymap get keys first)."""
        xlib.bind_characters(self.display, text)
        self.focus(window)
        self.xdotool("type", "--clearmodifiers", "--delay", "15", "--", text)

    def wait_for_dictionary_copy(self, timeout=30.0):
        """Waits until the app has written its adapted Korean dictionary, a while after
        the first page has shown. The checker turns on at the first key press after
        that; a key pressed before turns it on only once the copy is written."""
        stamp = Path(self.env()["XDG_CACHE_HOME"]) / "ondrel/dictionaries/ko_KR.source"
        deadline = time.monotonic() + timeout
        while not stamp.exists():
            if time.monotonic() > deadline:
                raise HarnessError(f"no adapted Korean dictionary after {timeout:g} s")
            time.sleep(0.1)

    def wait_for_spell_checking(self, timeout=30.0):
        """Turns the spell checker on as the first character a person types in the
        window does (a space outside any field, which the pages here ignore), and waits
        until it is on: the checker has loaded its dictionaries, and enchant then has
        made the desktop's personal word lists. Until the first character typed nothing
        is loaded (shortcuts do not count), and those files appear at that moment."""
        self.wait_for_dictionary_copy(timeout)
        self.key("space")
        home = Path(self.env()["HOME"])
        marks = [Path(self.env()["XDG_CONFIG_HOME"]) / "enchant" / f"{name}.dic" for name in ("ko_KR", "en_US")]
        deadline = time.monotonic() + timeout
        while not all(mark.exists() for mark in marks):
            if time.monotonic() > deadline:
                missing = [str(mark.relative_to(home)) for mark in marks if not mark.exists()]
                raise HarnessError(f"the spell checker is not on after {timeout:g} s: no {missing}")
            time.sleep(0.1)

    def click_element(self, selector, button=1):
        """Clicks the middle of the page's element `selector` with the mouse, as a person
        would (a user gesture for the page)."""
        x, y, inner_height = self.eval_js(
            f"const r = document.querySelector({json.dumps(selector)}).getBoundingClientRect();"
            "return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2), innerHeight];"
        )
        bar = self.window_geometry().height - inner_height
        self.xdotool("mousemove", "--window", self.window_id(), x, bar + y, "click", button)

    def right_click_element(self, selector):
        """Right-clicks near the top left of the page's element `selector` (its first
        word, in a field), as a person would; returns the context menu's window."""
        x, y, inner_height = self.eval_js(
            f"const r = document.querySelector({json.dumps(selector)}).getBoundingClientRect();"
            "return [Math.round(r.left + 12), Math.round(r.top + 10), innerHeight];"
        )
        bar = self.window_geometry().height - inner_height
        main = self.window_id()
        self.xdotool("mousemove", "--window", main, x, bar + y, "click", 3)
        return self.wait_for_window(pid=self.app.pid, exclude=(main,), timeout=5)

    def screenshot(self, path, window=None):
        """Saves a PNG of the whole screen, or of one window."""
        target = str(window) if window else "root"
        self._x(["import", "-window", target, str(path)], timeout=30.0)
        return Path(path)

    # --- GTK file dialogs, driven as a person would --------------------------------

    def wait_dialog(self, title=None, timeout=15.0):
        """A new mapped window of the app (other than the main window), e.g. a file dialog."""
        return self.wait_for_window(title, pid=self.app.pid, timeout=timeout, exclude=(self.window_id(),))

    def choose_file(self, path, title=None, timeout=15.0):
        """In an open dialog: Ctrl+L, Ctrl+A, the absolute path, Return."""
        dialog = self.wait_dialog(title, timeout)
        # GTK focuses the location entry at once but shows it only with the next
        # frames of its slide-in; a key reaching it before then is dropped with a
        # Gtk-CRITICAL (gtk_widget_event on an unrealized widget). Held as a hand
        # holds it, the shortcut is let go once the entry is on screen.
        self.hold_key("ctrl+l", 0.25, window=dialog)
        self.key("ctrl+a", window=dialog)
        self.type_text(str(Path(path).absolute()), window=dialog)
        self._accept(dialog, timeout)

    def save_as(self, path, title=None, confirm_overwrite=False, timeout=15.0):
        """In a save dialog (name field focused): Ctrl+A, the path, Return; with
        confirm_overwrite, the overwrite question then takes Return after about 0.8 s."""
        dialog = self.wait_dialog(title, timeout)
        time.sleep(0.2)  # the name field takes the focus once the dialog is shown
        self.key("ctrl+a", window=dialog)
        self.type_text(str(Path(path).absolute()), window=dialog)
        if not confirm_overwrite:
            self._accept(dialog, timeout)
            return
        confirm = self._accept(dialog, timeout, expect_window=True)
        time.sleep(0.8)  # the question ignores a key that comes before it is ready
        self.key("Return", window=confirm)
        self.wait_window_gone(dialog, timeout)

    def cancel_dialog(self, title=None, timeout=15.0):
        dialog = self.wait_dialog(title, timeout)
        self.key("Escape", window=dialog)
        self.wait_window_gone(dialog, timeout)

    def _accept(self, dialog, timeout, expect_window=False):
        """Presses Return in the dialog until it closes (or, with expect_window, until a
        further window such as the overwrite question appears, which is returned).

        The first dialog of a process sometimes drops a Return that comes while it is
        still loading the folder; a person would press it again, and so does this.
        """
        time.sleep(0.3)  # let the entry take in the typed text and its completion
        known = (self.window_id(), dialog)
        deadline = time.monotonic() + timeout
        for attempt in range(2):
            self.key("Return", window=dialog)
            wait_until = time.monotonic() + 3.0 if attempt == 0 else deadline
            while time.monotonic() < wait_until:
                others = [w for w in self.visible_windows(None, self.app.pid) if w not in known]
                if expect_window and others:
                    return others[0]
                if not expect_window and not self.window_visible(dialog):
                    return None
                time.sleep(0.05)
            if others or not self.window_visible(dialog):
                break
        what = "no further window appeared" if expect_window else "the dialog did not close"
        raise HarnessError(f"after Return in dialog {dialog}, {what}")


class SharedSessionTest(unittest.TestCase):
    """Tests that share one Session, `cls.session`: started before the first test and
    ended after the last, also when the rest of a subclass's class set-up fails.
    Each test can read what the app wrote to standard error since it began."""

    maxDiff = None  # a log that differs is shown whole
    session_options = {}  # Session's arguments, e.g. {"window_manager": True}

    @classmethod
    def setUpClass(cls):
        cls.session = Session(**cls.session_options).__enter__()
        cls.addClassCleanup(cls.session.__exit__, None, None, None)

    def setUp(self):
        self.log_start = len(self.session.stderr_text())

    def new_log(self):
        """What the app wrote to standard error since the test began."""
        return self.session.stderr_text()[self.log_start :]

    def back_to_dashboard(self):
        """Brings the shared page back to /dashboard when a test left it."""
        s = self.session
        if s.eval_js("return location.href;") != APP_URL + "/dashboard":
            s.navigate("/dashboard")


class FakeOpener:
    """A recording stand-in for xdg-open, first on the app's PATH.

    Each run appends its arguments (argv[1:]) as one JSON line; it exits with the
    status set by set_exit_status (0 by default), after the delay set by set_delay
    (none by default), as a launcher that takes its time to start a program.
    """

    def __init__(self, root):
        self.bin_dir = Path(root) / "bin"
        self.bin_dir.mkdir(parents=True)
        self.log = Path(root) / "calls.jsonl"
        self.status_file = Path(root) / "status"
        self.delay_file = Path(root) / "delay"
        script = self.bin_dir / "xdg-open"
        script.write_text(
            f"#!{sys.executable}\n"
            "import json, sys, time\n"
            f"with open({str(self.log)!r}, 'a') as f:\n"
            "    f.write(json.dumps(sys.argv[1:]) + '\\n')\n"
            "try:\n"
            f"    time.sleep(float(open({str(self.delay_file)!r}).read()))\n"
            "except (OSError, ValueError):\n"
            "    pass\n"
            "try:\n"
            f"    status = int(open({str(self.status_file)!r}).read())\n"
            "except (OSError, ValueError):\n"
            "    status = 0\n"
            "sys.exit(status)\n"
        )
        script.chmod(0o755)

    def set_exit_status(self, status):
        self.status_file.write_text(str(status))

    def set_delay(self, seconds):
        """Each later run waits this long before it exits (0: at once)."""
        self.delay_file.write_text(str(seconds))

    def calls(self):
        """The argument lists of every run so far, oldest first."""
        if not self.log.exists():
            return []
        return [json.loads(line) for line in self.log.read_text().splitlines()]


# --- helpers -----------------------------------------------------------------------


def _exit_cleanly_on_sigterm():
    """Makes SIGTERM (a stopped test run) unwind the with-blocks, so clean-up runs."""
    if threading.current_thread() is threading.main_thread() and (
        signal.getsignal(signal.SIGTERM) == signal.SIG_DFL
    ):
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))


def _read_line(pipe, timeout, what):
    ready, _, _ = select.select([pipe], [], [], timeout)
    line = pipe.readline().strip() if ready else ""
    if not line:
        raise HarnessError(what)
    return line


def _end_group(process, name, grace=5.0):
    """Ends a child's whole process group: SIGTERM, then SIGKILL after `grace` seconds."""
    for sig, wait in ((signal.SIGTERM, grace), (signal.SIGKILL, 5.0)):
        with contextlib.suppress(ProcessLookupError):
            os.killpg(process.pid, sig)
        try:
            process.wait(wait)
            # The leader is gone; others of its group may linger a moment.
            if not _group_alive(process.pid):
                return
        except subprocess.TimeoutExpired:
            continue
    with contextlib.suppress(ProcessLookupError):
        os.killpg(process.pid, signal.SIGKILL)


def _group_alive(pgid):
    try:
        os.killpg(pgid, 0)
        return True
    except ProcessLookupError:
        return False


def process_name(pid):
    """The kernel's short name of a process (/proc/PID/comm), or "" once it is gone."""
    try:
        return Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return ""


def parent_pid(pid):
    stat = Path(f"/proc/{pid}/stat").read_text()
    return int(stat[stat.rindex(")") + 2 :].split()[1])


def _descendants(root):
    found, queue = [], [root]
    while queue:
        pid = queue.pop(0)
        try:
            for task in os.listdir(f"/proc/{pid}/task"):
                children = Path(f"/proc/{pid}/task/{task}/children").read_text().split()
                found.extend(int(c) for c in children)
                queue.extend(int(c) for c in children)
        except OSError:
            continue
    return found


def _pids_with_env(needle):
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if needle in f.read().split(b"\0"):
                    pids.append(int(entry))
        except OSError:
            continue
    return pids
