#!/usr/bin/env bash
# Builds Ondrel and runs every test: unit tests and the end-to-end tests,
# which start their own X server, session bus and dev-suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
cd "$root/build"
# Two tests at a time unless CTEST_PARALLEL_LEVEL says otherwise: the end-to-end tests
# each take a network namespace, display and bus of their own, and this is what a
# two-core machine runs reliably green (tests/e2e/README.md).
ctest --output-on-failure --timeout 600 --parallel "${CTEST_PARALLEL_LEVEL:-2}" "$@"
