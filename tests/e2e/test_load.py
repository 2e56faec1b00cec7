"""Load through the real bridge in the real app: 1,000 calls in flight at once from the
page (inline commands, failing calls, facility operations and background tasks that
need no dialog), each answered exactly once with its own answer; then 10,000 calls one
after another with the UI process's memory measured before and after. Prints its
figures (docs/reliability.md keeps the last ones). Uses port 3000.
"""

import base64
import json
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import SharedSessionTest  # noqa: E402

IN_FLIGHT = 1000
SEQUENTIAL = 10000
WARM_UP = 1000
MAX_GROWTH_KIB = 4 * 1024
FILES = 20
BYTES_REFUSAL = (
    "invalid args `path` for command `read_local_file`: command read_local_file "
    "expected a value for key path but the IPC call used a bytes payload"
)

# Defines the calls in the page. call(i) returns [name, args] for kind i % 10;
# counting listeners see every answer event the bridge dispatches, per call id.
PAGE_SETUP = r"""
const files = %(files)s;
window.__load = {
  call(i) {
    switch (i %% 10) {
      case 0: return ['take_pending_file', {}];
      case 1: return ['read_local_file', {path: files[i %% files.length]}];
      case 2: return ['set_window_title', {title: 'load ' + i}];
      case 3: return ['set_window_title', {title: i}];
      case 4: return ['no_such_command_' + i, {}];
      case 5: return ['app:name', {}];
      case 6: return ['fs:exists', {path: '/nowhere/' + i}];
      case 7: return ['open_local_file', {filters: i}];
      case 8: return ['save_local_file', {base64Data: i, suggestedName: 'x.txt'}];
      default: return ['read_local_file', new Uint8Array([i & 255, 1, 2])];
    }
  },
  settle(promise) {
    return promise.then((value) => ({ok: true, value}), (error) => ({ok: false, error: String(error)}));
  },
  events: new Map(),
  listen(from, to) {
    for (let id = from; id <= to; id++)
      window.addEventListener('ondrel-bridge:answer:' + id,
        () => this.events.set(id, (this.events.get(id) || 0) + 1));
  },
};
window.__load.listen(1, %(max_id)d);
return null;
"""


def expected_answer(i, files, app_name):
    kind = i % 10
    if kind == 0:
        return {"ok": True, "value": None}
    if kind == 1:
        path = files[i % len(files)]
        data = path.read_bytes()
        return {"ok": True, "value": {"name": path.name, "size": len(data), "base64": base64.b64encode(data).decode()}}
    if kind == 2:
        return {"ok": True, "value": None}
    if kind == 3:
        return {
            "ok": False,
            "error": "invalid args `title` for command `set_window_title`: "
            f"invalid type: integer `{i}`, expected a string",
        }
    if kind == 4:
        return {"ok": False, "error": f"Command no_such_command_{i} not found"}
    if kind == 5:
        return {"ok": True, "value": app_name}
    if kind == 6:
        return {
            "ok": False,
            "error": f'fs:exists not allowed on path "/nowhere/{i}": outside the application\'s directories',
        }
    if kind == 7:
        return {
            "ok": False,
            "error": "invalid args `filters` for command `open_local_file`: "
            f"invalid type: integer `{i}`, expected a sequence",
        }
    if kind == 8:
        return {
            "ok": False,
            "error": "invalid args `base64Data` for command `save_local_file`: "
            f"invalid type: integer `{i}`, expected a string",
        }
    return {"ok": False, "error": BYTES_REFUSAL}


def rss_kib(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    raise AssertionError(f"no VmRSS for {pid}")


class Load(SharedSessionTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        s = cls.session
        folder = s.tmp / "load files"
        folder.mkdir()
        cls.files = []
        for k in range(FILES):
            path = folder / f"file {k}.txt"
            path.write_bytes(f"content of file {k}\n".encode() * (k + 1))
            cls.files.append(path)
        cls.app_name = s.invoke("app:name")
        max_id = 4 * (IN_FLIGHT + SEQUENTIAL + WARM_UP)  # well past every call made here
        s.eval_js(PAGE_SETUP % {"files": json.dumps([str(p) for p in cls.files]), "max_id": max_id})

    def check_answers(self, first, answers, events):
        mismatches = [
            (first + n, got)
            for n, got in enumerate(answers)
            if got != expected_answer(first + n, self.files, self.app_name)
        ]
        repeated = {id: count for id, count in events.items() if count != 1}
        self.assertEqual(mismatches[:5], [], f"{len(mismatches)} answers were not the call's own")
        self.assertEqual(repeated, {}, "answer events per call id other than one")
        self.assertEqual(len(events), len(answers), "answer events for calls this run did not make")
        return len(mismatches)

    def test_1000_calls_in_flight_each_get_their_own_answer_once(self):
        s = self.session
        started = time.monotonic()
        outcome = s.eval_js(
            f"""
            const load = window.__load;
            load.events.clear();
            const calls = [];
            for (let i = 0; i < {IN_FLIGHT}; i++) {{
              const [name, args] = load.call(i);
              calls.push(load.settle(window.__ONDREL__.invoke(name, args)));
            }}
            const answers = await Promise.all(calls);
            // Late or repeated answers would arrive after the last promise settled.
            await new Promise((resolve) => setTimeout(resolve, 300));
            return {{answers, events: Object.fromEntries(load.events)}};
            """,
            timeout=120,
        )
        elapsed = time.monotonic() - started
        answers = outcome["answers"]
        events = {int(k): v for k, v in outcome["events"].items()}
        mismatches = self.check_answers(0, answers, events)
        self.assertEqual(len(answers), IN_FLIGHT)
        # Inline calls run in the order they were made: the last title wins.
        last_title = max(i for i in range(IN_FLIGHT) if i % 10 == 2)
        self.assertEqual(s.window_name(), f"load {last_title} \u2014 Ondrel")
        print(
            f"\n[figures] in flight: calls={IN_FLIGHT} answers={len(answers)} "
            f"answer events={sum(events.values())} mismatches={mismatches} seconds={elapsed:.2f}",
            flush=True,
        )

    def test_10000_sequential_calls_keep_the_ui_process_memory_flat(self):
        s = self.session
        pid = s.app.pid
        run = """
            const load = window.__load;
            load.events.clear();
            const answers = [];
            for (let i = %d; i < %d; i++) {
              const [name, args] = load.call(i);
              answers.push(await load.settle(window.__ONDREL__.invoke(name, args)));
            }
            return {answers, events: Object.fromEntries(load.events)};
        """
        # Warm up first, so pools and caches that fill once are in the baseline.
        s.eval_js(run % (0, WARM_UP), timeout=120)
        time.sleep(0.5)
        ui_before = rss_kib(pid)
        web_before = sum(rss_kib(p) for p in s.web_processes())
        started = time.monotonic()
        outcome = s.eval_js(run % (WARM_UP, WARM_UP + SEQUENTIAL), timeout=300)
        elapsed = time.monotonic() - started
        time.sleep(0.5)
        ui_after = rss_kib(pid)
        web_after = sum(rss_kib(p) for p in s.web_processes())

        answers = outcome["answers"]
        events = {int(k): v for k, v in outcome["events"].items()}
        mismatches = self.check_answers(WARM_UP, answers, events)
        self.assertEqual(len(answers), SEQUENTIAL)
        growth = ui_after - ui_before
        print(
            f"\n[figures] sequential: calls={SEQUENTIAL} answers={len(answers)} mismatches={mismatches} "
            f"seconds={elapsed:.1f} ({elapsed / SEQUENTIAL * 1000:.2f} ms/call) "
            f"ui VmRSS before={ui_before / 1024:.1f} MiB after={ui_after / 1024:.1f} MiB "
            f"growth={growth / 1024:+.2f} MiB; web process before={web_before / 1024:.1f} MiB "
            f"after={web_after / 1024:.1f} MiB",
            flush=True,
        )
        self.assertLessEqual(growth, MAX_GROWTH_KIB, "the UI process grew during the calls")
        # Still answering at once afterwards.
        took = s.eval_js(
            "const t = performance.now(); await window.__ONDREL__.invoke('take_pending_file');"
            " return performance.now() - t;"
        )
        self.assertLess(took, 1000)


if __name__ == "__main__":
    unittest.main()
