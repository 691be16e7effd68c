#!/usr/bin/env bash
# The authoring tool on a 100,000-row sheet (or the rows given): rows per second and peak
# memory of one sheet2json run, the median of five, as one JSON line. Not run by the tests.
# usage: run_tables.sh BUILD_DIR [ROWS]
set -euo pipefail
tool="$1/app/tools/dribblon-tables/dribblon-tables"
rows="${2:-100000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A sheet as exports write it: a level column, quoted prices now and then, decimal yields.
awk -v n="$rows" 'BEGIN {
  print "level,price,yield,note"
  for (k = 0; k < n; k++) printf "%d,%s,%.1f,\"row %d, generated\"\n", k, (k % 7 ? k * 3 : "\"" k * 3 "\""), 24 + k / 10, k
}' > "$work/Stamina.csv"

for i in 1 2 3 4 5; do
  "$tool" --stats sheet2json --stamina "$work/Stamina.csv" 2>> "$work/stats" > "$work/out.json"
done
sort -t: -k4 -n "$work/stats" | sed -n 3p | sed "s/^{/{\"sheet_bytes\":$(stat -c %s "$work/Stamina.csv"),/"
