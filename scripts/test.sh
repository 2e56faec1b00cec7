#!/usr/bin/env bash
# Builds Ondrel and runs every test: unit tests and the end-to-end tests,
# which start their own X server, session bus and dev-suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
cd "$root/build"
ctest --output-on-failure --timeout 600 "$@"
