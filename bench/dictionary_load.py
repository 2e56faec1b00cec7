#!/usr/bin/env python3
"""What the engine's spell checker pays on the main thread when it is turned on: each
dictionary loaded through enchant (the library and Hunspell provider the engine uses),
in a bare process, one language after another as the engine loads them.

    python3 bench/dictionary_load.py [--runs 5] [--data-dir DIR] [LANGUAGE ...]

--data-dir puts DIR first among the data folders (as the app puts its adapted Korean
copy, `~/.cache/ondrel/dictionaries`). Each run is a fresh process. Prints the wall time,
the CPU time (steadier on a busy machine) and the rise of the resident size per
language, then medians (min–max).
"""

import argparse
import json
import os
import subprocess
import sys

import benchlib as b

CHILD = r"""
import ctypes, json, sys, time
lib = ctypes.CDLL("libenchant-2.so.2")
lib.enchant_broker_init.restype = ctypes.c_void_p
lib.enchant_broker_request_dict.restype = ctypes.c_void_p
lib.enchant_broker_request_dict.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
def rss():
    for line in open("/proc/self/status"):
        if line.startswith("VmRSS"):
            return int(line.split()[1]) / 1024
broker = lib.enchant_broker_init()
found = {}
for language in sys.argv[1:]:
    r0, t0, c0 = rss(), time.perf_counter(), time.process_time()
    ok = bool(lib.enchant_broker_request_dict(broker, language.encode()))
    found[language] = [(time.perf_counter() - t0) * 1000, (time.process_time() - c0) * 1000,
                       rss() - r0, ok]
print(json.dumps(found))
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--data-dir")
    parser.add_argument("languages", nargs="*", default=["ko_KR", "en_US"])
    args = parser.parse_args()
    env = dict(os.environ)
    if args.data_dir:
        env["XDG_DATA_DIRS"] = args.data_dir + ":" + env.get("XDG_DATA_DIRS", "/usr/local/share:/usr/share")
    b.header("dictionary loads")
    figures = {language: [] for language in args.languages}
    for run in range(args.runs):
        out = subprocess.run([sys.executable, "-c", CHILD, *args.languages], env=env,
                             capture_output=True, text=True, check=True).stdout
        for language, (wall, cpu, rise, ok) in json.loads(out).items():
            figures[language].append((wall, cpu, rise))
            print(f"run {run + 1} {language}: {wall:.0f} ms, CPU {cpu:.0f} ms, +{rise:.0f} MiB"
                  f"{'' if ok else ' (not installed)'}; load {b.load_average():.1f}", flush=True)
    print()
    for language, rows in figures.items():
        print(f"{language}: {b.summary([r[0] for r in rows], 'ms')}, CPU {b.summary([r[1] for r in rows], 'ms')}, "
              f"resident +{b.summary([r[2] for r in rows], 'MiB')}")


if __name__ == "__main__":
    main()
