#!/usr/bin/env bash
# Two headless games with --autoplay play a public online match against each other through a
# real game server on loopback: both log in, both see the match end, each sees its own score
# as home and the other's as away.
set -euo pipefail
GAME="$1"
SERVER="$2"
WORK="$(mktemp -d)"
cleanup() {
  [ -n "${SERVER_PID:-}" ] && kill "$SERVER_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
mkdir -p "$WORK/server" "$WORK/a" "$WORK/b"

"$SERVER" --port 0 --address 127.0.0.1 --data-dir "$WORK/server" --match-seconds 4 --starting-seconds 1 \
  --result-seconds 3 --lobby-bot-seconds 0 >"$WORK/server.out" 2>"$WORK/server.err" &
SERVER_PID=$!
for _ in $(seq 100); do
  PORT="$(sed -n 's/^listening on \([0-9]*\)$/\1/p' "$WORK/server.out")"
  [ -n "$PORT" ] && break
  sleep 0.1
done
[ -n "${PORT:-}" ] || { echo "the server did not start:"; cat "$WORK/server.err"; exit 1; }

# 150 s of training (with the booster videos the bot watches in it), then the online button; a
# 6 s match at real time fits in 18000 frames.
run() { "$GAME" --headless --autoplay --frames 18000 --seed "$1" --summary --data-dir "$WORK/$2" --server "http://127.0.0.1:$PORT"; }
run 1 a >"$WORK/a.json" 2>"$WORK/a.err" &
A_PID=$!
run 2 b >"$WORK/b.json" 2>"$WORK/b.err"
wait "$A_PID"

field() { node -e "const s=JSON.parse(require('fs').readFileSync('$1','utf8'));console.log(JSON.stringify($2))"; }
for side in a b; do
  echo "$side: $(cat "$WORK/$side.json")"
  [ "$(field "$WORK/$side.json" 's.online.logged_in')" = "true" ] || { echo "$side did not log in"; cat "$WORK/$side.err"; exit 1; }
  [ "$(field "$WORK/$side.json" 's.online.matches_played')" -ge 1 ] || { echo "$side saw no match end"; exit 1; }
done
A_SCORE="$(field "$WORK/a.json" 's.online.last_score')"
B_SCORE="$(field "$WORK/b.json" 's.online.last_score')"
B_SWAPPED="$(node -e "console.log(JSON.stringify(JSON.parse('$B_SCORE').reverse()))")"
[ "$A_SCORE" = "$B_SWAPPED" ] || { echo "scores differ: a $A_SCORE, b $B_SCORE"; exit 1; }
echo "one online match played: a $A_SCORE, b $B_SCORE"
