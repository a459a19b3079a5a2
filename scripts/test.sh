#!/usr/bin/env bash
# The test command: installs what is missing, builds, and runs the whole suite twice —
# optimised, then under the address and undefined-behaviour sanitizers.
# Window tests run inside a virtual display when xvfb-run is present.
# Pass --fast to skip the sanitizer pass.
set -euo pipefail
cd "$(dirname "$0")/.."

fast=0
[ "${1:-}" = "--fast" ] && fast=1

./scripts/install-deps.sh

run_suite() {
    local preset="$1"
    ./scripts/build.sh "$preset"
    local jobs="${KX_JOBS:-$(nproc)}"
    if command -v xvfb-run >/dev/null 2>&1; then
        LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
            ctest --preset "$preset" -j "$jobs"
    else
        ctest --preset "$preset" -j "$jobs"
    fi
}

run_suite release
if [ "$fast" -eq 0 ]; then
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run_suite sanitize
fi
