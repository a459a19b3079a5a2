#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang) and runs them in-process, seeded with the
# shipped content files.
#
#   scripts/fuzz.sh [target] [--runs N | --minutes M]
#
# Targets: template scene settings animation input_map timeline (default: each in turn).
# --runs N    stops each target after about N inputs in total over all workers;
# --minutes M stops each target after M minutes (with both, whichever comes first; with
#             neither, 100000 inputs).
# KX_FUZZ_JOBS sets the parallel workers (default: the number of cores), KX_FUZZ_BUILD the build
# folder (default build/fuzz). Corpora grow in <build>/corpus/<target>; crashes, hangs and their
# inputs land in <build>/findings/<target> (re-run one with `<build>/fuzz/kx_fuzz_<target> FILE`).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

all_targets=(template scene settings animation input_map timeline)
targets=()
runs=""
minutes=""
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        --minutes) minutes="$2"; shift 2 ;;
        -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
        *)
            if [[ " ${all_targets[*]} " != *" $1 "* ]]; then
                echo "unknown target \"$1\" (one of: ${all_targets[*]})" >&2
                exit 2
            fi
            targets+=("$1"); shift ;;
    esac
done
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")
[ -z "$runs" ] && [ -z "$minutes" ] && runs=100000
if [ -n "$runs" ] && ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
    echo "--runs needs a positive whole number" >&2
    exit 2
fi
if [ -n "$minutes" ] && ! [[ "$minutes" =~ ^[1-9][0-9]*$ ]]; then
    echo "--minutes needs a positive whole number" >&2
    exit 2
fi

build="${KX_FUZZ_BUILD:-$root/build/fuzz}"
jobs="${KX_FUZZ_JOBS:-$(nproc)}"
if [ "$build" = "$root/build/fuzz" ]; then
    cmake --preset fuzz >/dev/null
else
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DKX_BUILD_TESTS=OFF -DKX_BUILD_BENCH=OFF -DKX_BUILD_FUZZ=ON \
        "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
        >/dev/null
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/kx_fuzz_}"

# The seeds are the real content files of each kind, copied so the fuzzer may add to the corpus.
seed_files() {
    case "$1" in
        template) find content/templates -name '*.json' ;;
        scene) find content/scenes -name '*.json' ;;
        settings) find content/settings -name '*.json' ;;
        animation) find content/animation -name '*.json' ;;
        input_map) echo content/input/input_map.json ;;
        timeline) find content/input -name '*.json' ! -name input_map.json ;;
    esac
}

for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    findings="$build/findings/$target"
    mkdir -p "$corpus" "$findings"
    seed_files "$target" | while read -r file; do cp "$file" "$corpus/seed_$(echo "$file" | tr / _)"; done
    limit=()
    [ -n "$runs" ] && limit+=(-runs=$(( (runs + jobs - 1) / jobs )))
    [ -n "$minutes" ] && limit+=(-max_total_time=$(( minutes * 60 )))
    # Paths between content files are hard to guess byte by byte; the dictionary names them.
    [ "$target" = template ] || [ "$target" = scene ] && limit+=(-dict="$root/fuzz/content.dict")
    echo "== $target: ${limit[*]} on $jobs workers"
    # Each input may take at most 10 s and 2 GB: slower or larger counts as a finding.
    (cd "$findings" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/fuzz/kx_fuzz_$target" "$corpus" -jobs="$jobs" -workers="$jobs" "${limit[@]}" \
        -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$findings/" -print_final_stats=1 \
        >"$findings/run.log" 2>&1) || true
    found=$(find "$findings" -maxdepth 1 \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | wc -l)
    executed=$(grep -h '^stat::number_of_executed_units' "$findings"/fuzz-*.log 2>/dev/null | awk '{s += $2} END {print s + 0}')
    echo "   $executed inputs run, $found findings (logs: $findings)"
done
