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
# Both free boosts, the booster buttons' and the half-time offers were taken.
boosts="$(echo "$first" | sed -n 's/.*"boosts":\({[^}]*}\).*/\1/p')"
[ "$(field "$boosts" stamina)" -ge 2 ] && [ "$(field "$boosts" accuracy)" -ge 2 ] || fail "boosts $boosts"

# Against opponents far too good for it: every loss is offered a second chance, the bot takes
# it, loses the replay too and goes back to training.
echo '{"difficulty_multiplier_v0.1.0": "4;4;4"}' >"$WORK/hard.json"
hard="$("$GAME" --headless --autoplay --frames 36000 --seed 11 --data-dir "$WORK/h" --remote-config "$WORK/hard.json" --summary 2>/dev/null)"
echo "hard:   $hard"
[ "$(field "$hard" matches_won)" -eq 0 ] || fail "the bot beat them"
[ "$(field "$hard" matches_lost)" -ge 2 ] || fail "fewer than two losses"
[ "$(field "$hard" second_chances)" -ge 1 ] || fail "no second chance taken"
[ "$(field "$hard" second_chances)" -le $(( $(field "$hard" matches_lost) / 2 )) ] || fail "a replay was replayed again"

second="$("$GAME" --headless --autoplay --frames 600 --seed 6 --data-dir "$WORK/d" --summary 2>/dev/null)"
echo "second: $second"
again="$(echo "$second" | sed -n 's/.*"league":\({[^}]*}\).*/\1/p')"
[ "$again" = "$league" ] || fail "the league restarted at $again instead of $league"
echo "1 passed, 0 failed"
