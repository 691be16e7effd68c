#!/usr/bin/env bash
# Builds everything and runs the whole test suite (unit, integration, interop, e2e).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh release
ctest --preset release -j "$(nproc)" "$@"
