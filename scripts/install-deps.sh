#!/usr/bin/env bash
# Installs the Debian 12 packages Telvarin needs, when any is missing:
#   scripts/install-deps.sh run    what building and running the program takes (scripts/run.sh)
#   scripts/install-deps.sh test   that and everything the tests and the package need (scripts/test.sh)
set -euo pipefail
what="${1:-test}"
# Building: compiler, Qt with its translation tools, SQLite, CUPS, mdbtools, libpq, libphonenumber and
# QtKeychain headers. Running: Qt's SQLite and PostgreSQL drivers, its window-system plugins and its own
# texts' translations.
run=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools
     libqt6sql6-sqlite libqt6sql6-psql qt6-qpa-plugins qt6-translations-l10n libsqlite3-dev libcups2-dev
     mdbtools-dev libpq-dev libphonenumber-dev qtkeychain-qt6-dev)
# Testing: an X server to drive windows (and screenshots of them), a CUPS server with a PDF printer,
# PDF tools and fonts for the report tests, a PostgreSQL server, a CardDAV server (Radicale), validators
# for the desktop files, what building and checking the Debian package takes, and a softphone (baresip)
# for the call tests.
test=(xvfb xauth xdotool x11-apps netpbm poppler-utils cups printer-driver-cups-pdf fonts-liberation2
      postgresql-15 radicale desktop-file-utils appstream dpkg-dev fakeroot lintian man-db baresip-core sqlite3)
case "$what" in
    run) packages=("${run[@]}") ;;
    test) packages=("${run[@]}" "${test[@]}") ;;
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac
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
