#!/usr/bin/env bash
# One game per data folder: a second one on the same folder says so in one line, exits 3 and
# touches nothing; the lock of a killed game is gone with it.
set -euo pipefail
GAME="$1"
WORK="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Waits until the game with this process id holds the folder (it writes its id into the lock).
wait_for_lock() {
  for _ in $(seq 300); do
    [ "$(cat "$1/dribblon.lock" 2>/dev/null)" = "$2" ] && return 0
    sleep 0.05
  done
  fail "game $2 never locked $1"
}

# A folder held by someone else: refused, and the folder stays as it was.
mkdir -p "$WORK/held"
(exec 9>"$WORK/held/dribblon.lock"; flock 9; exec sleep 60) >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 100); do flock -n "$WORK/held/dribblon.lock" true 2>/dev/null || break; sleep 0.05; done
listing() { find "$WORK/held" -printf "%p %s %T@\n" | sort; }
before="$(listing)"
set +e
"$GAME" --headless --frames 60 --summary --data-dir "$WORK/held" >"$WORK/out" 2>"$WORK/err"
code=$?
set -e
[ "$code" = 3 ] || fail "second game exited $code"
[ "$(wc -l < "$WORK/err")" = 1 ] || fail "expected one line: $(cat "$WORK/err")"
grep -q "dribblon: $WORK/held is in use by another copy of the game" "$WORK/err" || fail "message: $(cat "$WORK/err")"
[ ! -s "$WORK/out" ] || fail "a refused game printed a summary: $(cat "$WORK/out")"
[ "$(listing)" = "$before" ] || fail "the refused game touched the folder"

# Two real games: the second names the first one's process; once the first is killed, a
# third game starts normally on the same folder.
"$GAME" --headless --frames 100000000 --data-dir "$WORK/d" >/dev/null 2>&1 & first=$!; pids+=($first)
wait_for_lock "$WORK/d" "$first"
set +e
"$GAME" --headless --frames 60 --data-dir "$WORK/d" >/dev/null 2>"$WORK/err"
code=$?
set -e
[ "$code" = 3 ] || fail "second real game exited $code"
grep -q "(process $first)" "$WORK/err" || fail "the message does not name the first game: $(cat "$WORK/err")"
kill -9 "$first"
wait "$first" 2>/dev/null || true
"$GAME" --headless --frames 60 --data-dir "$WORK/d" >/dev/null 2>"$WORK/err" || fail "third game: $(cat "$WORK/err")"
echo "1 passed, 0 failed"
