#!/usr/bin/env bash
# The test command's fuzz step: builds the fuzz preset, then runs every harness over its seed
# corpus and regression inputs plus a few seconds of new inputs. Fails on any finding.
# usage: run_short.sh [seconds of new inputs per harness, default 3]
set -euo pipefail
source "$(dirname "$0")/common.sh"
SECONDS_EACH="${1:-3}"
JOBS="$(nproc)"
[ "$JOBS" -gt 4 ] && JOBS=4
build_harnesses "$JOBS"

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

run_one() {
  local name="$1" seconds="$2" work="$3"
  mkdir -p "$work/$name/new"
  # New inputs go to a scratch folder first in the list, so the committed corpus stays as it is.
  # shellcheck disable=SC2046
  if "$BIN_DIR/fuzz-$name" $(harness_flags "$name") -max_total_time="$seconds" \
      -artifact_prefix="$work/$name/" "$work/$name/new" $(harness_inputs "$name") >"$work/$name.log" 2>&1; then
    read -r runs per < <(harness_figures "$work/$name.log")
    printf 'fuzz %-20s ok     %9d executions %7d exec/s\n' "$name" "$runs" "$per"
  else
    printf 'fuzz %-20s FAILED (log below)\n' "$name"
    grep -v '^#[0-9]' "$work/$name.log" | tail -40
    # Kept for the fix: the input goes into fuzz/regressions/<harness>/ with it.
    mkdir -p "$BUILD_DIR/findings/$name"
    find "$work/$name" -maxdepth 1 -type f -regex '.*/\(crash\|leak\|timeout\|oom\)-.*' \
      -exec cp {} "$BUILD_DIR/findings/$name/" \; -exec echo "  finding: $BUILD_DIR/findings/$name/" \;
    return 1
  fi
}
export -f run_one harness_flags harness_inputs harness_figures
export BIN_DIR BUILD_DIR FUZZ_DIR

harness_names | xargs -P "$JOBS" -I{} bash -c 'run_one "$@"' _ {} "$SECONDS_EACH" "$WORK"
