#!/usr/bin/env bash
# Builds everything and runs the whole test suite (unit, integration, interop, e2e).
# usage: test.sh [release|asan] [ctest arguments...]
#   asan: AddressSanitizer, LeakSanitizer and UBSan; the first report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
PRESET=release
case "${1:-}" in release | asan) PRESET="$1"; shift ;; esac
bash scripts/build.sh "$PRESET"
# The window tests need a display; without one (CI, a terminal over ssh) they would only skip.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset "$PRESET" -j "$(nproc)" "$@"
fi
ctest --preset "$PRESET" -j "$(nproc)" "$@"
