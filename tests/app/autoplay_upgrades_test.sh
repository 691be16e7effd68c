#!/usr/bin/env bash
# Thirty simulated minutes of headless autoplay: the bot buys at least one level of each line,
# and the summary's levels are the saved ones the next run starts from.
set -euo pipefail
GAME="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
level() { echo "$1" | sed -n "s/.*\"upgrades\":{[^}]*\"$2\":\([0-9]*\).*/\1/p"; }

run="$("$GAME" --headless --autoplay --frames 108000 --seed 7 --data-dir "$WORK/d" --summary 2>/dev/null)"
echo "30 minutes: $run"
for line in stamina accuracy income; do
  [ "$(level "$run" $line)" -ge 1 ] || fail "no $line level bought"
done
again="$("$GAME" --headless --frames 60 --data-dir "$WORK/d" --summary 2>/dev/null)"
for line in stamina accuracy income; do
  [ "$(level "$again" $line)" = "$(level "$run" $line)" ] || fail "the $line level was not kept"
done
echo "1 passed, 0 failed"
