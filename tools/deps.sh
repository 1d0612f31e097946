#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing (xvfb, xauth and openbox
# for the desktop test that fits windows under a real window manager).
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libsqlite3-dev libmuparser-dev
          libssl-dev qt6-base-dev libqscintilla2-qt6-dev sqlite3 xvfb xauth openbox)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
