"""Shared pieces of the benchmark drivers: the e2e harness with a timed start, the
app's process tree and its memory, and medians with their range.

The binaries come from $ONDREL_BINARY and $ONDREL_FLOOR, as for the e2e tests.
"""

import os
import statistics
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))

from harness import APP_URL, Session, binary_from_env  # noqa: E402,F401

DASHBOARD = APP_URL + "/dashboard"


class TimedSession(Session):
    """A Session that notes time.monotonic() just before the app is executed (the
    dev-suite stamps reports with the same clock, in this process)."""

    started_at = None

    def _spawn(self, name, argv, env=None, **kwargs):
        if name == "app":
            self.started_at = time.monotonic()
        return super()._spawn(name, argv, env, **kwargs)


def ondrel_session(**kwargs):
    return TimedSession(**kwargs)


def floor_session(**kwargs):
    return TimedSession(
        binary=binary_from_env("ONDREL_FLOOR"), args=[DASHBOARD], window_match="^floor$", **kwargs
    )


def sandboxed_floor_session(**kwargs):
    return TimedSession(
        binary=binary_from_env("ONDREL_FLOOR"),
        args=["--sandbox", DASHBOARD],
        window_match="^floor$",
        **kwargs,
    )


SUBJECTS = (("ondrel", ondrel_session), ("floor", floor_session))


# --- processes ----------------------------------------------------------------------


def process_tree(root):
    """root and all its descendants (from /proc/PID/task/*/children), root first."""
    found, queue = [], [root]
    while queue:
        pid = queue.pop(0)
        found.append(pid)
        try:
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/children") as f:
                    queue.extend(int(c) for c in f.read().split())
        except OSError:
            continue
    return found


def process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


def status_kib(pid, field):
    """A 'kB' field of /proc/PID/status (VmHWM, VmRSS ...), in KiB, or 0."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def pss_kib(pid):
    """Pss of /proc/PID/smaps_rollup in KiB, or 0 for a process that is gone."""
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def reset_peaks(pids):
    """Resets VmHWM of each process to its current RSS (clear_refs 5)."""
    for pid in pids:
        try:
            with open(f"/proc/{pid}/clear_refs", "w") as f:
                f.write("5")
        except OSError:
            pass


# --- figures ------------------------------------------------------------------------


def load_average():
    return os.getloadavg()[0]


def summary(values, unit="", digits=0):
    """'median (min–max) unit' of a list of numbers."""
    fmt = f"{{:.{digits}f}}"
    med = fmt.format(statistics.median(values))
    low, high = fmt.format(min(values)), fmt.format(max(values))
    return f"{med} ({low}–{high}){(' ' + unit) if unit else ''}"


def ratio(a, b):
    return statistics.median(a) / statistics.median(b)


def header(title):
    print(f"# {title}: {time.strftime('%Y-%m-%d %H:%M')}, {os.cpu_count()} cores, "
          f"load average {load_average():.1f} at start", flush=True)
