#!/usr/bin/env python3
"""The page command bridge in the real app: small round trips, a large read and a
large save, each next to what the web view does on its own with the same bytes.

    ONDREL_BINARY=build/app/ondrel python3 bench/bridge.py [--runs 5] [--calls 1000]

Every run is a fresh session (Xvfb, dev-suite, the app on /dashboard). In each run:
  - round trip: `take_pending_file` called --calls times in a row, one after the other,
    timed in batches of --batch calls (performance.now() ticks in 1 ms steps here); the
    run's figure is the median batch time per call;
  - large read: `read_local_file` of a 50 MiB file, from the call to the OpenedFile in
    hand, next to fetch() + text() of the same Base64 text from the dev-suite (/__blob);
    the peak RSS (VmHWM, reset before each) of every process of the app is printed too,
    with how far it rose above the RSS just before;
  - large save: `save_local_file` of the same 50 MiB (67 MiB of Base64), from the Return
    that accepts the save dialog to the answer in hand, next to a fetch() POST of the
    same text to the dev-suite (/__echo) until its answer is in hand.
The read/fetch and save/POST orders alternate between runs. Prints one line per run,
then medians (min–max) and the ratios.
"""

import argparse
import json
import os
import time

import benchlib as b
from dev_suite import blob_bytes  # noqa: E402 (on the path through the harness)

SIZE = 50 * 1024 * 1024
BLOB = f"/__blob?bytes={SIZE}"

ROUND_TRIPS = """
const batches = [];
for (let done = 0; done < %(calls)d; done += %(batch)d) {
  const t0 = performance.now();
  for (let i = 0; i < %(batch)d; i++) await window.__ONDREL__.invoke('take_pending_file');
  batches.push((performance.now() - t0) / %(batch)d);
}
batches.sort((a, b) => a - b);
return batches[batches.length >> 1];
"""

READ = """
const t0 = performance.now();
let file = await window.__ONDREL__.invoke('read_local_file', {path: %s});
const ms = performance.now() - t0;
const result = [ms, file.size, file.base64.length, file.base64.slice(0, 8) + file.base64.slice(-8)];
file = null;
return result;
"""

FETCH = """
const t0 = performance.now();
let text = await (await fetch(%s, {cache: 'no-store'})).text();
const ms = performance.now() - t0;
const result = [ms, text.length, text.slice(0, 8) + text.slice(-8)];
text = null;
return result;
"""

POST = """
const t0 = performance.now();
const answer = await (await fetch('/__echo', {method: 'POST', body: window.__benchText})).json();
return [performance.now() - t0, answer.length];
"""

START_SAVE = """
window.__benchSave = window.__ONDREL__
  .invoke('save_local_file', {base64Data: window.__benchText, suggestedName: 'big.bin'})
  .then(v => ({at: Date.now(), value: v}), e => ({at: Date.now(), error: String(e)}));
return null;
"""


def resident(s):
    """VmRSS of each process of the app in MiB, after resetting its peak to it."""
    pids = b.process_tree(s.app.pid)
    b.reset_peaks(pids)
    return {p: b.status_kib(p, "VmRSS") / 1024 for p in pids}


def peaks(s, before):
    """Peak RSS (VmHWM) of each process and how far it rose above `before`, in MiB."""
    found = {}
    for p in b.process_tree(s.app.pid):
        hwm = b.status_kib(p, "VmHWM") / 1024
        found[b.process_name(p)] = (hwm, hwm - before.get(p, 0))
    return found


def measure_read(s, path):
    before = resident(s)
    ms, size, length, ends = s.eval_js(READ % json.dumps(str(path)), timeout=180)
    assert size == SIZE, size
    return ms, ends, peaks(s, before)


def measure_fetch(s):
    before = resident(s)
    ms, length, ends = s.eval_js(FETCH % json.dumps(BLOB), timeout=180)
    return ms, ends, peaks(s, before)


def measure_save(s, target):
    s.eval_js(START_SAVE)
    dialog = s.wait_dialog(timeout=60)
    time.sleep(0.2)  # the name field takes the focus once the dialog is shown
    s.key("ctrl+a", window=dialog)
    s.type_text(str(target), window=dialog)
    time.sleep(0.3)
    for _ in range(3):  # a dialog still loading its folder may drop the first Return
        s.focus(dialog)
        accepted_ms = time.time() * 1000
        s.xdotool("key", "Return")
        deadline = time.monotonic() + 3
        while s.window_visible(dialog) and time.monotonic() < deadline:
            time.sleep(0.02)
        if not s.window_visible(dialog):
            break
    outcome = s.eval_js("return await window.__benchSave;", timeout=180)
    if "error" in outcome:
        raise RuntimeError(f"save failed: {outcome['error']}")
    assert os.path.getsize(target) == SIZE
    os.unlink(target)
    return outcome["at"] - accepted_ms


def measure_post(s):
    ms, length = s.eval_js(POST, timeout=180)
    assert length == (SIZE + 2) // 3 * 4, length
    return ms


def one_run(run, args, figures):
    with b.ondrel_session() as s:
        source = s.tmp / "50MiB.bin"
        source.write_bytes(blob_bytes(SIZE))
        s.eval_js(ROUND_TRIPS % {"calls": 50, "batch": 50})  # warm up
        rt = s.eval_js(ROUND_TRIPS % {"calls": args.calls, "batch": args.batch}, timeout=300)
        figures["round trip"].append(rt)

        order = [("read", lambda: measure_read(s, source)), ("fetch", lambda: measure_fetch(s))]
        results = {}
        for name, measure in order if run % 2 == 0 else reversed(order):
            results[name] = measure()
        assert results["read"][1] == results["fetch"][1], "the read and the fetch differ"
        for name in ("read", "fetch"):
            figures[name].append(results[name][0])
            hwm = ", ".join(f"{k} {v:.0f} (+{max(rise, 0):.0f})" for k, (v, rise) in results[name][2].items())
            figures[name + " peaks"].append(hwm)

        s.eval_js(f"window.__benchText = await (await fetch({json.dumps(BLOB)})).text(); return null;",
                  timeout=180)
        target = s.tmp / "saved" / "big.bin"
        target.parent.mkdir()
        order = [("save", lambda: measure_save(s, target)), ("post", lambda: measure_post(s))]
        for name, measure in order if run % 2 == 0 else reversed(order):
            figures[name].append(measure())

        print(f"run {run + 1}: round trip {rt:.3f} ms/call; read {figures['read'][-1]:.0f} ms "
              f"vs fetch {figures['fetch'][-1]:.0f} ms; save {figures['save'][-1]:.0f} ms "
              f"vs POST {figures['post'][-1]:.0f} ms; load {b.load_average():.1f}", flush=True)
        print(f"    VmHWM MiB (rise), read:  {figures['read peaks'][-1]}")
        print(f"    VmHWM MiB (rise), fetch: {figures['fetch peaks'][-1]}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--calls", type=int, default=1000)
    parser.add_argument("--batch", type=int, default=50)
    args = parser.parse_args()
    b.header("bridge")
    figures = {k: [] for k in ("round trip", "read", "fetch", "read peaks", "fetch peaks", "save", "post")}
    for run in range(args.runs):
        one_run(run, args, figures)
    print()
    print(f"round trip take_pending_file: {b.summary(figures['round trip'], 'ms per call', 3)} (target ≤ 0.5 ms)")
    print(f"read_local_file 50 MiB: {b.summary(figures['read'], 'ms')}; "
          f"fetch of the same Base64: {b.summary(figures['fetch'], 'ms')}; "
          f"ratio {b.ratio(figures['read'], figures['fetch']):.2f} (target ≤ 0.5)")
    print(f"save_local_file 50 MiB: {b.summary(figures['save'], 'ms')}; "
          f"POST of the same text: {b.summary(figures['post'], 'ms')}; "
          f"ratio {b.ratio(figures['save'], figures['post']):.2f} (target ≤ 1.0)")
    print(f"load average at end: {b.load_average():.1f}")


if __name__ == "__main__":
    main()
