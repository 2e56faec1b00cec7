#!/usr/bin/env python3
"""While open_external waits for a slow launcher, how long does the page wait for a
cheap command? Per fresh session, once the spell checker is on (a fresh page is busy
for about a second before that, launcher or not): the page calls take_pending_file one
call after the other for --delay s without the launcher, then for as long as
open_external is out (the harness's xdg-open waits --delay s), and reports the
slowest answer, the median and the number of calls of each.

    python3 bench/launcher_wait.py [--runs 3] [--delay 3]
"""

import argparse

from benchlib import Session, header, load_average, summary

LOOP = """
const started = performance.now();
let launched = null;
const launch = LAUNCH.then(() => { launched = performance.now() - started; });
const gaps = [];
let worstAt = 0, worst = 0;
while (launched === null) {
  const before = performance.now();
  await window.__ONDREL__.invoke('take_pending_file');
  const gap = performance.now() - before;
  if (gap > worst) { worst = gap; worstAt = before - started; }
  gaps.push(gap);
}
await launch;
gaps.sort((a, b) => a - b);
return {worst, worstAt, median: gaps[Math.floor(gaps.length / 2)], calls: gaps.length, launched};
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--delay", type=float, default=3.0)
    args = parser.parse_args()
    header(f"answers while the launcher takes {args.delay:g} s")
    worst = {"without": [], "with": []}
    launch = "window.__ONDREL__.invoke('open_external', {url: 'https://example.com/slow'})"
    pause = f"new Promise((done) => setTimeout(done, {args.delay * 1000}))"
    for run in range(args.runs):
        with Session() as s:
            s.wait_for_spell_checking()
            s.opener.set_delay(args.delay)
            for kind, start in (("without", pause), ("with", launch)):
                r = s.eval_js(LOOP.replace("LAUNCH", start), timeout=args.delay * 10 + 10)
                worst[kind].append(r["worst"])
                print(f"run {run + 1}, {kind} the launcher: slowest answer {r['worst']:.0f} ms "
                      f"({r['worstAt']:.0f} ms in), median {r['median']:.0f} ms, {r['calls']} calls, "
                      f"over {r['launched']:.0f} ms (load {load_average():.1f})", flush=True)
    for kind, values in worst.items():
        print(f"slowest answer {kind} the launcher: {summary(values, 'ms')}")


if __name__ == "__main__":
    main()
