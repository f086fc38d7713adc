#!/usr/bin/env bash
# fuzz.sh BUILD_DIR SECONDS: runs every fuzz target for SECONDS each, starting from its
# checked-in seeds (fuzz/seeds/<target>/) and what earlier runs found (BUILD_DIR/fuzz/corpus-*).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; secs=$2
targets=("$dir"/fuzz/fuzz_*)
[ -e "${targets[0]}" ] || { echo "fuzz: no targets"; exit 0; }
each=$secs
for t in "${targets[@]}"; do
  name=$(basename "$t")
  corpus="$dir/fuzz/corpus-$name"; mkdir -p "$corpus"
  seeds=()
  [ -d "$root/fuzz/seeds/$name" ] && seeds=("$root/fuzz/seeds/$name")
  echo "fuzz: $name for ${each}s"
  "$t" -max_total_time="$each" -max_len=400 -print_final_stats=0 "$corpus" "${seeds[@]}" \
    >"$corpus.log" 2>&1 || { tail -40 "$corpus.log"; exit 1; }
done
echo "fuzz: all targets ran clean"
