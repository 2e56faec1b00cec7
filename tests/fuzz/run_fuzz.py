"""Builds the libFuzzer targets of fuzz/ with clang in a build directory of their own
and runs each for a bounded time on its seed corpus, under AddressSanitizer (with leak
detection) and UndefinedBehaviorSanitizer. Fails on any crash, leak or sanitizer report.

    python3 tests/fuzz/run_fuzz.py --build-dir build/fuzz-clang [--seconds 5] [target ...]

Prints one line of figures per target and the totals; a finding's input is kept in
<build-dir>/fuzz-artifacts/.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parent.parent.parent
TARGETS = ["base64", "arguments_json", "arguments_bytes", "file_url", "start_address", "origin", "path_normalize"]


def run(argv):
    """Runs a build step quietly; its output is shown only when it fails."""
    print("+", " ".join(map(str, argv)), flush=True)
    result = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
    if result.returncode != 0:
        sys.stdout.write(result.stdout[-20000:])
        sys.exit(f"build step failed ({result.returncode})")


def build(build_dir, cmake, generator):
    if not (build_dir / "CMakeCache.txt").exists():
        argv = [cmake, "-S", SOURCE_DIR, "-B", build_dir]
        if generator:
            argv += ["-G", generator]
        argv += [
            "-DCMAKE_C_COMPILER=clang",
            "-DCMAKE_CXX_COMPILER=clang++",
            "-DONDREL_FUZZ=ON",
            "-DONDREL_BUILD_TESTS=OFF",
        ]
        run(argv)
    run([cmake, "--build", build_dir, "-j2", "--target", "ondrel_fuzz_all"])


def fuzz(build_dir, target, seconds, extra):
    """Runs one target; returns (executions, crashed, leaked, output tail)."""
    work = build_dir / "fuzz-runs" / target  # new inputs go here, never into the seeds
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    artifacts = build_dir / "fuzz-artifacts"
    artifacts.mkdir(exist_ok=True)
    argv = [
        build_dir / "fuzz" / f"fuzz_{target}",
        f"-max_total_time={seconds}",
        "-detect_leaks=1",
        "-print_final_stats=1",
        "-timeout=10",
        "-rss_limit_mb=2048",
        f"-artifact_prefix={artifacts}/{target}-",
        *extra,
        work,
        SOURCE_DIR / "fuzz" / "corpus" / target,
    ]
    env = dict(
        os.environ,
        ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:allocator_may_return_null=1",
        UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1",
    )
    result = subprocess.run(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
    out = result.stdout
    runs = re.search(r"stat::number_of_executed_units:\s*(\d+)", out)
    leaked = "LeakSanitizer" in out
    crashed = result.returncode != 0 and not leaked
    return (int(runs.group(1)) if runs else 0), crashed, leaked, result.returncode, out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", type=Path, required=True)
    parser.add_argument("--seconds", type=int, default=5)
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--generator", default=os.environ.get("CMAKE_GENERATOR", "Ninja" if shutil.which("ninja") else ""))
    parser.add_argument("--no-build", action="store_true")
    parser.add_argument("targets", nargs="*", default=TARGETS)
    args, extra = parser.parse_known_args()
    for tool in ("clang", "clang++"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing: run scripts/install-deps.sh")
    build_dir = args.build_dir.resolve()
    if not args.no_build:
        started = time.monotonic()
        build(build_dir, args.cmake, args.generator)
        print(f"built the fuzz targets in {time.monotonic() - started:.0f} s", flush=True)

    failed = 0
    totals = [0, 0, 0]
    print(f"{'target':<16} {'executions':>11} {'crashes':>8} {'leaks':>6}")
    for target in args.targets:
        runs, crashed, leaked, code, out = fuzz(build_dir, target, args.seconds, extra)
        totals[0] += runs
        totals[1] += crashed
        totals[2] += leaked
        print(f"{target:<16} {runs:>11} {int(crashed):>8} {int(leaked):>6}", flush=True)
        if crashed or leaked or runs == 0:
            failed += 1
            sys.stdout.write(f"--- fuzz_{target} exited {code}; the end of its output ---\n")
            sys.stdout.write("\n".join(out.splitlines()[-60:]) + "\n")
    print(f"{'total':<16} {totals[0]:>11} {totals[1]:>8} {totals[2]:>6}")
    print(f"fuzz: {len(args.targets) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
