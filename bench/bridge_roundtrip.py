#!/usr/bin/env python3
"""Times the page command bridge in the real app (Xvfb, dev-suite on port 3000).

    ONDREL_BINARY=build/app/ondrel python3 bench/bridge_roundtrip.py [--calls 2000]

Prints one line per figure:
  - round trip of a small inline command, one call after the other and all at once;
  - a 50 MiB file read with read_local_file (an answer of about 70 MB of JSON);
  - a 70 MB argument text carried to the app (a name no command has, so only the
    transport and the answer "Command … not found" are timed).
performance.now() ticks in 1 ms steps in this WebKit: the small calls are timed in bulk.
"""

import argparse
import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))
from harness import Session  # noqa: E402

ROUND_TRIPS = """
const n = %d;
let t0 = performance.now();
for (let i = 0; i < n; i++) await window.__ONDREL__.invoke('take_pending_file');
const sequential = (performance.now() - t0) / n;
t0 = performance.now();
await Promise.all(Array.from({length: n}, () => window.__ONDREL__.invoke('take_pending_file')));
return [sequential, (performance.now() - t0) / n];
"""

LARGE_ANSWER = """
const t0 = performance.now();
const file = await window.__ONDREL__.invoke('read_local_file', {path: %s});
return [performance.now() - t0, file.base64.length];
"""

LARGE_REQUEST = """
const text = 'A'.repeat(70 * 1000 * 1000);
const t0 = performance.now();
try { await window.__ONDREL__.invoke('no_such_command', {base64Data: text}); } catch (e) {}
return performance.now() - t0;
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--calls", type=int, default=2000)
    args = parser.parse_args()
    with Session() as s:
        big = s.tmp / "50MiB.bin"
        with open(big, "wb") as f:
            f.write(os.urandom(1 << 20) * 50)
        s.eval_js(ROUND_TRIPS % 50)  # warm up
        sequential, pipelined = s.eval_js(ROUND_TRIPS % args.calls, timeout=120)
        print(f"round trip, one after the other: {sequential:.3f} ms")
        print(f"round trip, {args.calls} at once: {pipelined:.3f} ms per call")
        elapsed, length = s.eval_js(LARGE_ANSWER % repr(str(big)), timeout=120)
        print(f"read_local_file of 50 MiB ({length / 1e6:.1f} MB of Base64): {elapsed:.0f} ms")
        elapsed = s.eval_js(LARGE_REQUEST, timeout=120)
        print(f"70 MB argument text to the app and back: {elapsed:.0f} ms")
        print(f"load average while measuring: {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")


if __name__ == "__main__":
    main()
