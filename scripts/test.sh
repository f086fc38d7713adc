#!/usr/bin/env bash
# Installs what is missing, builds, runs every test, then does the same with ASan+UBSan,
# then runs the fuzz targets briefly when clang is present.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/deps.sh"

"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

"$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTARVIC_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS=-O1
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs")

if command -v clang++ >/dev/null; then
  "$root/scripts/build.sh" "$root/build-fuzz" -DCMAKE_BUILD_TYPE=Debug -DTARVIC_FUZZ=ON \
    -DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=OFF -DTARVIC_BENCH=OFF -DCMAKE_CXX_FLAGS=-O1
  "$root/scripts/fuzz.sh" "$root/build-fuzz" 30
else
  echo "fuzz: skipped (clang++ not found)"
fi
