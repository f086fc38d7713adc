#!/usr/bin/env bash
# Installs what is missing, builds the Release binary if needed, and runs tarvic with the arguments.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release >&2
exec "$root/build/tarvic" "$@"
