#!/usr/bin/env bash
# Starts dribblon-server on a free loopback port with a fresh data folder, runs the
# JavaScript client's scenario against it, restarts the server on the same data and checks
# what must survive, then stops it with SIGTERM and expects a clean exit.
# usage: run_interop.sh SERVER_EXECUTABLE
set -euo pipefail
server_exe="$1"
here="$(cd "$(dirname "$0")" && pwd)"

# The two packages (and what they pull in), pinned by package-lock.json. Install scripts
# are not run: none is needed, and none is trusted.
if [ ! -f "$here/node_modules/@heroiclabs/nakama-js/package.json" ] || [ ! -f "$here/node_modules/ws/package.json" ]; then
  (cd "$here" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi

work="$(mktemp -d)"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then kill -KILL "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

start_server() {
  # Both exist before the poll below: the background job's redirections may not have run yet.
  : > "$work/server.log"
  : > "$work/server.out"
  "$server_exe" --address 127.0.0.1 --port 0 --data-dir "$work/data" --match-seconds 3 --starting-seconds 1 \
    --lobby-bot-seconds 0 --tick-rate 10 > "$work/server.out" 2> "$work/server.log" &
  server_pid=$!
  for _ in $(seq 1 100); do
    port="$(sed -n 's/^listening on \([0-9]*\)$/\1/p' "$work/server.out")"
    [ -n "$port" ] && return 0
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "server did not start:"; cat "$work/server.log"; exit 1
}

stop_server() {
  kill -TERM "$server_pid"
  local status=0
  wait "$server_pid" || status=$?
  server_pid=""
  if [ "$status" -ne 0 ]; then echo "server exited with status $status"; cat "$work/server.log"; exit 1; fi
}

run_phase() {
  if ! node "$here/interop.js" "$port" "$work/state.json" "$1"; then
    echo "--- server log"; cat "$work/server.log"; exit 1
  fi
}

start_server
run_phase play
stop_server
start_server
run_phase restart
stop_server

# Tokens and keys never reach the log.
if grep -q -e 'eyJ' -e 'defaultkey' "$work/server.log"; then echo "a credential was logged"; cat "$work/server.log"; exit 1; fi
echo "interop: passed"
