#!/usr/bin/env bash
# Draws the handbook's pictures of Telvarin's windows (resources/help/images/*.png) from the
# program's own windows on a demo database, off screen. Run it after changing a window and commit
# the pictures it writes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh telvarin-screenshots
QT_QPA_PLATFORM=offscreen build/bin/telvarin-screenshots resources/help/images
