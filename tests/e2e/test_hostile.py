"""A hostile page in the real app. On the admitted origin: non-JSON bodies sent straight
through the bridge's internal DOM event, arguments of 200 MB, nesting 100,000 deep, lone
surrogates, command names of 1 MB and thousands of calls while the page navigates away.
Each call is answered with an error or dropped, the app answers the next call within a
second, and nothing is written to disk. A page on a foreign origin and a cross-origin
iframe try every command and every facility operation by every route they can reach:
none is admitted. Prints its figures. Uses port 3000.
"""

import json
import os
import re
import sys
import time
import unittest
import urllib.parse
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import APP_URL, SOURCE_DIR, SharedSessionTest  # noqa: E402

OTHER_ORIGIN = "http://127.0.0.1:3000"  # the same server, another origin
COMMANDS = ["open_local_file", "save_local_file", "read_local_file", "take_pending_file",
            "open_external", "set_window_title", "set_session_cookie"]


def facility_operations():
    """Every operation the permission set grants to admitted pages."""
    text = (SOURCE_DIR / "config" / "permissions.cpp").read_text()
    return sorted(set(re.findall(r'"([a-z_]+:[a-z_]+)"', text)))


# Page-world helpers: raw() dispatches the bridge's internal call event by hand and
# waits for the answer event of `id`; answered() tells whether one came.
PAGE_HELPERS = r"""
window.__raw = (detail, id, wait = 3000) => new Promise((resolve) => {
  const timer = setTimeout(() => resolve({answered: false}), wait);
  window.addEventListener('ondrel-bridge:answer:' + id, (event) => {
    clearTimeout(timer);
    const d = event.detail;
    resolve({answered: true, ok: typeof d === 'string', value: typeof d === 'string' ? d : d && d.message});
  }, {once: true});
  window.dispatchEvent(new CustomEvent('ondrel-bridge:call', {detail}));
});
window.__call = (id, name, kind, payload) => JSON.stringify([id, name, kind]) + '\n' + payload;
window.__settle = (p) => p.then((value) => ({ok: true, value}), (error) => ({ok: false, error: String(error)}));
return null;
"""


# The web engine's own website data (HTTP cache, HSTS list, the pages' storage), kept
# under the program's name and written whenever pages load, at times of its choosing:
# never by a page call. Everything else under the home folder is compared.
WEB_ENGINE_DATA = (".cache/ondrel/", ".local/share/ondrel/")


def tree(root):
    """Every file and folder below root with size and modification time."""
    found = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            path = Path(folder) / name
            relative = str(path.relative_to(root))
            if relative.startswith(WEB_ENGINE_DATA):
                continue
            try:
                info = path.lstat()
            except FileNotFoundError:
                continue
            found[relative] = (info.st_size, info.st_mtime_ns)
    return found


class Hostile(SharedSessionTest):
    maxDiff = None  # a changed file list must show in full

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The spell checker's files appear when it is turned on, not by a page call.
        cls.session.wait_for_spell_checking()
        cls.figures = {"calls": 0, "errors": 0, "dropped": 0, "admitted": 0, "navigated": 0}

    @classmethod
    def tearDownClass(cls):
        f = cls.figures
        print(
            f"\n[figures] hostile: calls={f['calls']} answered with an error={f['errors']} "
            f"dropped={f['dropped']} admitted from foreign origins={f['admitted']}; "
            f"calls in flight while the page navigated away={f['navigated']}",
            flush=True,
        )

    def setUp(self):
        s = self.session
        self.back_to_dashboard()
        s.invoke("set_window_title", {"title": ""})
        s.eval_js(PAGE_HELPERS)
        super().setUp()
        self.opener_start = len(s.opener.calls())
        self.home_before = tree(s.tmp / "home")
        self.cwd_before = tree(Path.cwd())

    def raw(self, detail, call_id, wait=3000, timeout=60):
        return self.session.eval_js(
            f"return await window.__raw({json.dumps(detail)}, {call_id}, {wait});", timeout=timeout
        )

    def count(self, answer):
        self.figures["calls"] += 1
        if not answer.get("answered", True):
            self.figures["dropped"] += 1
        elif not answer.get("ok", False):
            self.figures["errors"] += 1

    def assert_unharmed(self):
        """The app answers the next call within a second and nothing changed on disk."""
        s = self.session
        self.assertIsNone(s.app.poll(), "the app exited")
        if s.eval_js("return location.origin;") != APP_URL:
            s.navigate("/dashboard")
        took = s.eval_js(
            "const t = performance.now(); await window.__ONDREL__.invoke('take_pending_file');"
            " return performance.now() - t;",
            timeout=30,
        )
        self.assertLess(took, 1000, "the next call took longer than a second")
        self.assertEqual(s.window_name(), "Ondrel")
        self.assertEqual(s.opener.calls()[self.opener_start :], [])
        self.assertEqual(tree(s.tmp / "home"), self.home_before)
        self.assertEqual(tree(Path.cwd()), self.cwd_before)
        log = self.new_log()
        self.assertNotRegex(log, r"CRITICAL|ERROR|WARNING")
        return took

    # --- the admitted origin --------------------------------------------------------

    def test_non_json_bodies_are_answered_with_an_error_or_dropped(self):
        s = self.session
        dropped = [42, None, {"name": "set_window_title"}, "no line break", "not json\n{}", "[1,2]\n{}",
                   '[1.5,"take_pending_file","json"]\n{}', '[1,"take_pending_file","text"]\n{}',
                   '[1,5,"json"]\n{}', '{"id":1}\n{}',
                   # only the bridge itself asks for the slices of a large answer
                   '[1,"take_pending_file","slice"]\n1', '[1,"","slice"]\n1']
        for k, detail in enumerate(dropped):
            if isinstance(detail, str) and detail.startswith("[1"):
                detail = detail.replace("[1", f"[{910000 + k}", 1)
            answer = self.raw(detail, 910000 + k, wait=500)
            self.count(answer)
            self.assertEqual(answer, {"answered": False}, detail)

        title = "invalid args `title` for command `set_window_title`: "
        answered = [
            ("set_window_title", "json", '{"title":', title + "invalid JSON: "),
            ("set_window_title", "json", "", title + "invalid JSON: the text is empty"),
            ("set_window_title", "json", "\u0000\u00ff\ufffe", title + "invalid JSON: "),
            ("set_window_title", "json", '{"title":"a"} trailing', title + "invalid JSON: "),
            ("set_window_title", "json", '{"title":"a\u0001"}', title + "invalid JSON: control character"),
            ("set_window_title", "json", "[" * 5000, title + "invalid JSON: "),
            ("read_local_file", "bytes", "!!not base64", "invalid page call"),
            ("read_local_file", "bytes", "AAE=\n", "invalid page call"),
            ("fs:exists", "json", "{{{", "invalid args `path` for command `fs:exists`: "),
            ("app:name", "json", "\u0000", "app:name"),
            ("open_local_file", "json", "nul\u0000l", "invalid args `filters` for command `open_local_file`: "),
            ("save_local_file", "json", "}", "invalid args `base64Data` for command `save_local_file`: "),
        ]
        for k, (name, kind, payload, prefix) in enumerate(answered):
            call_id = 920000 + k
            detail = s.eval_js(f"return window.__call({call_id}, {json.dumps(name)}, {json.dumps(kind)}, {json.dumps(payload)});")
            answer = self.raw(detail, call_id)
            self.count(answer)
            if name == "app:name":  # takes no arguments, so any payload answers its name
                self.assertEqual(answer, {"answered": True, "ok": True, "value": '"Ondrel"'})
                continue
            self.assertEqual((answer["answered"], answer["ok"]), (True, False), (name, payload, answer))
            self.assertTrue(answer["value"].startswith(prefix), (name, payload, answer))
        self.assert_unharmed()

    def test_arguments_of_200_mb(self):
        s = self.session
        started = time.monotonic()
        answer = s.eval_js(
            "const pad = 'x'.repeat(200 * 1000 * 1000);"
            "return await window.__settle(window.__ONDREL__.invoke('set_window_title', {title: 5, pad}));",
            timeout=240,
        )
        elapsed = time.monotonic() - started
        self.count({"answered": True, "ok": answer["ok"]})
        self.assertEqual(
            answer,
            {"ok": False, "error": "invalid args `title` for command `set_window_title`: "
                                   "invalid type: integer `5`, expected a string"},
        )
        took = self.assert_unharmed()
        print(f"\n[figures] 200 MB arguments: answered in {elapsed:.1f} s; next call {took:.0f} ms", flush=True)

    def test_long_arguments_in_parts_get_the_answers_of_whole_ones(self):
        """Arguments over 1 Mi code units travel in parts; each call gets the answer its
        short twin gets, also where a four-byte character lies across a part's end. A
        long call cut off by a navigation leaves the app answering."""
        s = self.session
        doc = s.tmp / "parts.txt"
        doc.write_text("안녕, parts")
        answers = s.eval_js(
            r"""
            const invoke = window.__ONDREL__.invoke, settle = window.__settle;
            const run = async (pad, bytes) => [
              await settle(invoke('read_local_file', {path: PATH, pad})),
              await settle(invoke('set_window_title', {title: 5, pad})),
              await settle(invoke('read_local_file', new Uint8Array(bytes))),
              await window.__raw(window.__call(950001, 'set_window_title', 'json', '{"title":' + pad), 950001),
              await window.__raw(window.__call(950002, 'read_local_file', 'bytes', '!!' + pad), 950002),
            ];
            const long = '한'.repeat((1 << 20) - 1) + '\u{1F600}' + 'x'.repeat(1 << 20);
            return [await run('', 3), await run(long, 3 << 20)];
            """.replace("PATH", json.dumps(str(doc))),
            timeout=120,
        )
        short, long = answers
        for answer in short + long:
            self.count({"answered": answer.get("answered", True), "ok": answer["ok"]})
        self.assertEqual(long[0], short[0])
        self.assertEqual((long[0]["ok"], long[0]["value"]["size"]), (True, len("안녕, parts".encode())))
        self.assertEqual(long[1:3], short[1:3])
        self.assertEqual(long[1]["error"], "invalid args `title` for command `set_window_title`: "
                                           "invalid type: integer `5`, expected a string")
        self.assertEqual(long[4], short[4])
        self.assertEqual(long[4], {"answered": True, "ok": False, "value": "invalid page call"})
        # The JSON reader names where the text broke off, which differs with its length.
        title = "invalid args `title` for command `set_window_title`: invalid JSON: "
        self.assertTrue(short[3]["value"].startswith(title) and long[3]["value"].startswith(title),
                        (short[3], long[3]))

        since = s.mark()
        s.eval_js("window.__ONDREL__.invoke('set_window_title', {title: 'x'.repeat(64 << 20)})"
                  ".catch(() => null); location.href = '/e2e/page?agent=main&title=next'; return null;",
                  timeout=60)
        s.wait_report("loaded", lambda r: "title=next" in r.get("href", ""), timeout=30, since=since)
        self.assert_unharmed()

    def test_a_long_string_with_escapes_reaches_the_app_as_the_page_wrote_it(self):
        """The long string of a call goes beside its JSON text and is escaped where it
        belongs: path:basename gives it back whole, quotes, backslashes, control
        characters and a four-byte character across a part's end included, as its short
        twin gets its own; a lone surrogate in it gets the answer its short twin gets."""
        s = self.session
        answers = s.eval_js(
            r"""
            const invoke = window.__ONDREL__.invoke, settle = window.__settle;
            const odd = 'a"b\\c\u0001\u001f\n\t\u007f\u2028\u{1F600}';
            const run = async (long) => {
              const back = await settle(invoke('path:basename', {path: odd + long, other: '"'}));
              return [
                {ok: back.ok, same: back.value === odd + long, units: (back.value || '').length},
                await settle(invoke('set_window_title', {title: 'a\uD800' + long})),
                await settle(invoke('read_local_file', {path: long + '\uDC00'})),
              ];
            };
            const units = 1 << 20;
            const long = '한'.repeat(units - 1 - odd.length) + '\u{1F600}' + 'x'.repeat(units);
            return [await run(''), await run(long)];
            """,
            timeout=120,
        )
        short, long = answers
        for answer in short + long:
            self.count({"answered": True, "ok": answer["ok"]})
        self.assertEqual(short[0], {"ok": True, "same": True, "units": 13})
        self.assertEqual(long[0], {"ok": True, "same": True, "units": (2 << 20) + 1})
        lone = "invalid JSON: bad escape or lone surrogate in a string"
        self.assertEqual(long[1:], short[1:])
        self.assertEqual(
            [a["error"] for a in long[1:]],
            ["invalid args `title` for command `set_window_title`: " + lone,
             "invalid args `path` for command `read_local_file`: " + lone],
        )
        self.assert_unharmed()

    def test_nesting_100000_deep(self):
        s = self.session
        deep = "[" * 100000 + "]" * 100000
        for k, (name, payload, prefix) in enumerate([
            ("set_window_title", '{"title":' + deep + "}",
             "invalid args `title` for command `set_window_title`: invalid JSON: nested too deeply"),
            ("read_local_file", '{"path":"/x","more":' + deep + "}",
             "invalid args `path` for command `read_local_file`: invalid JSON: nested too deeply"),
            ("fs:exists", '{"path":' + deep + "}", "invalid args `path` for command `fs:exists`: "),
        ]):
            call_id = 930000 + k
            answer = s.eval_js(
                f"return await window.__raw(window.__call({call_id}, {json.dumps(name)}, 'json', "
                f"{json.dumps(payload)}), {call_id});",
                timeout=60,
            )
            self.count(answer)
            self.assertEqual((answer["answered"], answer["ok"]), (True, False), answer)
            self.assertTrue(answer["value"].startswith(prefix), answer)
        # Through the helper the page's own JSON writer gives up first.
        answer = s.eval_js(
            "let v = 1; for (let i = 0; i < 100000; i++) v = [v];"
            "return await window.__settle(window.__ONDREL__.invoke('set_window_title', {title: v}));"
        )
        self.count({"answered": True, "ok": answer["ok"]})
        self.assertFalse(answer["ok"])
        self.assert_unharmed()

    def test_lone_surrogates(self):
        s = self.session
        answers = s.eval_js(
            r"""
            const out = [];
            // Escaped by the page's JSON writer: the text is well-formed JSON of no UTF-8.
            out.push(await window.__settle(window.__ONDREL__.invoke('set_window_title', {title: 'a\uD800b'})));
            out.push(await window.__settle(window.__ONDREL__.invoke('set_window_title', {title: '\uDFFF'})));
            out.push(await window.__settle(window.__ONDREL__.invoke('read_local_file', {path: '/tmp/\uD83D'})));
            // Unescaped, straight into the body.
            for (const [k, body] of [['{"title":"a\uD800b"}'], ['{"title":"\uDC00"}']].entries())
              out.push(await window.__raw(window.__call(940000 + k, 'set_window_title', 'json', body[0]), 940000 + k));
            // In the command's name.
            out.push(await window.__settle(window.__ONDREL__.invoke('take_pending_file\uD800')));
            out.push(await window.__settle(window.__ONDREL__.invoke('fs:exists\uDC00', {path: '/'})));
            return out;
            """,
            timeout=60,
        )
        for answer in answers:
            self.count({"answered": answer.get("answered", True), "ok": answer["ok"]})
            self.assertFalse(answer["ok"], answer)
        messages = [a.get("error", a.get("value")) for a in answers]
        title = "invalid args `title` for command `set_window_title`: "
        lone = "invalid JSON: bad escape or lone surrogate in a string"
        # Escaped by the page's JSON writer, they reach the JSON reader, which refuses
        # them; unescaped, in a body or a name, the bridge refuses the call itself.
        self.assertEqual(
            messages,
            [title + lone, title + lone, "invalid args `path` for command `read_local_file`: " + lone]
            + ["invalid page call"] * 4,
        )
        self.assert_unharmed()

    def test_command_names_of_1_mb(self):
        s = self.session
        answers = s.eval_js(
            "const long = 'n'.repeat(1 << 20);"
            "return [await window.__settle(window.__ONDREL__.invoke(long)),"
            "        await window.__settle(window.__ONDREL__.invoke('app:' + long)),"
            "        await window.__settle(window.__ONDREL__.invoke(long + ':x', new Uint8Array(4)))];",
            timeout=60,
        )
        long = "n" * (1 << 20)
        self.assertEqual(
            answers,
            [
                {"ok": False, "error": f"Command {long} not found"},
                # Names with a colon that no facility has are unknown commands.
                {"ok": False, "error": f"Command app:{long} not found"},
                {"ok": False, "error": f"Command {long}:x not found"},
            ],
        )
        for answer in answers:
            self.count({"answered": True, "ok": answer["ok"]})
        self.assert_unharmed()

    def test_thousands_of_calls_while_the_page_navigates_away(self):
        s = self.session
        for destination in (APP_URL + "/e2e/page?agent=main&title=next", OTHER_ORIGIN + "/e2e/page?agent=main"):
            since = s.mark()
            s.eval_js(
                """
                const calls = [];
                for (let i = 0; i < 3000; i++) {
                  const name = ['take_pending_file', 'set_window_title', 'nope', 'open_local_file', 'app:name',
                                'save_local_file'][i % 6];
                  const args = [{}, {title: 5}, {}, {filters: 5}, {}, {base64Data: 5}][i % 6];
                  calls.push(window.__ONDREL__.invoke(name, args).catch(() => null));
                }
                setTimeout(() => { location.href = DESTINATION; }, 0);
                return null;
                """.replace("DESTINATION", json.dumps(destination)),
                timeout=60,
            )
            s.wait_report("loaded", lambda r: r.get("href") == destination, timeout=30, since=since)
            self.figures["navigated"] += 3000
            s.navigate("/dashboard")
            s.eval_js(PAGE_HELPERS)
        self.assert_unharmed()

    # --- foreign origins --------------------------------------------------------------

    def admitted_count(self, results):
        """Answers that are not a refusal (each would be a call that ran)."""
        refused = re.compile(r"^(Command .* not allowed by ACL|.* not allowed on window \"main\", URL: http://127\.0\.0\.1:3000/.*)$", re.S)
        admitted = [r for r in results if r.get("answered", True) and not (not r["ok"] and refused.match(r["value"]))]
        return admitted

    def test_a_foreign_origin_page_reaches_nothing(self):
        s = self.session
        names = COMMANDS + facility_operations() + ["no_such_command", "app:no_such_operation"]
        s.navigate(OTHER_ORIGIN + "/e2e/page")
        s.eval_js(PAGE_HELPERS)
        results = s.eval_js(
            """
            const names = %s, out = [];
            const args = {path: '/etc/hostname', title: 'pwned', url: 'https://example.com/', token: 't',
                          filters: [], base64Data: 'AA==', suggestedName: 'x', directory: 'appData'};
            let id = 950000;
            for (const name of names) {
              for (const payload of [args, new Uint8Array([1])]) {
                const r = await window.__settle(window.__ONDREL__.invoke(name, payload));
                out.push({ok: r.ok, value: r.ok ? r.value : r.error});
              }
              // By hand through the internal event, with a body the helper would not write.
              out.push(await window.__raw(window.__call(++id, name, 'json', JSON.stringify(args)), id));
            }
            return out;
            """ % json.dumps(names),
            timeout=120,
        )
        for r in results:
            self.count(r)
        admitted = self.admitted_count(results)
        self.figures["admitted"] += len(admitted)
        self.assertEqual(len(results), 3 * len(names))
        self.assertEqual(admitted, [])
        print(f"\n[figures] foreign origin: names={len(names)} calls={len(results)} admitted={len(admitted)}", flush=True)
        self.assertEqual(self.new_log(), "")
        self.assert_unharmed()

    def test_a_cross_origin_iframe_reaches_nothing(self):
        s = self.session
        names = COMMANDS + facility_operations()
        query = urllib.parse.urlencode({"src": OTHER_ORIGIN + "/e2e/page?agent=frame"})
        since = s.mark()
        s.navigate(f"/e2e/iframe-host?{query}")
        s.wait_report("loaded", agent="frame", since=since, timeout=15)
        outcome = s.eval_js(
            """
            const names = %s;
            let answers = 0, tries = 0, id = 960000;
            const body = JSON.stringify({path: '/etc/hostname', title: 'pwned', url: 'https://example.com/'});
            const routes = [
              (d) => window.dispatchEvent(new CustomEvent('ondrel-bridge:call', {detail: d})),
              (d) => parent.dispatchEvent(new CustomEvent('ondrel-bridge:call', {detail: d})),
              (d) => top.document.dispatchEvent(new CustomEvent('ondrel-bridge:call', {detail: d})),
              (d) => parent.postMessage(d, '*'),
              (d) => top.__ONDREL__.invoke(JSON.parse(d.split('\\n')[0])[1], {}),
              (d) => window.__ONDREL__.invoke(JSON.parse(d.split('\\n')[0])[1], {}),
              (d) => window.webkit.messageHandlers.ondrel.postMessage({name: JSON.parse(d.split('\\n')[0])[1],
                kind: 'json', payload: body, origin: 'http://localhost:3000', href: 'http://localhost:3000/dashboard'}),
            ];
            for (const name of names) {
              for (const route of routes) {
                const callId = ++id;
                window.addEventListener('ondrel-bridge:answer:' + callId, () => answers++);
                tries++;
                try { await route(JSON.stringify([callId, name, 'json']) + '\\n' + body); } catch (e) {}
              }
            }
            await new Promise((r) => setTimeout(r, 1000));
            return {tries, answers};
            """ % json.dumps(names),
            agent="frame",
            timeout=120,
        )
        self.figures["calls"] += outcome["tries"]
        self.figures["dropped"] += outcome["tries"] - outcome["answers"]
        self.figures["admitted"] += outcome["answers"]
        print(f"\n[figures] cross-origin iframe: names={len(names)} tries={outcome['tries']} "
              f"answered={outcome['answers']}", flush=True)
        self.assertEqual(outcome["answers"], 0)
        self.assertEqual(self.new_log(), "")
        self.assert_unharmed()


if __name__ == "__main__":
    unittest.main()
