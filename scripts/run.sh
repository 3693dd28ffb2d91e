#!/usr/bin/env bash
# Installs what is missing, builds, and starts Telvarin on the demo database beside the executable.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/bin/telvarin
