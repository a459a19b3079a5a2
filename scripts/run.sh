#!/usr/bin/env bash
# The run command: installs what is missing, builds, and starts the game — in a window when a
# display is present, headless otherwise. Extra arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh release >/dev/null
exec ./build/release/app/kx_game "$@"
