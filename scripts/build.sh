#!/usr/bin/env bash
# Configures and builds tovu with its tests and benchmarks into build/ (or
# $TOVU_BUILD_DIR).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TOVU_BUILD_DIR:-$here/build}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVU_WERROR=ON -DTOVU_TESTS=ON -DTOVU_BENCH=ON >/dev/null
cmake --build "$build" -j"${TOVU_JOBS:-$(nproc)}"
