#!/usr/bin/env bash
# The game's command line as a player or a bot uses it: repeatable headless runs, saved data
# that outlives the process, and clean errors for bad input.
set -euo pipefail
GAME="$1"
DATA="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

run() { "$GAME" --headless --frames 600 --summary "$@" 2>"$WORK/stderr"; }
# Runs a command with the game's memory capped at 2 GB. AddressSanitizer reserves terabytes of
# address space, so a sanitizer build is capped by its resident size instead.
capped() {
  if [[ "$(ldd "$GAME")" == *libasan* ]]; then # not grep -q: with pipefail, ldd's SIGPIPE fails the test
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:hard_rss_limit_mb=2000" "$@"
  else
    (ulimit -v 2000000; "$@")
  fi
}

# Same seed, data and flags: identical summaries, each naming the training intro.
a="$(run --seed 7 --data-dir "$WORK/a")"
b="$(run --seed 7 --data-dir "$WORK/b")"
[ "$a" = "$b" ] || fail "summaries differ: $a vs $b"
grep -q '"state":"TrainingIntroState"' <<<"$a" || fail "unexpected state: $a"
for field in frames simulated_seconds level money zone_index zone_loop_index matches_won matches_lost ads; do
  grep -q "\"$field\":" <<<"$a" || fail "summary lacks $field: $a"
done

# Quality and perf figures change nothing the game does; perf prints its line on stderr.
q="$(run --seed 7 --data-dir "$WORK/q" --quality 2 --perf)"
[ "$q" = "$a" ] || fail "--quality/--perf changed the run: $q vs $a"
grep -q "^perf: frame .* ms median, .* ms p95" "$WORK/stderr" || fail "no perf line: $(cat "$WORK/stderr")"

# A window run with fixed frames plays the headless game and draws the same last frame each time.
window() { "$GAME" --fixed-step --autoplay --seed 11 --frames 300 --summary --data-dir "$WORK/$1" --screenshot "$WORK/$1.png" 2>/dev/null; }
headless="$(run --seed 11 --autoplay --frames 300 --data-dir "$WORK/h")"
[ "$(window w1)" = "$headless" ] || fail "a --fixed-step window run played another game than headless"
window w2 >/dev/null
cmp -s "$WORK/w1.png" "$WORK/w2.png" || fail "two --fixed-step window runs drew different frames"

# A second run on the same data folder opens the same store.
[ -f "$WORK/a/preferences.db" ] || fail "no preference store in the data folder"
run --seed 7 --data-dir "$WORK/a" >/dev/null || fail "second run on the same data folder failed"

# Bad command lines: a usage error (exit 2), never a crash.
for args in "--frames" "--frames -3" "--frames ten" "--bogus" "--seed x" "--quality 3" "--quality -1" "--quality high" \
            "--ads" "--ads fill=2" "--ads colour=red" "--ads delay" "--fixed-step"; do
  set +e
  # shellcheck disable=SC2086
  "$GAME" --headless $args >/dev/null 2>"$WORK/err"
  code=$?
  set -e
  [ "$code" = 2 ] || fail "'$args' exited $code"
  grep -q "dribblon:" "$WORK/err" || fail "'$args' printed no message"
  [ "$(wc -l < "$WORK/err")" = 1 ] || fail "'$args' printed more than one line: $(cat "$WORK/err")"
done

# --help lists every flag the parser knows (read from its source), and exits 0.
help="$("$GAME" --help)" || fail "--help failed"
flags="$(grep -o 'flag == "--[a-z-]*"' "$DATA/../app/dribblon/CommandLine.cpp" | sed 's/.*"\(--[a-z-]*\)"/\1/')"
[ "$(echo "$flags" | wc -l)" -ge 10 ] || fail "found too few flags in CommandLine.cpp: $flags"
for flag in $flags; do
  grep -q -- "$flag" <<<"$help" || fail "--help does not list $flag"
done

# An empty --data-dir is a usage error, not the default folder.
set +e
"$GAME" --headless --data-dir "" >/dev/null 2>"$WORK/err"
code=$?
set -e
[ "$code" = 2 ] || fail "--data-dir '' exited $code"
grep -q "dribblon: --data-dir needs a folder" "$WORK/err" || fail "--data-dir '': $(cat "$WORK/err")"

# A folder that cannot be made: the run plays on in memory and says so on stderr.
echo x > "$WORK/plain"
run --data-dir "$WORK/plain/data" >/dev/null || fail "an unwritable data folder stopped the run"
grep -q "values are kept in memory for this run" "$WORK/stderr" || fail "unwritable folder: $(cat "$WORK/stderr")"

# Stderr has warnings and errors only; every line goes to the log file in the data folder.
run --seed 7 --autoplay --data-dir "$WORK/log" >/dev/null
! grep -q '^\[info\]' "$WORK/stderr" || fail "info lines on stderr: $(head -3 "$WORK/stderr")"
grep -q ' \[info\] Grovix Initialized' "$WORK/log/dribblon.log" || fail "no info lines in the log file"

# A remote configuration that never ends, or is no file: one line, then the defaults.
defaults="$(run --seed 7 --autoplay --data-dir "$WORK/rc0")"
n=0
for source in /dev/zero "$WORK"; do
  n=$((n + 1))
  # Capped, so a game that reads without end fails here instead of eating the machine.
  with="$(capped run --seed 7 --autoplay --data-dir "$WORK/rc$n" --remote-config "$source")" ||
    fail "--remote-config $source failed"
  [ "$(wc -l < "$WORK/stderr")" = 1 ] || fail "--remote-config $source: $(cat "$WORK/stderr")"
  grep -q "not a regular file" "$WORK/stderr" || fail "--remote-config $source: $(cat "$WORK/stderr")"
  [ "$with" = "$defaults" ] || fail "--remote-config $source changed the run: $with vs $defaults"
done

# A misspelt remote key says so and names the spelling the game reads.
echo '{"COACH_SCHEDULE": "1,1,1,1"}' > "$WORK/remote.json"
run --data-dir "$WORK/rc" --remote-config "$WORK/remote.json" >/dev/null
grep -q "unknown key 'COACH_SCHEDULE' ignored (this build reads 'coach_schedule_v" "$WORK/stderr" ||
  fail "misspelt key: $(cat "$WORK/stderr")"

# Malformed data: one line naming the file and the field, exit 1.
mkdir -p "$WORK/data"
cp "$DATA"/*.json "$WORK/data/"
echo '{"trainLevel": {"name": 5}, "matchLevel": {"name": "m"}}' > "$WORK/data/levels.json"
set +e
DRIBBLON_DATA="$WORK/data" "$GAME" --headless --frames 1 --data-dir "$WORK/c" >/dev/null 2>"$WORK/err"
code=$?
set -e
[ "$code" = 1 ] || fail "malformed data exited $code"
grep -q "levels.json: trainLevel.name: expected string" "$WORK/err" || fail "unclear message: $(cat "$WORK/err")"
echo '{"trainLevel": ' > "$WORK/data/levels.json"
set +e
DRIBBLON_DATA="$WORK/data" "$GAME" --headless --frames 1 --data-dir "$WORK/c" >/dev/null 2>"$WORK/err"
code=$?
set -e
[ "$code" = 1 ] || fail "truncated data exited $code"
grep -q "levels.json" "$WORK/err" || fail "truncated data message: $(cat "$WORK/err")"
ln -sf /dev/zero "$WORK/data/levels.json"
set +e
DRIBBLON_DATA="$WORK/data" capped "$GAME" --headless --frames 1 --data-dir "$WORK/c" >/dev/null 2>"$WORK/err"
code=$?
set -e
[ "$code" = 1 ] || fail "a data asset that never ends exited $code"
grep -q "levels.json: cannot open (not a regular file)" "$WORK/err" || fail "endless data message: $(cat "$WORK/err")"
echo "1 passed, 0 failed"
