# Shared by run_short.sh and run_campaign.sh: where things are and how a harness is run.
FUZZ_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(dirname "$FUZZ_DIR")"
# FUZZ_BUILD_DIR: another build folder for the fuzz preset (a clean build beside a campaign).
BUILD_DIR="${FUZZ_BUILD_DIR:-$ROOT/build/fuzz}"
BIN_DIR="$BUILD_DIR/fuzz"
# A quarantine smaller than ASan's 256 MB default keeps the process well under the RSS limit;
# the per-input limit is -malloc_limit_mb. Ten frames of each allocation's stack still place a
# finding; recording ASan's default thirty cost the slowest harnesses a sixth of their time.
export ASAN_OPTIONS="quarantine_size_mb=32:detect_leaks=1:allocator_may_return_null=0:malloc_context_size=10"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

build_harnesses() {
  local jobs="$1"
  bash "$ROOT/scripts/install-deps.sh"
  cmake --preset fuzz -B "$BUILD_DIR" >/dev/null
  cmake --build "$BUILD_DIR" -j "$jobs"
}

harness_names() {
  for bin in "$BIN_DIR"/fuzz-*; do basename "$bin" | sed 's/^fuzz-//'; done
}

# libFuzzer flags of one harness: the limits per input (1 s, 256 MB), its
# dictionary, and the size the program itself lets through.
harness_flags() {
  local name="$1"
  local flags=(-timeout=1 -malloc_limit_mb=256 -rss_limit_mb=2048 -print_final_stats=1)
  if [ -f "$FUZZ_DIR/dict/$name.dict" ]; then
    flags+=("-dict=$FUZZ_DIR/dict/$name.dict")
  else
    case "$name" in
      data_assets | scene_assets | team_data | price_tables | remote_config | client_messages) flags+=("-dict=$FUZZ_DIR/dict/json.dict") ;;
    esac
  fi
  # The server harnesses keep a server between inputs, so an input's allocation count rarely
  # balances and libFuzzer would scan for leaks after almost every one; leaks are still
  # reported at exit.
  case "$name" in
    http_request | realtime_envelope) flags+=(-detect_leaks=0) ;;
  esac
  case "$name" in
    realtime_envelope) flags+=(-max_len=4096) ;;   # the server's maxMessageBytes
    http_request | data_assets | scene_assets) flags+=(-max_len=16384) ;;
    *) flags+=(-max_len=8192) ;;
  esac
  echo "${flags[@]}"
}

# The seed corpus and the regression inputs of a harness (whichever exist).
harness_inputs() {
  local name="$1"
  for dir in "$FUZZ_DIR/corpus/$name" "$FUZZ_DIR/regressions/$name"; do
    [ -d "$dir" ] && echo "$dir"
  done
}

# "executions exec/s" from a libFuzzer log with -print_final_stats=1.
harness_figures() {
  local runs per
  runs=$(awk '/stat::number_of_executed_units/ {s += $2} END {print s + 0}' "$@")
  per=$(awk '/stat::average_exec_per_sec/ {s += $2} END {print s + 0}' "$@")
  echo "$runs $per"
}
