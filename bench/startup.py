#!/usr/bin/env python3
"""Start-up and memory of Ondrel next to the floor (a bare GTK + WebKitGTK window).

    ONDREL_BINARY=build/app/ondrel ONDREL_FLOOR=build/bench/floor/ondrel_floor \
        python3 bench/startup.py [--runs 7] [--settle 2] [--before OLD_BINARY]

Each run is a fresh session (new Xvfb, bus, HOME and caches) for one program, Ondrel
and the floor alternating. Start-up is from exec to the page's load event at
/dashboard (the page reports it to the dev-suite, which stamps it with the same
monotonic clock). Memory is the PSS summed over the program and every process below it
(UI, WebKitWebProcess, WebKitNetworkProcess ...) from /proc/PID/smaps_rollup, `--settle`
seconds after the load event. Prints one line per run, then medians (min–max) and the
ratios to the floor, and where each subject's start-up went by the page's own
navigation timing: exec → the navigation's start (the UI process's start-up and the
web process's launch), then → the response's end, → the load event's start. `--sandboxed-floor` adds the floor with the engine's sandbox on, as
Ondrel runs its pages, so that the sandbox's own cost shows apart from the app's. `--before` adds an older build of Ondrel as a third subject, so that
before and after come from the same run.
"""

import argparse
import os
import statistics
import time

import benchlib as b


# The page's navigation timing, in ms from exec: its clock is the epoch's, whose
# offset to the monotonic clock is taken here once per run.
PHASES = (("navigation", None), ("response", "responseEnd"), ("load event", "loadEventStart"))


def phases_of(session, loaded):
    timing = loaded.get("timing") or {}
    if "origin" not in timing:
        return {}
    exec_wall_ms = (session.started_at + time.time() - time.monotonic()) * 1000
    start = timing["origin"] - exec_wall_ms
    return {name: start + (timing[key] if key else 0) for name, key in PHASES
            if key is None or key in timing}


def one_run(make_session, settle):
    with make_session() as s:
        loaded = s.wait_report("loaded", agent="main")
        startup_ms = (loaded["t"] - s.started_at) * 1000
        phases = phases_of(s, loaded)
        time.sleep(max(0.0, loaded["t"] + settle - time.monotonic()))
        pids = b.process_tree(s.app.pid)
        per_process = {f"{b.process_name(p)}[{p}]": b.pss_kib(p) for p in pids}
        return startup_ms, sum(per_process.values()) / 1024, per_process, phases


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--settle", type=float, default=2.0, help="seconds after load (PSS)")
    parser.add_argument("--before", help="an older Ondrel binary to measure alongside")
    parser.add_argument("--sandboxed-floor", action="store_true",
                        help="add the floor with the engine's sandbox on (`ondrel_floor --sandbox`)")
    args = parser.parse_args()
    subjects = list(b.SUBJECTS)
    if args.sandboxed_floor:
        subjects.append(("floorsb", b.sandboxed_floor_session))
    if args.before:
        before = os.path.abspath(args.before)
        subjects.insert(1, ("before", lambda: b.TimedSession(binary=before)))
    b.header("start-up and memory")
    startup = {name: [] for name, _ in subjects}
    memory = {name: [] for name, _ in subjects}
    phases = {name: {} for name, _ in subjects}
    for run in range(args.runs):
        for name, make in subjects if run % 2 == 0 else reversed(subjects):
            ms, mib, detail, marks = one_run(make, args.settle)
            for phase, at in marks.items():
                phases[name].setdefault(phase, []).append(at)
            startup[name].append(ms)
            memory[name].append(mib)
            parts = ", ".join(f"{k} {v / 1024:.1f}" for k, v in detail.items())
            print(f"run {run + 1} {name:6s}: start-up {ms:6.0f} ms, PSS {mib:6.1f} MiB "
                  f"({parts}), load {b.load_average():.1f}", flush=True)
    print()
    for name, _ in subjects:
        print(f"{name:6s} start-up {b.summary(startup[name], 'ms')}, "
              f"PSS {b.summary(memory[name], 'MiB', 1)}")
    for name, _ in subjects:
        marks = ", ".join(f"{phase} {statistics.median(at):.0f}"
                          for phase, at in phases[name].items())
        print(f"{name:6s} from exec, ms: {marks or 'no navigation timing'}")
    floors = [name for name, _ in subjects if name.startswith("floor")]
    for name, _ in subjects:
        for floor in floors if not name.startswith("floor") else []:
            extra = statistics.median(memory[name]) - statistics.median(memory[floor])
            print(f"{name}/{floor}: start-up ratio {b.ratio(startup[name], startup[floor]):.2f} "
                  f"(target ≤ 1.05), PSS {extra:+.1f} MiB")
    print(f"load average at end: {b.load_average():.1f}")


if __name__ == "__main__":
    main()
