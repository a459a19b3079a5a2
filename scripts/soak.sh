#!/usr/bin/env bash
# The soak: a survival match played by bots for one simulated hour (the bots start again after
# each game over, so enemies keep spawning and dying), sampling the objects alive and the game's
# resident memory every simulated minute. Fails when either grows without bound.
#
# "Without bound": the mean of the last quarter of the samples (minutes 46-60) is more than a
# margin above the mean of the second quarter (minutes 16-30). The first quarter is left out: it
# holds the warm-up (content loaded on first use, pools and caches filling). A leak of a fixed
# amount per spawn or per game grows the later mean in proportion to the time between the two
# quarters, while a bounded level only swings with the waves. The margins cover those swings:
# objects alive rise and fall with the enemies in play (25 %), memory with the allocator (10 %).
#
# Usage: scripts/soak.sh [GAME_BINARY] [extra game options...]
#   default binary build/release/app/kx_game (build it first: scripts/build.sh release)
#   KX_SOAK_MINUTES (default 60) shortens or lengthens the soak; KX_SOAK_BOTS (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."
game="${1:-build/release/app/kx_game}"
[ $# -gt 0 ] && shift
minutes="${KX_SOAK_MINUTES:-60}"
bots="${KX_SOAK_BOTS:-1}"
objects_margin=25
memory_margin=10
if [ ! -x "$game" ]; then
    echo "soak: no game binary at $game (build it first: scripts/build.sh release)" >&2
    exit 2
fi
if [ "$minutes" -lt 8 ]; then
    echo "soak: KX_SOAK_MINUTES must be at least 8 (four quarters of two samples)" >&2
    exit 2
fi

samples="$(mktemp)"
output="$(mktemp)"
log="$(mktemp)"
trap 'rm -f "$samples" "$output" "$log"' EXIT
fifo="$(mktemp -u)"
mkfifo "$fifo"
# One progress line per simulated minute (3600 frames at the default 1/60 s). The game plays one
# minute more than is sampled, so the last sample's memory is read while it still runs.
"$game" --headless --scene Survival --bots "$bots" --seconds "$(((minutes + 1) * 60))" --progress-every 3600 \
    "$@" >"$fifo" 2>"$log" &
pid=$!
echo "soak: survival with $bots bot(s) for $minutes simulated minutes (pid $pid)"
printf '%6s  %8s  %10s  %s\n' minute objects "rss (KiB)" "game time"
minute=0
while IFS= read -r line; do
    echo "$line" >>"$output"
    case "$line" in
    "kx_game: scene "*" objects alive"*)
        objects="$(sed -E 's/.* ([0-9]+) objects alive.*/\1/' <<<"$line")"
        clock="$(sed -E 's/.*frames, ([0-9.]+) s game time.*/\1/' <<<"$line")"
        rss="$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)"
        minute=$((minute + 1))
        [ "$minute" -le "$minutes" ] || continue
        printf '%6d  %8d  %10d  %s s\n' "$minute" "$objects" "$rss" "$clock"
        echo "$objects $rss" >>"$samples"
        ;;
    esac
done <"$fifo"
rm -f "$fifo"
status=0
wait "$pid" || status=$?
grep -E "^kx_game: (done|outcome)" "$output" || true
echo "soak: $(grep -c "Game over" "$log" || true) games over, $(grep -c "Wave 1 starts" "$log" || true) games started"
if [ "$status" -ne 0 ]; then
    echo "soak: the game exited with status $status" >&2
    exit 1
fi

awk -v om="$objects_margin" -v mm="$memory_margin" '
    { objects[NR] = $1; memory[NR] = $2 }
    END {
        n = NR; q = int(n / 4)
        if (q < 2) { print "soak: too few samples (" n ")"; exit 2 }
        for (i = q + 1; i <= 2 * q; i++) { o2 += objects[i]; m2 += memory[i] }
        for (i = n - q + 1; i <= n; i++) { o4 += objects[i]; m4 += memory[i] }
        o2 /= q; o4 /= q; m2 /= q; m4 /= q
        og = o2 > 0 ? 100 * (o4 - o2) / o2 : 0
        mg = m2 > 0 ? 100 * (m4 - m2) / m2 : 0
        printf "soak: objects alive, mean of the 2nd quarter %.1f, of the last %.1f (%+.1f %%, limit %d %%)\n", o2, o4, og, om
        printf "soak: resident memory, mean of the 2nd quarter %.0f KiB, of the last %.0f KiB (%+.1f %%, limit %d %%)\n", m2, m4, mg, mm
        if (og > om || mg > mm) { print "soak: FAILED, growth without bound"; exit 1 }
        print "soak: passed, both stay bounded"
    }' "$samples"
