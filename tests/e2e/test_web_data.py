"""The web view's data outlives the app: a sign-in cookie set by set_session_cookie is
sent with the first request after 종료 (Ctrl+Q) and a new start with the same home
folder, from cookies.sqlite in the web data folder; a session cookie is not. Uses
port 3000."""

import sqlite3
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import APP_URL, Session  # noqa: E402

TOKEN = "better-auth.session_token=tok-42"


class WebData(unittest.TestCase):
    def test_sign_in_survives_quit_and_restart_but_a_session_cookie_does_not(self):
        with Session() as s:
            s.eval_js("document.cookie = 'per-session=1; Path=/'; return null;")
            since = s.mark()
            s.eval_js("window.__ONDREL__.invoke('set_session_cookie', {token: 'tok-42'}); return null;")
            s.wait_report("loaded", lambda r: r.get("href") == APP_URL + "/dashboard", 15, since)
            self.assertIn(TOKEN, s.eval_js("return document.cookie;"))

            s.key("ctrl+q")
            self.assertEqual(s.wait_exit(10), 0)
            data = s.tmp / "home/.local/share/ondrel"
            with sqlite3.connect(data / "cookies.sqlite") as db:
                stored = db.execute("SELECT name, value FROM moz_cookies").fetchall()
            self.assertEqual(stored, [("better-auth.session_token", "tok-42")])

            served = len(s.suite.requests())
            s.start_app()
            first = s.suite.requests()[served]
            self.assertEqual(first[:2], ("GET", "/dashboard"))
            self.assertEqual(first[2], TOKEN)
            self.assertEqual(s.eval_js("return document.cookie;"), TOKEN)
            # Nothing of the web view's lies outside its own two folders, and the app
            # keeps only its window's size in its state folder. The spell checker's
            # personal word lists are the desktop's, shared by every program that
            # checks spelling ("Learn Spelling" adds to them): enchant makes them.
            home = s.tmp / "home"
            written = sorted(str(p.relative_to(home)) for p in home.rglob("*") if p.is_file())
            own = (".local/share/ondrel/", ".cache/ondrel/", ".config/enchant/", ".local/state/ondrel/window-state.ini")
            outside = [p for p in written if not p.startswith(own)]
            self.assertEqual(outside, [])


if __name__ == "__main__":
    unittest.main()
