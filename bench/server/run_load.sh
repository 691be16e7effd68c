#!/usr/bin/env bash
# Runs the load generator against a fresh dribblon-server on loopback for N = 100, 500 and
# 1,000 concurrent matches (or the counts given), one server per N, and prints one JSON
# line per run. Bounded: each run ends after its window (default 20 s).
# usage: run_load.sh BUILD_DIR [N...]    (environment: LOAD_SECONDS)
set -euo pipefail
build="$1"; shift
counts=("$@"); [ ${#counts[@]} -eq 0 ] && counts=(100 500 1000)
server_exe="$build/app/dribblon-server/dribblon-server"
load_exe="$build/bench/server/dribblon-server-load"
seconds="${LOAD_SECONDS:-20}"
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true # two sockets per match on each side

for n in "${counts[@]}"; do
  work="$(mktemp -d)"
  "$server_exe" --address 127.0.0.1 --port 0 --data-dir "$work" --match-seconds 600 --starting-seconds 1 \
    --lobby-bot-seconds 0 --tick-rate 10 > "$work/out" 2> "$work/log" &
  pid=$!
  for _ in $(seq 1 100); do grep -q '^listening on' "$work/out" && break; sleep 0.05; done
  port="$(sed -n 's/^listening on \([0-9]*\)$/\1/p' "$work/out")"
  status=0
  "$load_exe" --port "$port" --matches "$n" --seconds "$seconds" --server-pid "$pid" --threads "${LOAD_THREADS:-4}" || status=$?
  kill -TERM "$pid"; wait "$pid" || true
  [ "$status" -ne 0 ] && { echo "run with $n matches failed; server log tail:"; tail -5 "$work/log"; }
  rm -rf "$work"
done
