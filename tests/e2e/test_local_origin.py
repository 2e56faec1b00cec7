"""The application's own local origin in the real app: the packed placeholder page it
serves is byte for byte public/desktop/index.html, and a page there may use the
facilities. The page carries no test agent, so the test reaches it through WebKit's
remote inspector. Uses port 3000."""

import socket
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import SOURCE_DIR, Session  # noqa: E402
from inspector import Inspector  # noqa: E402

LOCAL_PAGE = "ondrel://localhost/index.html"

# The bytes as served: a synchronous request whose body is read as one character a byte.
READ_BYTES = r"""(() => {
  const request = new XMLHttpRequest();
  request.open('GET', '/index.html', false);
  request.overrideMimeType('text/plain; charset=x-user-defined');
  request.send();
  return Array.from(request.responseText, (c) => c.charCodeAt(0) & 0xff);
})()"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class LocalOrigin(unittest.TestCase):
    def test_placeholder_page_is_served_unchanged_and_may_use_the_facilities(self):
        port = free_port()
        with Session(env={"WEBKIT_INSPECTOR_HTTP_SERVER": f"127.0.0.1:{port}"}) as s:
            with Inspector(port) as page:
                s.eval_js(f"setTimeout(() => {{ location.href = '{LOCAL_PAGE}'; }}, 50); return null;")
                deadline = time.monotonic() + 15
                while page.evaluate("location.href + ' ' + document.readyState") != f"{LOCAL_PAGE} complete":
                    self.assertLess(time.monotonic(), deadline, "the local page did not load")
                    time.sleep(0.1)

                served = bytes(page.evaluate(READ_BYTES))
                self.assertEqual(served, (SOURCE_DIR / "public/desktop/index.html").read_bytes())
                self.assertEqual(page.evaluate("document.title"), "Ondrel")

                page.evaluate(
                    "window.__answers = [];"
                    "for (const name of ['app:name', 'window:is_maximized', 'window:set_title'])"
                    "  window.__ONDREL__.invoke(name, {title: 'x'}).then("
                    "    (v) => window.__answers.push([name, true, v]),"
                    "    (e) => window.__answers.push([name, false, String(e)]));"
                )
                while page.evaluate("window.__answers.length") < 3:
                    self.assertLess(time.monotonic(), deadline + 10, "the facilities did not answer")
                    time.sleep(0.1)
                answers = {name: (ok, value) for name, ok, value in page.evaluate("window.__answers")}
                self.assertEqual(answers["app:name"], (True, "Ondrel"))
                self.assertEqual(answers["window:is_maximized"], (True, False))
                self.assertEqual(
                    answers["window:set_title"],
                    (False, f'window:set_title not allowed on window "main", URL: {LOCAL_PAGE}'),
                )


if __name__ == "__main__":
    unittest.main()
