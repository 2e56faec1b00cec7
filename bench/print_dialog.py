#!/usr/bin/env python3
"""From a page's print() to GTK's print dialog on screen, Ondrel next to the floor.

    ONDREL_BINARY=build/app/ondrel ONDREL_FLOOR=build/bench/floor/ondrel_floor \
        python3 bench/print_dialog.py [--runs 5]

Each run is a fresh session per case, the cases in turn:

- `long poll`: a dev-suite page, whose e2e agent always has a long poll in flight (the
  dev-suite answers it within 20 s), as a page that waits for news from its server
  does; the page calls print() (from a timer the agent sets), Ondrel and the floor.
- `long poll, no CUPS backend`: the same in Ondrel with GTK_PRINT_BACKENDS=file, so
  GTK does not look for CUPS printers: what asking for CUPS costs here.
- `nothing in flight`: an XHTML page (served without the agent) whose print() comes
  from the print item's page event (Ctrl+P), in Ondrel: the engine's own print.

The time runs from the print() call (from the key press in the last case) to the
dialog being mapped, seen by polling X every 50 ms; a dialog not there after 60 s counts
as missing. Each page is given 3 s after its
load first (Ondrel turns its spell checker on once the first page has shown). Prints one
line per run, then medians (min–max).
"""

import argparse
import time

import benchlib as b

DIALOG = "^Print$"
QUIET_PAGE = """<?xml version="1.0" encoding="UTF-8"?>
<html xmlns="http://www.w3.org/1999/xhtml"><head><title>인쇄</title></head>
<body><p>인쇄할 문서</p><script><![CDATA[
addEventListener("ondrel:menu", (e) => { if (e.detail === "print") print(); });
]]></script></body></html>"""


GIVE_UP = 60.0


def wait_dialog(s, started):
    """Milliseconds from `started` to the dialog, or None after GIVE_UP seconds."""
    while not s.visible_windows(DIALOG, pid=s.app.pid):
        if time.monotonic() > started + GIVE_UP:
            return None
        time.sleep(0.05)
    return (time.monotonic() - started) * 1000


SETTLE = 3.0


def from_agent(make_session, env=None):
    with make_session(env=env or {}) as s:
        s.wait_report("loaded", agent="main")
        time.sleep(SETTLE)
        started = time.monotonic()
        s.eval_js("setTimeout(() => print(), 0); return null;")
        return wait_dialog(s, started)


def from_print_item():
    with b.ondrel_session() as s:
        s.suite.add_page("/e2e/quiet.xhtml", QUIET_PAGE, "application/xhtml+xml")
        s.wait_report("loaded", agent="main")
        s.eval_js(f"location.href = '{b.APP_URL}/e2e/quiet.xhtml'; return null;")
        while ("GET", "/e2e/quiet.xhtml") not in [r[:2] for r in s.suite.requests()]:
            time.sleep(0.05)
        time.sleep(SETTLE)  # loaded, with nothing in flight
        started = time.monotonic()
        s.key("ctrl+p")
        return wait_dialog(s, started)


CASES = {
    "ondrel, long poll": lambda: from_agent(b.ondrel_session),
    "floor, long poll": lambda: from_agent(b.floor_session),
    "ondrel, long poll, no CUPS backend": lambda: from_agent(
        b.ondrel_session, {"GTK_PRINT_BACKENDS": "file"}
    ),
    "ondrel, nothing in flight": from_print_item,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    b.header("print() to the print dialog")
    times = {name: [] for name in CASES}
    for run in range(args.runs):
        for name, case in CASES.items():
            ms = case()
            times[name].append(ms)
            shown = f"{ms:7.0f} ms" if ms is not None else f"none within {GIVE_UP:.0f} s"
            print(f"run {run + 1} {name:35s}: {shown}, load {b.load_average():.1f}", flush=True)
    print()
    for name in CASES:
        shown = [ms for ms in times[name] if ms is not None]
        missing = len(times[name]) - len(shown)
        print(f"{name:35s}: {b.summary(shown, 'ms') if shown else '-'}"
              + (f", {missing} of {len(times[name])} missing" if missing else ""))
    print(f"load average at end: {b.load_average():.1f}")


if __name__ == "__main__":
    main()
