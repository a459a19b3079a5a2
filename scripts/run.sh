#!/usr/bin/env bash
# The run command: installs what is missing, builds, and starts the game — in a window when a
# display is present; without one and without arguments a bot plays the first mission headless
# and the run ends with its summary. Extra arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
echo "kx: building the game (the first build takes a few minutes; later ones only what changed)..."
# The build's own progress, one line rewritten in place; its full log on failure.
log="$(mktemp)"
if ! ./scripts/build.sh release 2>&1 | tee "$log" | while IFS= read -r line; do
        case "$line" in \[*\]*) printf '\r\033[K%s' "${line:0:100}" ;; esac
    done; then
    echo
    cat "$log"
    rm -f "$log"
    exit 1
fi
echo
rm -f "$log"
exec ./build/release/app/kx_game "$@"
