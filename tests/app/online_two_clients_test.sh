#!/usr/bin/env bash
# Headless games with --autoplay play each other through a real game server on loopback:
#  1. a public match: both log in, both see it end, each sees its own score as home;
#  2. a private match through a link: one creates it and taps INVITE, the shared link (taken
#     from its log) opens the other game with --link, both play it to its end;
#  3. servers killed mid-match and under a game waiting alone in the lobby: every game gives
#     up with a clear message, goes back to training and keeps every coin it had.
set -euo pipefail
SECONDS=0
GAME="$1"
SERVER="$2"
WORK="$(mktemp -d)"
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# start_server NAME FLAGS...: sets PORT and SERVER_PID.
start_server() {
  local name="$1"
  shift
  mkdir -p "$WORK/$name"
  "$SERVER" --port 0 --address 127.0.0.1 --data-dir "$WORK/$name" --starting-seconds 1 --result-seconds 3 \
    --lobby-bot-seconds 0 "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" &
  SERVER_PID=$!
  PIDS+=("$SERVER_PID")
  PORT=""
  for _ in $(seq 100); do
    PORT="$(sed -n 's/^listening on \([0-9]*\)$/\1/p' "$WORK/$name.out")"
    [ -n "$PORT" ] && break
    sleep 0.1
  done
  [ -n "$PORT" ] || { echo "the server did not start:"; cat "$WORK/$name.err"; exit 1; }
}

# 150 s of training (with the booster videos the bot watches in it), then the online button; a
# 6 s match at real time fits in 18000 frames.
# run SEED DIR FLAGS...
run() {
  local seed="$1" dir="$2"
  shift 2
  mkdir -p "$WORK/$dir"
  "$GAME" --headless --autoplay --frames 18000 --seed "$seed" --summary --data-dir "$WORK/$dir" \
    --server "http://127.0.0.1:$PORT" "$@" >"$WORK/$dir.json" 2>"$WORK/$dir.err"
}

# wait_for FILE PATTERN SECONDS: the first line of FILE matching PATTERN.
wait_for() {
  for _ in $(seq $(($3 * 10))); do
    if [ -f "$1" ] && grep -m1 -e "$2" "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

field() { node -e "const s=JSON.parse(require('fs').readFileSync('$1','utf8'));console.log(JSON.stringify($2))"; }

# Both sides saw one match to its end, with the same scores seen from either side.
check_played() {
  for side in "$1" "$2"; do
    echo "$side: $(cat "$WORK/$side.json")"
    [ "$(field "$WORK/$side.json" 's.online.logged_in')" = "true" ] || { echo "$side did not log in"; cat "$WORK/$side.err"; exit 1; }
    [ "$(field "$WORK/$side.json" 's.online.matches_played')" -ge 1 ] || { echo "$side saw no match end"; exit 1; }
  done
  local a_score b_score b_swapped
  a_score="$(field "$WORK/$1.json" 's.online.last_score')"
  b_score="$(field "$WORK/$2.json" 's.online.last_score')"
  b_swapped="$(node -e "console.log(JSON.stringify(JSON.parse('$b_score').reverse()))")"
  [ "$a_score" = "$b_swapped" ] || { echo "scores differ: $1 $a_score, $2 $b_score"; exit 1; }
  echo "$3 played: $1 $a_score, $2 $b_score ($SECONDS s)"
}

start_server server --match-seconds 4
run 1 a &
A_PID=$!
run 2 b
wait "$A_PID"
check_played a b "one public match"

run 3 c --autoplay-private &
C_PID=$!
LINK="$(wait_for "$WORK/c/dribblon.log" 'share: dbn://matchID?' 120 | sed 's/.*share: //')" ||
  { echo "the private match's creator shared no link"; cat "$WORK/c.err"; exit 1; }
MATCH_ID="${LINK#dbn://matchID?}"
echo "shared link: $LINK"
# Few frames: the joiner is done after this match, before its own next training stretch ends.
run 4 d --link "$LINK" --frames 4000
wait "$C_PID"
check_played c d "one private match through a link"
# The server seated both players in the very match the link named.
[ "$(grep -c "match $MATCH_ID: .* joined" "$WORK/server.err")" -ge 2 ] ||
  { echo "the server did not seat both players in $MATCH_ID"; grep "match " "$WORK/server.err"; exit 1; }

kill "$SERVER_PID"
# Two doomed servers at once: one dies mid-match under e and f, one under g waiting alone in its lobby.
start_server lonely --match-seconds 60
LONELY_PID="$SERVER_PID"
LONELY_PORT="$PORT"
start_server doomed --match-seconds 60
run 5 e &
E_PID=$!
run 6 f &
F_PID=$!
PORT="$LONELY_PORT" run 7 g &
G_PID=$!
wait_for "$WORK/g/dribblon.log" '"matchState":"Lobby"' 120 >/dev/null || { echo "g never waited in a lobby"; exit 1; }
{ kill -9 "$LONELY_PID" && wait "$LONELY_PID"; } 2>/dev/null || true
# A tick reached both games: the match is being played. Then the server dies at once.
wait_for "$WORK/e/dribblon.log" 'match state received 5:' 120 >/dev/null &&
  wait_for "$WORK/f/dribblon.log" 'match state received 5:' 30 >/dev/null ||
  { echo "the match on the doomed server never started"; exit 1; }
{ kill -9 "$SERVER_PID" && wait "$SERVER_PID"; } 2>/dev/null || true
wait "$E_PID" "$F_PID" "$G_PID"
# check_gave_up SIDE ABANDONED: back in training, the reason logged, no match counted, no coin lost.
check_gave_up() {
  local side="$1"
  echo "$side: $(cat "$WORK/$side.json")"
  [ "$(field "$WORK/$side.json" 's.online.abandoned')" = "$2" ] || { echo "$side did not give the match up"; exit 1; }
  [ "$(field "$WORK/$side.json" 's.online.matches_played')" = "0" ] || { echo "$side counted a match it never finished"; exit 1; }
  [ "$(field "$WORK/$side.json" 's.state')" = '"TrainingState"' ] || { echo "$side did not get back to training"; exit 1; }
  grep -q "the game server went away" "$WORK/$side/dribblon.log" || { echo "$side logged no reason"; exit 1; }
  # The money the run ended with is the money a new start finds.
  local ended
  ended="$(field "$WORK/$side.json" 's.money')"
  "$GAME" --headless --frames 1 --summary --data-dir "$WORK/$side" >"$WORK/$side.again.json" 2>/dev/null
  [ "$(field "$WORK/$side.again.json" 's.money')" = "$ended" ] || { echo "$side lost money: $ended before"; exit 1; }
  [ "$ended" -gt 0 ] || { echo "$side earned nothing in training"; exit 1; }
}
check_gave_up e 1
check_gave_up f 1
check_gave_up g 0
echo "servers killed mid-match and mid-lobby: every game gave up, went back to training and kept its money ($SECONDS s)"
