#!/usr/bin/env bash
# Installs what is missing, builds the program with its tests and benchmarks,
# starts a throw-away PostgreSQL (unless TOVU_TEST_PG already names a server)
# and runs the whole test suite (each gui test on an X server of its own,
# through scripts/xtest-run.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TOVU_BUILD_DIR:-$here/build}
"$here/scripts/deps.sh"
"$here/scripts/build.sh"
pgdir=""
cleanup() { [ -n "$pgdir" ] && "$here/scripts/pg.sh" stop "$pgdir"; [ -n "$pgdir" ] && rm -rf "$pgdir"; }
trap cleanup EXIT
if [ -z "${TOVU_TEST_PG:-}" ]; then
  pgdir=$(mktemp -d /tmp/tovu-pg.XXXXXX)
  TOVU_TEST_PG=$("$here/scripts/pg.sh" start "$pgdir")
  export TOVU_TEST_PG
fi
ctest --test-dir "$build" --output-on-failure -j"${TOVU_JOBS:-$(nproc)}" "$@"
