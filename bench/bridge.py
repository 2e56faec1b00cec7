#!/usr/bin/env python3
"""The page command bridge in the real app: small round trips, a large read and a
large save, each next to what the web view does on its own with the same bytes.

    ONDREL_BINARY=build/app/ondrel python3 bench/bridge.py [--runs 5] [--calls 1000] \
        [--before OLD_BINARY] [--only wait]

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
  - waits: the page calls `take_pending_file` one call after the other while a large
    call travels, and the longest round trip is the longest the window could not have
    answered: while the same 50 MiB `read_local_file` comes into the page, and while a
    `save_local_file` with 200 MB of Base64 goes out (its `suggestedName` is not a
    string, so it is answered with that error once the arguments are read and parsed,
    and no dialog opens). The page builds its 200 MB text beforehand; how long the
    page's own invoke() took to return (the page helper's and the forwarder's work on
    the arguments, in the page) is printed beside it, as that time no answer can come
    in either. The 200 MB call goes twice: on the text as the page built it (a rope,
    which whoever reads it first flattens), then on the same text made flat.
`--before` measures an older build in the same run (the builds in turn, the order
alternating); `--only wait` skips the round trips, the read, the save and the POST.
The read/fetch and save/POST orders alternate between runs. Prints one line per run,
then medians (min–max) and the ratios.
"""

import argparse
import json
import os
import time

import benchlib as b
from window_ping import WindowPing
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


# The longest round trip of `take_pending_file` while `CALL` (a promise) is out; the
# loop runs 200 ms before and after it, and the call's own time and the time its
# invoke() took to return are noted.
WAIT = """
const loop = async (until) => {
  let longest = 0, at = 0, calls = 0;
  while (!until()) {
    const t0 = performance.now();
    await window.__ONDREL__.invoke('take_pending_file');
    const took = performance.now() - t0;
    if (took > longest) [longest, at] = [took, t0];
    calls++;
  }
  return [longest, at, calls];
};
const pause = (ms) => new Promise((done) => setTimeout(done, ms));
let ended = null;
const start = performance.now();
const looping = loop(() => ended !== null && performance.now() > ended + 200);
await pause(200);
const t0 = performance.now();
const call = CALL;
const returned = performance.now() - t0;
const outcome = await call.then((v) => 'ok', (e) => String(e));
ended = performance.now();
const [longest, at, calls] = await looping;
window.__big = null;
return {longest, at: at - t0, calls, took: ended - t0, returned, outcome};
"""

# What the forwarder does with a large answer's slices once they are in: 67 strings of
# 1 MiB (the 67 MiB of a 50 MiB file's Base64), joined into one, and the long string
# cut out of the joined text as the page helper does.
JOIN = """
const parts = [];
for (let i = 0; i < 67; i++) parts.push(String(i % 10).repeat(1 << 20));
const t0 = performance.now();
let text = parts.join('');
const joined = performance.now() - t0;
const long = text.slice(100, text.length - 100);
const probe = long.charCodeAt(long.length >> 1);
const cut = performance.now() - t0 - joined;
text = null;
return [joined, cut, probe];
"""

# The page's own part of a 200 MB call, before anything reaches the bridge: the page
# helper's JSON text of the arguments, and the forwarder's first look at the request
# (the helper's header + text is a rope, which the first search through it flattens).
PAGE_SIDE = """
const t0 = performance.now();
const text = JSON.stringify({base64Data: window.__big, suggestedName: 5});
const t1 = performance.now();
const request = '[1,"save_local_file","json"]\\n' + text;
const end = request.indexOf('\\n');
const t2 = performance.now();
return [t1 - t0, t2 - t1, end];
"""

BUILD_BIG = "window.__big = 'QUJD'.repeat(50 * 1000 * 1000); return null;"
READ_CALL = "window.__ONDREL__.invoke('read_local_file', {path: %s}).then((f) => f.size)"
BIG_SAVE_CALL = ("window.__ONDREL__.invoke('save_local_file', "
                 "{base64Data: window.__big, suggestedName: 5})")
BIG_SAVE_ERROR = ("invalid args `suggestedName` for command `save_local_file`: "
                  "invalid type: integer `5`, expected a string")


def measure_wait(s, call):
    with WindowPing(s.display, int(s.window_id())) as ping:
        got = s.eval_js(WAIT.replace("CALL", call), timeout=300)
    got["ping"], got["pings"] = ping.longest_ms, ping.count
    return got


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


def measure_waits(s, source, figures):
    read = measure_wait(s, READ_CALL % json.dumps(str(source)))
    assert read["outcome"] == "ok", read
    # First with the text as the page just built it (a rope, which whoever reads it
    # first flattens), then, after PAGE_SIDE, with the same text flat.
    s.eval_js(BUILD_BIG, timeout=60)
    rope = measure_wait(s, BIG_SAVE_CALL)
    assert rope["outcome"] == BIG_SAVE_ERROR, rope
    figures["rope wait"].append(rope["longest"])
    figures["rope invoke"].append(rope["returned"])
    s.eval_js(BUILD_BIG, timeout=60)
    stringify, flatten, _ = s.eval_js(PAGE_SIDE, timeout=120)
    save = measure_wait(s, BIG_SAVE_CALL)
    assert save["outcome"] == BIG_SAVE_ERROR, save
    joined, cut, _ = s.eval_js(JOIN, timeout=60)
    figures["join"].append(joined)
    for name, got in (("read wait", read), ("200 MB wait", save)):
        figures[name].append(got["longest"])
        figures[name + " call"].append(got["took"])
        figures[name + " invoke"].append(got["returned"])
        figures[name + " ping"].append(got["ping"])
    figures["stringify"].append(stringify)
    figures["flatten"].append(flatten)
    return (f"longest wait while the read travels {read['longest']:.0f} ms "
            f"({read['at']:.0f} ms in, read {read['took']:.0f} ms, {read['calls']} calls; "
            f"window ping {read['ping']:.0f} ms of {read['pings']}; the page's join of 67 MiB in "
            f"slices {joined:.0f} ms, cut {cut:.0f} ms); "
            f"while the 200 MB call travels {save['longest']:.0f} ms ({save['at']:.0f} ms in, "
            f"answered in {save['took']:.0f} ms, its invoke() {save['returned']:.0f} ms (JSON text "
            f"{stringify:.0f} ms, flattening {flatten:.0f} ms), "
            f"{save['calls']} calls; window ping {save['ping']:.0f} ms of {save['pings']}); "
            f"the same call on the text as built, a rope: {rope['longest']:.0f} ms, its invoke() "
            f"{rope['returned']:.0f} ms")


def one_run(run, args, figures, make_session, subject):
    with make_session() as s:
        source = s.tmp / "50MiB.bin"
        source.write_bytes(blob_bytes(SIZE))
        if args.only == "wait":
            waits = measure_waits(s, source, figures)
            print(f"run {run + 1} {subject}: {waits}; load {b.load_average():.1f}", flush=True)
            return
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

        # Last, as the 200 MB call leaves the page much garbage.
        s.eval_js("window.__benchText = null; return null;")
        waits = measure_waits(s, source, figures)
        print(f"run {run + 1} {subject}: {waits}", flush=True)
        print(f"run {run + 1} {subject}: round trip {rt:.3f} ms/call; read {figures['read'][-1]:.0f} ms "
              f"vs fetch {figures['fetch'][-1]:.0f} ms; save {figures['save'][-1]:.0f} ms "
              f"vs POST {figures['post'][-1]:.0f} ms; load {b.load_average():.1f}", flush=True)
        print(f"    VmHWM MiB (rise), read:  {figures['read peaks'][-1]}")
        print(f"    VmHWM MiB (rise), fetch: {figures['fetch peaks'][-1]}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--calls", type=int, default=1000)
    parser.add_argument("--batch", type=int, default=50)
    parser.add_argument("--before", help="an older Ondrel binary to measure alongside")
    parser.add_argument("--only", choices=["wait"])
    args = parser.parse_args()
    b.header("bridge")
    subjects = [("ondrel", b.ondrel_session)]
    if args.before:
        before = os.path.abspath(args.before)
        subjects.append(("before", lambda: b.TimedSession(binary=before)))
    kinds = ("round trip", "read", "fetch", "read peaks", "fetch peaks", "save", "post",
             "read wait", "read wait call", "read wait invoke", "read wait ping",
             "200 MB wait", "200 MB wait call", "200 MB wait invoke", "200 MB wait ping", "join",
             "stringify", "flatten", "rope wait", "rope invoke")
    every = {name: {k: [] for k in kinds} for name, _ in subjects}
    for run in range(args.runs):
        for name, make_session in subjects if run % 2 == 0 else list(reversed(subjects)):
            one_run(run, args, every[name], make_session, name)
    for name, _ in subjects:
        report(name, every[name], args)


def report(name, figures, args):
    print()
    print(f"{name}: longest wait while 50 MiB read_local_file travels: page loop "
          f"{b.summary(figures['read wait'], 'ms')}, window ping {b.summary(figures['read wait ping'], 'ms')} "
          f"(the read {b.summary(figures['read wait call'], 'ms')}; the page's join of its "
          f"slices {b.summary(figures['join'], 'ms')}); "
          f"while a 200 MB save_local_file travels: page loop {b.summary(figures['200 MB wait'], 'ms')}, "
          f"window ping {b.summary(figures['200 MB wait ping'], 'ms')} "
          f"(answered in {b.summary(figures['200 MB wait call'], 'ms')}, its invoke() "
          f"{b.summary(figures['200 MB wait invoke'], 'ms')}: the page's JSON text "
          f"{b.summary(figures['stringify'], 'ms')}, flattening the request "
          f"{b.summary(figures['flatten'], 'ms')}) (target ≤ 100 ms); the same call on the text "
          f"as the page built it (a rope): page loop {b.summary(figures['rope wait'], 'ms')}, its "
          f"invoke() {b.summary(figures['rope invoke'], 'ms')}")
    if args.only == "wait":
        return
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
