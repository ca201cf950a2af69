#!/usr/bin/env bash
# Installs the Debian packages that tovu needs, when any of them is missing
# (apt-get, as root or through sudo):
#   deps.sh run   building and running the program
#   deps.sh       that and testing and benchmarking it (GoogleTest, Google
#                 Benchmark, a PostgreSQL server, the independent readers, and
#                 for the gui tests an X server of their own: Xvfb, the openbox
#                 and metacity window managers, XTest input, the X utilities,
#                 and a CUPS scheduler the print tests start for themselves)
set -euo pipefail
pkgs=(build-essential cmake pkg-config
      libsqlite3-dev libpq-dev
      qt6-base-dev qt6-translations-l10n libgl-dev libxcb1-dev fonts-noto-cjk
      libxlsxwriter-dev libzip-dev libpugixml-dev)
if [ "${1:-}" != run ]; then
  pkgs+=(sqlite3 postgresql libgtest-dev libgmock-dev libbenchmark-dev cups-daemon cups-client
         python3 python3-dbfread python3-openpyxl python3-docx poppler-utils
         xvfb openbox metacity libxtst-dev x11-utils)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
