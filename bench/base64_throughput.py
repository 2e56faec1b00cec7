#!/usr/bin/env python3
"""Base64 throughput of our own code next to coreutils' `base64` on the same 50 MiB.

    python3 bench/base64_throughput.py --build build [--runs 5]

Runs the Google Benchmark program (build/bench/ondrel_base64_bench, built when the
benchmark library is installed) with --runs repetitions, and times `base64 -w0 FILE`
(encode) and `base64 -d` of its output (decode), both written to /dev/null, --runs times.
All rates are input bytes per CPU second of the one thread or process (raw bytes when
encoding, Base64 text when decoding), in GB/s (10^9), medians (min–max) over the runs.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

import benchlib as b

SIZE = 50 * 1024 * 1024


def ours(binary, runs):
    out = subprocess.run(
        [binary, f"--benchmark_repetitions={runs}", "--benchmark_format=json",
         "--benchmark_report_aggregates_only=false"],
        check=True, capture_output=True, text=True,
    ).stdout
    rates = {}
    for entry in json.loads(out)["benchmarks"]:
        if entry.get("run_type") == "iteration":
            rates.setdefault(entry["run_name"], []).append(entry["bytes_per_second"] / 1e9)
    return rates


def coreutils(argv, source, size, runs):
    """Rates of `argv` on `source` per CPU second (user + system) of the child."""
    rates = []
    for _ in range(runs):
        with open(source, "rb") as f, open(os.devnull, "wb") as null:
            child = subprocess.Popen(argv, stdin=f, stdout=null)
            _, status, usage = os.wait4(child.pid, 0)
            child.returncode = os.waitstatus_to_exitcode(status)
            if child.returncode != 0:
                sys.exit(f"{' '.join(argv)} failed ({child.returncode})")
            rates.append(size / (usage.ru_utime + usage.ru_stime) / 1e9)
    return rates


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the build directory")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    binary = Path(args.build) / "bench" / "ondrel_base64_bench"
    if not binary.exists():
        sys.exit(f"{binary} is missing (is libbenchmark-dev installed?)")
    b.header("Base64")
    for name, rates in ours(str(binary), args.runs).items():
        print(f"ours {name:22s} {b.summary(rates, 'GB/s', 2)}")
    with tempfile.TemporaryDirectory() as tmp:
        raw, text = Path(tmp) / "raw", Path(tmp) / "text"
        raw.write_bytes(os.urandom(SIZE))
        with open(raw, "rb") as f, open(text, "wb") as out:
            subprocess.run(["base64", "-w0"], stdin=f, stdout=out, check=True)
        enc = coreutils(["base64", "-w0"], raw, SIZE, args.runs)
        dec = coreutils(["base64", "-d"], text, text.stat().st_size, args.runs)
    print(f"base64 -w0 (encode, 50 MiB)    {b.summary(enc, 'GB/s', 2)}")
    print(f"base64 -d  (decode, 67 MiB)    {b.summary(dec, 'GB/s', 2)}")
    print("targets: encode ≥ 1.5 GB/s, decode ≥ 1.0 GB/s")
    print(f"load average at end: {b.load_average():.1f}")


if __name__ == "__main__":
    main()
