#!/usr/bin/env bash
# package_check.sh SOURCE BUILD: makes the Debian package, installs it into a scratch root and
# runs the installed programs; checks the manual pages against --help and the desktop entry.
set -euo pipefail
src=$1 build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package_check: $*" >&2; exit 1; }
for tool in cpack dpkg-deb man desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "package_check: skipped ($tool not installed)"; exit 77; }
done

# The package, with the run-time dependencies found from the binaries.
(cd "$build" && cpack -G DEB -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; }
deb=$(ls "$scratch"/pkg/tarvic_*.deb)
version=$("$build/tarvic" --version | sed 's/^tarvic //')
info=$(dpkg-deb -f "$deb" Package Version Depends Description)
grep -q "^Version: $version$" <<<"$info" || fail "package version is not $version: $info"
grep -q "^Depends: .*libc6" <<<"$info" || fail "no run-time dependencies found: $info"
# The libraries the binary names itself (ldd would add theirs: SDL's sound server pulls in
# libsndfile whether tarvic uses it or not).
for lib in $(readelf -d "$build/tarvic" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' |
  grep -E 'libSDL2|libpng|libsndfile|libx86emu|libsixel'); do
  base=${lib%%.so*}; base=${base#lib}
  grep -qi "$base" <<<"$info" || fail "the binary needs $lib but the package does not depend on it"
done
# The libraries it loads when first needed (the window, the audio device, --wav).
for dep in libsdl2-2.0-0 libsndfile1 libpng16-16 libsixel1 libx86emu3; do
  grep -q "^Depends: .*$dep" <<<"$info" || fail "the package does not depend on $dep: $info"
done

# Installed into a scratch root: only the folders a user expects, and programs that run.
dpkg-deb -x "$deb" "$scratch/root"
extra=$(cd "$scratch/root" && find . -type f | grep -vE '^\./usr/(bin|share/(man/man1|applications|icons|mime/packages|doc/tarvic))/' || true)
[ -z "$extra" ] || fail "unexpected files installed: $extra"
[ "$("$scratch/root/usr/bin/tarvic" --version)" = "tarvic $version" ] || fail "installed --version"
out=$(printf 'PRINT 1+1\n' | "$scratch/root/usr/bin/tarvic" --display none)
grep -qx ' 2 ' <<<"$out" || fail "installed tarvic did not print 2: $out"

# The manual pages render, and every option --help lists is in tarvic(1).
for page in "$scratch"/root/usr/share/man/man1/*.1*; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l $page failed"
  [ -z "$warnings" ] || fail "man -l $page warns: $warnings"
done
for prog in tarvic vdpload; do
  [ -f "$scratch/root/usr/share/man/man1/$prog.1.gz" ] || fail "no manual page for $prog"
  manual=$(MANWIDTH=200 man -l "$scratch/root/usr/share/man/man1/$prog.1.gz" 2>/dev/null | sed 's/‐/-/g')
  for opt in $("$build/$prog" --help | grep -oE '^  (--[a-z-]+|/[A-Z])' ); do
    grep -qF -- "$opt" <<<"$manual" || fail "$prog --help lists $opt but its manual page does not"
  done
done
[ "$("$scratch/root/usr/bin/vdpload" --version)" = "vdpload $version" ] || fail "installed vdpload --version"

desktop-file-validate --no-hints "$scratch/root/usr/share/applications/tarvic.desktop" ||
  fail "desktop entry does not validate"
echo "package_check: $(basename "$deb") ok"
