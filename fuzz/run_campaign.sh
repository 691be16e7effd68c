#!/usr/bin/env bash
# The long fuzz campaign: every harness for SECONDS with WORKERS processes, PARALLEL harnesses
# at a time, each growing its own corpus in build/fuzz/campaign/<harness>/ (kept between runs).
# Prints executions, exec/s and findings per harness; findings stay in .../<harness>/findings/.
# usage: run_campaign.sh [SECONDS=600] [PARALLEL=2] [WORKERS=2] [harness...]
# RUNS=N ends a harness once its workers have made about N executions together, before SECONDS.
set -euo pipefail
source "$(dirname "$0")/common.sh"
SECONDS_EACH="${1:-600}"
PARALLEL="${2:-2}"
WORKERS="${3:-2}"
shift $(( $# < 3 ? $# : 3 ))
build_harnesses 4
CAMPAIGN="$BUILD_DIR/campaign"

campaign_one() {
  local name="$1" seconds="$2" workers="$3" dir="$CAMPAIGN/$1" limit=()
  [ -n "${RUNS:-}" ] && limit=(-runs=$(( RUNS / workers )))
  mkdir -p "$dir/corpus" "$dir/findings" "$dir/logs"
  rm -f "$dir/logs"/fuzz-*.log
  # shellcheck disable=SC2046
  (cd "$dir/logs" && "$BIN_DIR/fuzz-$name" $(harness_flags "$name") -max_total_time="$seconds" "${limit[@]}" \
      -jobs="$workers" -workers="$workers" -artifact_prefix="$dir/findings/" \
      "$dir/corpus" $(harness_inputs "$name") >/dev/null 2>&1) || true
  read -r runs per < <(harness_figures "$dir/logs"/fuzz-*.log)
  local findings
  findings=$(find "$dir/findings" -type f | wc -l)
  printf '%-20s %12d executions %8d exec/s %3d findings\n' "$name" "$runs" "$per" "$findings"
}
export -f campaign_one harness_flags harness_inputs harness_figures
export BIN_DIR FUZZ_DIR CAMPAIGN

if [ "$#" -gt 0 ]; then names=("$@"); else mapfile -t names < <(harness_names); fi
printf '%s\n' "${names[@]}" | xargs -P "$PARALLEL" -I{} bash -c 'campaign_one "$@"' _ {} "$SECONDS_EACH" "$WORKERS"
