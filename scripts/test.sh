#!/usr/bin/env bash
# Installs what is missing, builds the program with its tests and benchmarks,
# starts a throw-away PostgreSQL (unless TOVU_TEST_PG already names a server)
# and runs the whole test suite (each gui test on an X server of its own,
# through scripts/xtest-run.sh, the gui suite under two window managers).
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
# The unit and database suites run at full width; the gui suite after them,
# a few displays at a time, so that no window manager is starved of the CPU
# while it activates a test's window: once under openbox, once under metacity.
status=0
ctest --test-dir "$build" --output-on-failure -LE gui -j"${TOVU_JOBS:-$(nproc)}" "$@" || status=$?
for wm in openbox metacity; do
  echo "gui tests under $wm"
  TOVU_TEST_WM=$wm ctest --test-dir "$build" --output-on-failure -L gui -j"${TOVU_GUI_JOBS:-4}" "$@" || status=$?
done
exit $status
