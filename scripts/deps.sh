#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail
want=(cmake ninja-build g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev ccache clang python3 tmux
  libsdl2-dev libpng-dev libsixel-dev libx86emu-dev libsndfile1-dev nasm
  xvfb xauth xdotool libx11-dev sox desktop-file-utils dpkg-dev man-db file xfonts-base)
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}" >&2
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
