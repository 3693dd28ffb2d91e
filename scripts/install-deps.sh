#!/usr/bin/env bash
# Installs the Debian 12 packages Telvarin needs to build, run and test, when any is missing.
set -euo pipefail
packages=(build-essential cmake xdotool qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev libcups2-dev
          xvfb xauth poppler-utils cups printer-driver-cups-pdf fonts-liberation2 desktop-file-utils appstream
          pkg-config mdbtools-dev)
# Screenshots when looking at the windows under Xvfb.
packages+=(x11-apps netpbm)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
