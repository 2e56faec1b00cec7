"""The remembered main window: its size and maximised state survive a restart, whichever
way it was closed; a saved size beyond the screen or under the minimum is clamped; a
damaged or unreadable saved state is ignored with one diagnostic line. Under a window
manager where maximising needs one. Uses port 3000."""

import configparser
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import Session  # noqa: E402

DEFAULT = (1440, 900)
MINIMUM = (960, 600)


def state_file(session):
    return Path(session.env()["XDG_STATE_HOME"]) / "ondrel" / "window-state.ini"


def wait_for(check, what, timeout=10.0):
    deadline = time.monotonic() + timeout
    while not check():
        if time.monotonic() >= deadline:
            raise AssertionError(f"not so after {timeout:g} s: {what}")
        time.sleep(0.05)


def size(session):
    return tuple(session.window_geometry()[2:])


def wait_size(session, expected):
    wait_for(lambda: size(session) == expected, f"size {expected} (is {size(session)})")


def maximized(session):
    return {"MAXIMIZED_VERT", "MAXIMIZED_HORZ"} <= session.window_state()


def restart(session):
    session.start_app()
    # The window manager maps it maximised a moment after it appears.
    time.sleep(0.5)


class WindowState(unittest.TestCase):
    def test_size_and_maximised_state_survive_restarts(self):
        with Session(window_manager=True) as s:
            path = state_file(s)
            self.assertEqual(size(s), DEFAULT)
            self.assertFalse(path.exists(), "a state file before the window closed")

            s.xdotool("windowsize", s.window_id(), 1200, 760)
            wait_size(s, (1200, 760))
            s.key("ctrl+w")
            self.assertEqual(s.wait_exit(10), 0)
            restart(s)
            self.assertEqual(size(s), (1200, 760))
            self.assertFalse(maximized(s))

            # Maximised, then closed by the window manager.
            s.invoke("window:toggle_maximize")
            wait_for(lambda: maximized(s), "maximised")
            s.close_window()
            self.assertEqual(s.wait_exit(10), 0)
            restart(s)
            wait_for(lambda: maximized(s), "maximised again after the restart")
            self.assertNotEqual(size(s), (1200, 760))
            # Unmaximised, it comes back to the size it had before.
            s.invoke("window:toggle_maximize")
            wait_size(s, (1200, 760))

            s.key("ctrl+q")
            self.assertEqual(s.wait_exit(10), 0)
            restart(s)
            self.assertEqual(size(s), (1200, 760))
            self.assertFalse(maximized(s))
            self.assertEqual(s.stdout_text(), "")
            self.assertNotIn("window state", s.stderr_text())

    def test_a_saved_size_is_clamped_to_the_screen_and_the_minimum(self):
        # Without a window manager, which would fit a window to the screen by itself:
        # the size seen is the one the app asked for.
        with Session() as s:
            screen = tuple(map(int, s.xdotool("getdisplaygeometry").split()))
            for saved, expected in [
                ((5000, 4000), screen),
                ((300, 200), MINIMUM),
                ((5000, 200), (screen[0], MINIMUM[1])),
            ]:
                with self.subTest(saved=saved):
                    s.close_window()
                    self.assertEqual(s.wait_exit(10), 0)
                    state_file(s).write_text(f"[window]\nwidth={saved[0]}\nheight={saved[1]}\nmaximized=false\n")
                    s.start_app()
                    self.assertEqual(size(s), expected)

    def test_a_damaged_or_unreadable_state_is_ignored_with_one_line(self):
        with Session(window_manager=True) as s:
            path = state_file(s)

            def start_after(damage):
                s.close_window()
                self.assertEqual(s.wait_exit(10), 0)
                damage()
                log_start = len(s.stderr_text())
                restart(s)
                self.assertEqual(size(s), DEFAULT)
                lines = [line for line in s.stderr_text()[log_start:].splitlines() if "window state" in line]
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith(f"[ondrel] window state: ignored {path}: "), lines)

            start_after(lambda: path.write_bytes(b"[window]\nwidth=12\x00\xff\nheight="))
            # The next close saves a sound state over the damaged one.
            s.xdotool("windowsize", s.window_id(), 1000, 700)
            wait_size(s, (1000, 700))
            s.close_window()
            self.assertEqual(s.wait_exit(10), 0)
            saved = configparser.ConfigParser()
            saved.read(path)
            self.assertEqual(dict(saved["window"]), {"width": "1000", "height": "700", "maximized": "false"})
            restart(s)
            self.assertEqual(size(s), (1000, 700))

            # A folder in the file's place cannot be read.
            start_after(lambda: (path.unlink(), path.mkdir()))


if __name__ == "__main__":
    unittest.main()
