#!/usr/bin/env bash
# The authoring tool as a program: the shipped sheets build the shipped tables byte for byte,
# the tables split into sheets and build back unchanged, one sheet goes to its remote value and
# back, and a bad sheet stops with its line.
set -euo pipefail
TOOL="$1"; DATA="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$TOOL" build "$DATA/upgrades" "$WORK/built.json"
cmp -s "$WORK/built.json" "$DATA/upgradeconfig.json" || fail "data/upgrades does not build data/upgradeconfig.json"

"$TOOL" split "$DATA/upgradeconfig.json" "$WORK/sheets"
"$TOOL" build "$WORK/sheets" "$WORK/again.json"
cmp -s "$WORK/again.json" "$DATA/upgradeconfig.json" || fail "split and build changed the tables"

"$TOOL" sheet2json --stamina "$WORK/sheets/Stamina.csv" > "$WORK/stamina.json"
"$TOOL" json2sheet --stamina "$WORK/stamina.json" > "$WORK/stamina.csv"
cmp -s "$WORK/stamina.csv" "$WORK/sheets/Stamina.csv" || fail "a sheet did not survive its remote value"
"$TOOL" remote "$DATA/upgradeconfig.json" | grep -q '^STAMINA_UPGRADE {"data":\[{"price":0,"yield":24.0}' \
  || fail "no stamina remote value"

printf 'price,yield\n0,10\n150,12\nlots,15\n' > "$WORK/Income.csv"
if "$TOOL" sheet2json "$WORK/Income.csv" 2> "$WORK/err"; then fail "a bad sheet was accepted"; fi
grep -q 'Income.csv: line 4: price "lots" is not a whole number' "$WORK/err" || fail "unexpected error: $(cat "$WORK/err")"
echo "1 passed, 0 failed"
