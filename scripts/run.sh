#!/usr/bin/env bash
# Installs what is missing, builds, and starts tovu on the embedded SQLite register.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
"$here/scripts/build.sh"
exec "${TOVU_BUILD_DIR:-$here/build}/apps/tovu/tovu" "$@"
