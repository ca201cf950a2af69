#!/usr/bin/env bash
# Builds tovu as Release into build-release/ and runs the benchmarks (on an
# X server of its own with a window manager, as the gui tests run) on
# SQLite and on a throw-away PostgreSQL; each prints its time, its baseline's
# time and the ratio. The generated 200k register is kept in $TOVU_BENCH_DATA
# (default: the temp folder) and made only when missing; PostgreSQL loads it
# from there. Arguments go to the benchmark program, e.g.
#   scripts/bench.sh --benchmark_filter=RequiredSection
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
build=${TOVU_BUILD_DIR:-$here/build-release}
# Release at -O2: GCC 12 at -O3 warns falsely (-Wrestrict) inside std::string.
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DTOVU_WERROR=ON >/dev/null
cmake --build "$build" -j"${TOVU_JOBS:-$(nproc)}" --target tovu_bench
pgdir=""
cleanup() { if [ -n "$pgdir" ]; then "$here/scripts/pg.sh" stop "$pgdir"; rm -rf "$pgdir"; fi; }
trap cleanup EXIT
if [ -z "${TOVU_BENCH_PG:-}" ]; then
  pgdir=$(mktemp -d /tmp/tovu-bench-pg.XXXXXX)
  TOVU_BENCH_PG=$("$here/scripts/pg.sh" start "$pgdir")
  export TOVU_BENCH_PG
fi
# On an X server of its own with a window manager, as the gui tests run.
"$here/scripts/xtest-run.sh" "$build/bench/tovu_bench" "$@"
