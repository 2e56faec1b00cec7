#!/usr/bin/env bash
# Builds Ondrel and runs it. Without ONDREL_APP_URL the local dev-suite is
# started on localhost:3000 so there is a working page to look at.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"

suite_pid=""
cleanup() { [ -n "$suite_pid" ] && kill "$suite_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${ONDREL_APP_URL+set}" ]; then
  python3 "$root/tools/dev-suite/dev_suite.py" &
  suite_pid=$!
  for _ in $(seq 50); do
    python3 -c 'import socket; socket.create_connection(("127.0.0.1", 3000), 0.2)' 2>/dev/null && break
    kill -0 "$suite_pid" 2>/dev/null || { echo "the dev-suite could not start" >&2; exit 1; }
    sleep 0.1
  done
fi
"$root/build/app/ondrel" "$@"
