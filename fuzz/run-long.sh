#!/usr/bin/env bash
# run-long.sh [SECONDS]: runs every fuzz target for SECONDS (default 300) from the checked-in
# corpus, then merges what it found back into fuzz/corpus/<name>, keeping small inputs only.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
build=build/fuzz
cmake --preset host -B "$build" >/dev/null
cmake --build "$build" >/dev/null
for target in "$build"/fuzz/*_fuzz; do
    name=$(basename "$target" _fuzz)
    grown="$build/campaign/$name"
    mkdir -p "$grown"
    "$target" -max_total_time="$seconds" -timeout=10 -max_len=4096 -print_final_stats=1 \
        "$grown" "fuzz/corpus/$name" 2>&1 | grep -E '^(Done|stat::number_of_executed_units)|ERROR'
    "$target" -merge=1 -max_len=512 "fuzz/corpus/$name" "$grown" >/dev/null 2>&1
    echo "$name: $(ls "fuzz/corpus/$name" | wc -l) inputs in the corpus"
done
