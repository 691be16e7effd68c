#!/usr/bin/env bash
# Thirty simulated minutes of the bot: training stretches and matches against the league, and a
# second run on the same data folder that finds the league where the first one left it.
set -euo pipefail
GAME="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
field() { echo "$1" | sed -n "s/.*\"$2\":\([-0-9.]*\).*/\1/p"; }

first="$("$GAME" --headless --autoplay --frames 108000 --seed 5 --data-dir "$WORK/d" --summary 2>/dev/null)"
echo "first:  $first"
won="$(field "$first" matches_won)"; lost="$(field "$first" matches_lost)"
[ $((won + lost)) -ge 3 ] || fail "only $((won + lost)) matches played"
[ "$won" -ge 1 ] || fail "no match won"
league="$(echo "$first" | sed -n 's/.*"league":\({[^}]*}\).*/\1/p')"
[ -n "$league" ] || fail "no league object"
# Every win beat one opponent, five to a team.
index=$(( $(field "$league" team_index) * 5 + $(field "$league" opponent_index) ))
[ "$index" -eq "$won" ] || fail "league at opponent $index after $won wins"

second="$("$GAME" --headless --autoplay --frames 600 --seed 6 --data-dir "$WORK/d" --summary 2>/dev/null)"
echo "second: $second"
again="$(echo "$second" | sed -n 's/.*"league":\({[^}]*}\).*/\1/p')"
[ "$again" = "$league" ] || fail "the league restarted at $again instead of $league"
echo "1 passed, 0 failed"
