#!/usr/bin/env bash
# fuzz.sh BUILD_DIR SECONDS: runs every fuzz target for SECONDS each.
set -euo pipefail
dir=$1; secs=$2
targets=("$dir"/fuzz/fuzz_*)
[ -e "${targets[0]}" ] || { echo "fuzz: no targets"; exit 0; }
each=$secs
for t in "${targets[@]}"; do
  corpus="$dir/fuzz/corpus-$(basename "$t")"; mkdir -p "$corpus"
  echo "fuzz: $(basename "$t") for ${each}s"
  "$t" -max_total_time="$each" -max_len=400 -print_final_stats=0 "$corpus" >"$corpus.log" 2>&1 \
    || { tail -40 "$corpus.log"; exit 1; }
done
echo "fuzz: all targets ran clean"
