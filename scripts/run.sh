#!/usr/bin/env bash
# Installs what the program needs when it is missing, builds the program
# alone (not the tests or benchmarks) and starts it; with no options it opens
# the embedded SQLite register, made with the demo installation on first start.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TOVU_BUILD_DIR:-$here/build}
"$here/scripts/deps.sh" run
# A new build folder leaves the tests and benchmarks out; scripts/test.sh
# turns them on in the same folder, and the program's objects are shared.
options=()
[ -f "$build/CMakeCache.txt" ] || options=(-DTOVU_TESTS=OFF -DTOVU_BENCH=OFF)
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVU_WERROR=ON "${options[@]}" >/dev/null
cmake --build "$build" -j"${TOVU_JOBS:-$(nproc)}" --target tovu
exec "$build/apps/tovu/tovu" "$@"
