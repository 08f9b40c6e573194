#!/bin/sh
# The windows preset's libraries when they cannot be had: a configure whose
# apt-get fails stops with one line that says so and names the switches
# that build without them; with the switches off it fetches nothing and
# succeeds. Exits 77 (skipped) without the mingw-w64 compilers.
#
# usage: windows_libraries_test.sh CMAKE SOURCE_DIR
set -eu
cmake=$1
source=$2

command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1 || {
  echo "windows_libraries_test: mingw-w64 is not installed; skipped" >&2
  exit 77
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "windows_libraries_test: $*" >&2; exit 1; }

# An apt-get that fails, as on a machine without its archive.
mkdir "$tmp/bin"
printf '#!/bin/sh\nexit 100\n' >"$tmp/bin/apt-get"
chmod +x "$tmp/bin/apt-get"
unset CMAKE_GENERATOR
command -v make >/dev/null 2>&1 || export CMAKE_GENERATOR=Ninja
configure() {
  PATH=$tmp/bin:$PATH "$cmake" -S "$source" -B "$tmp/$1" \
    -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64-x86_64.cmake" \
    -DRPKT_WINDOWS_LIBRARIES="$tmp/libraries" "$@" >"$tmp/$1.log" 2>&1
}
if configure fetch -DRPKT_SNDFILE=ON; then
  fail "the configure succeeded without its libraries"
fi
lines=$(grep -c "libsndfile for Windows could not be fetched or built.*-DRPKT_FLAC=OFF -DRPKT_SOXR=OFF -DRPKT_SNDFILE=OFF" \
  "$tmp/fetch.log" || true)
[ "$lines" -eq 1 ] ||
  { cat "$tmp/fetch.log" >&2; fail "no one line says so and names the switches"; }
[ -f "$tmp/libraries/log.txt" ] || fail "no log of the failed fetch"

configure without -DRPKT_FLAC=OFF -DRPKT_SOXR=OFF -DRPKT_SNDFILE=OFF ||
  { cat "$tmp/without.log" >&2; fail "the configure without them failed"; }
if grep -q "Fetching" "$tmp/without.log"; then
  fail "the configure without them fetched them"
fi
echo "windows_libraries_test: ok"
