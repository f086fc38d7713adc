#!/usr/bin/env bash
# Makes the pictures of the documentation afresh from their programs (docs/pictures/*.bas and
# the golden pictures the graphics page shows), with the project's own screenshot path. Look at
# each changed picture before committing it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cd "$root/build"
TARVIC_UPDATE_GOLDENS=1 ./tests/test_apps --gtest_filter='GuidePictures.*'
TARVIC_UPDATE_GOLDENS=1 ./tests/test_graphics --gtest_filter='*Golden*' >/dev/null || true
git -C "$root" status --short -- docs tests/graphics/goldens
