#!/usr/bin/env bash
# Builds everything and runs the whole test suite (unit, integration, interop, e2e), then
# the short fuzz run (fuzz/run_short.sh: every parser over its corpus and a few seconds more).
# usage: test.sh [release|asan] [ctest arguments...]
#   asan: AddressSanitizer, LeakSanitizer and UBSan; the first report fails the run.
#   With ctest arguments (a part of the suite), or with asan, the fuzz run is left out.
set -euo pipefail
cd "$(dirname "$0")/.."
PRESET=release
case "${1:-}" in release | asan) PRESET="$1"; shift ;; esac
bash scripts/build.sh "$PRESET"
# The window tests need a display; without one (CI, a terminal over ssh) they would only skip.
DISPLAY_FOR_TESTS=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  DISPLAY_FOR_TESTS=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
"${DISPLAY_FOR_TESTS[@]}" ctest --preset "$PRESET" -j "$(nproc)" "$@"
# The fuzz build carries its own sanitizers, so one short run serves both presets.
if [ "$#" -eq 0 ] && [ "$PRESET" = release ]; then
  bash fuzz/run_short.sh
fi
