#!/usr/bin/env bash
# Builds tovu and runs the benchmarks; each prints its time and its ratio to
# sqlite3 doing the same work.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
"$here/scripts/build.sh"
exec "${TOVU_BUILD_DIR:-$here/build}/bench/tovu_bench" "$@"
