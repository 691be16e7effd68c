#!/usr/bin/env bash
# A headless run stopped by SIGTERM, SIGINT or SIGHUP saves, prints its summary and exits 0;
# the next run on the same folder starts from what it saved.
set -euo pipefail
GAME="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
field() { echo "$1" | sed -n "s/.*\"$2\":\([-0-9.]*\).*/\1/p"; }

for signal in TERM INT HUP; do
  dir="$WORK/$signal"
  "$GAME" --headless --autoplay --frames 100000000 --seed 5 --summary --data-dir "$dir" >"$WORK/out" 2>"$WORK/err" &
  pid=$!
  # Running once its id is in the lock file; then let the bot earn something.
  for _ in $(seq 300); do [ "$(cat "$dir/dribblon.lock" 2>/dev/null)" = "$pid" ] && break; sleep 0.05; done
  sleep 1
  kill "-$signal" "$pid"
  set +e
  wait "$pid"
  code=$?
  set -e
  [ "$code" = 0 ] || fail "SIG$signal: exit $code, $(cat "$WORK/err")"
  summary="$(cat "$WORK/out")"
  echo "SIG$signal: $summary"
  frames="$(field "$summary" frames)"
  [ -n "$frames" ] && [ "$frames" -gt 0 ] || fail "SIG$signal: no summary"
  [ "$frames" -lt 100000000 ] || fail "SIG$signal: the run was not stopped"
  money="$(field "$summary" money)"
  again="$("$GAME" --headless --frames 0 --summary --data-dir "$dir" 2>/dev/null)"
  [ "$(field "$again" money)" = "$money" ] || fail "SIG$signal: saved money $(field "$again" money), summary $money"
done
echo "1 passed, 0 failed"
