#!/usr/bin/env bash
# Builds everything and runs the whole test suite (unit, integration, interop, e2e).
# usage: test.sh [release|asan] [ctest arguments...]
#   asan: AddressSanitizer, LeakSanitizer and UBSan; the first report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
PRESET=release
case "${1:-}" in release | asan) PRESET="$1"; shift ;; esac
bash scripts/build.sh "$PRESET"
ctest --preset "$PRESET" -j "$(nproc)" "$@"
