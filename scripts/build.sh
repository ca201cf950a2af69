#!/usr/bin/env bash
# Configures and builds tovu into build/ (or $TOVU_BUILD_DIR).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TOVU_BUILD_DIR:-$here/build}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVU_WERROR=ON >/dev/null
cmake --build "$build" -j"${TOVU_JOBS:-$(nproc)}"
