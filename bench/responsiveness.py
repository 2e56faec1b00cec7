#!/usr/bin/env python3
"""How long the window could not answer, and its memory before the first edit, next to
the floor (a bare GTK + WebKitGTK window).

    ONDREL_BINARY=build/app/ondrel ONDREL_FLOOR=build/bench/floor/ondrel_floor \
        python3 bench/responsiveness.py [--runs 5] [--before OLD_BINARY]

Each run is a fresh session per program, the programs in turn (the order alternates
between runs); `--before` adds an older build of Ondrel as a third subject, so that
before and after come from the same run. For each Ondrel:
  - longest wait after load: from the load event of /dashboard the page calls the
    cheap command `take_pending_file` in a loop for --window seconds (12); the longest
    round trip is the longest time the window could not have answered a click ("wait
    at": when it began, in ms from the loop's start);
  - PSS of all processes right after that window (nothing edited yet), as for the floor
    at the same time after its load;
  - longest wait around the first edit: on /editor the same loop runs while a person
    types a misspelled word into the first field; the longest round trip then.
Prints one line per run and subject, then medians (min–max).
"""

import argparse
import os
import statistics
import time

import benchlib as b
from harness import binary_from_env

LOOP = """
const until = performance.now() + %(ms)d;
const start = performance.now();
let longest = 0, at = 0, calls = 0;
while (performance.now() < until) {
  const t0 = performance.now();
  await window.__ONDREL__.invoke('take_pending_file');
  if (performance.now() - t0 > longest) [longest, at] = [performance.now() - t0, t0 - start];
  calls++;
}
return [longest, calls, at];
"""

START_LOOP = "window.__benchLoop = (async () => {" + LOOP + "})(); return null;"


def memory_mib(s):
    return sum(b.pss_kib(p) for p in b.process_tree(s.app.pid)) / 1024


def measure_ondrel(make_session, window_s):
    with make_session() as s:
        loaded = s.wait_report("loaded", agent="main")
        longest, calls, at = s.eval_js(LOOP % {"ms": window_s * 1000}, timeout=window_s + 30)
        time.sleep(max(0.0, loaded["t"] + window_s - time.monotonic()))
        pss = memory_mib(s)
        s.navigate("/editor")
        s.eval_js("document.querySelector('#plain').focus(); return null;")
        s.eval_js(START_LOOP % {"ms": 4000})
        time.sleep(0.5)
        s.type_text("wrold ")
        edit_longest, _, _ = s.eval_js("return await window.__benchLoop;", timeout=60)
        return {"wait": longest, "wait at": at, "calls": calls, "pss": pss, "edit wait": edit_longest}


def measure_floor(make_session, window_s):
    with make_session() as s:
        loaded = s.wait_report("loaded", agent="main")
        time.sleep(max(0.0, loaded["t"] + window_s - time.monotonic()))
        return {"pss": memory_mib(s)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--window", type=int, default=12, help="seconds after load")
    parser.add_argument("--before", help="an older Ondrel binary to measure alongside")
    args = parser.parse_args()

    subjects = [("ondrel", lambda: measure_ondrel(b.ondrel_session, args.window))]
    if args.before:
        before = os.path.abspath(args.before)
        subjects.append(("before", lambda: measure_ondrel(lambda: b.TimedSession(binary=before),
                                                          args.window)))
    subjects.append(("floor", lambda: measure_floor(b.floor_session, args.window)))
    binary_from_env("ONDREL_FLOOR")

    b.header("responsiveness and memory before the first edit")
    figures = {name: {} for name, _ in subjects}
    for run in range(args.runs):
        order = subjects if run % 2 == 0 else list(reversed(subjects))
        for name, measure in order:
            got = measure()
            for key, value in got.items():
                figures[name].setdefault(key, []).append(value)
            shown = ", ".join(f"{k} {v:.0f}" for k, v in got.items())
            print(f"run {run + 1} {name:6s}: {shown}; load {b.load_average():.1f}", flush=True)
    print()
    floor_pss = statistics.median(figures["floor"]["pss"])
    for name, _ in subjects:
        f = figures[name]
        line = f"{name:6s} PSS at {args.window} s {b.summary(f['pss'], 'MiB', 1)}"
        if name != "floor":
            line += (f" ({statistics.median(f['pss']) - floor_pss:+.1f} over the floor); "
                     f"longest wait in the first {args.window} s {b.summary(f['wait'], 'ms')}; "
                     f"longest wait around the first edit {b.summary(f['edit wait'], 'ms')}")
        print(line)
    print(f"load average at end: {b.load_average():.1f}")


if __name__ == "__main__":
    main()
