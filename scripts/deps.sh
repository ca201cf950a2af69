#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing tovu need,
# when any of them is missing.
set -euo pipefail
pkgs=(build-essential cmake pkg-config
      libsqlite3-dev sqlite3 libpq-dev postgresql
      qt6-base-dev libgl-dev libxcb1-dev fonts-noto-cjk
      libxlsxwriter-dev libzip-dev libpugixml-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      python3 python3-dbfread python3-openpyxl python3-docx poppler-utils)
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
