#!/usr/bin/env bash
# Installs what is missing, builds the program (not the tests or benchmarks: scripts/test.sh builds
# those), and starts Telvarin on the demo database beside the executable.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
scripts/build.sh telvarin telvarin-createdb
exec build/bin/telvarin
