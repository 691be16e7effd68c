#!/usr/bin/env bash
# Ten simulated minutes of training played by the bot: money, baskets and progress, and a
# second run on the same data folder that carries on from what the first one saved.
set -euo pipefail
GAME="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
field() { echo "$1" | sed -n "s/.*\"$2\":\([-0-9.]*\).*/\1/p"; }

# The bot's booster videos would each restart the interstitials' spacing; here they do not.
echo '{"reset_rewarded_interstitial_counter": "true"}' >"$WORK/remote.json"
first="$("$GAME" --headless --autoplay --frames 36000 --seed 11 --data-dir "$WORK/d" --remote-config "$WORK/remote.json" --summary 2>/dev/null)"
echo "first:  $first"
money="$(field "$first" money)"; baskets="$(field "$first" baskets)"
zone="$(field "$first" zone_index)"; loop="$(field "$first" zone_loop_index)"; level="$(field "$first" level)"
[ "$money" -gt 0 ] || fail "no money earned"
[ "$baskets" -ge 30 ] || fail "only $baskets baskets"
# A finished round of zones starts again at zone 0 of the next loop.
[ "$zone" -ge 1 ] || [ "$loop" -ge 1 ] || fail "still in zone $zone of the first loop"
[ "$level" -ge 1 ] || fail "no training level completed"
# Interstitials came (after upgrades and at match starts) and the bot closed each one.
inters="$(echo "$first" | sed -n 's/.*"interstitial":{"shown":\([0-9]*\)}.*/\1/p')"
[ "${inters:-0}" -ge 1 ] || fail "no interstitial was shown"

# Without the bot: it would spend on upgrades, and what is checked here is what was saved.
second="$("$GAME" --headless --frames 600 --seed 12 --data-dir "$WORK/d" --summary 2>/dev/null)"
echo "second: $second"
[ "$(field "$second" zone_index)" -ge "$zone" ] || fail "the saved zone was not restored"
[ "$(field "$second" zone_loop_index)" -ge "$loop" ] || fail "the saved zone loop was not restored"
[ "$(field "$second" money)" -ge "$money" ] || fail "the saved money was not restored"
[ "$(field "$second" level)" -ge "$level" ] || fail "the saved level was not restored"
echo "1 passed, 0 failed"
