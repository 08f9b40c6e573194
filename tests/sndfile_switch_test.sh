#!/bin/sh
# The RPKT_SNDFILE switch, on a clean copy of the source tree. A configure
# that finds libFLAC but no libsndfile stops with one line that names the
# package and the switch. A build with the switch off builds, and links no
# libsndfile.
#
# usage: sndfile_switch_test.sh CMAKE SOURCE_DIR
set -eu
cmake=$1
source=$2

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "sndfile_switch_test: $*" >&2; exit 1; }

mkdir "$tmp/src" "$tmp/pc"
(cd "$source" && tar --exclude=./build --exclude=./.git -cf - .) |
  (cd "$tmp/src" && tar -xf -)
unset CMAKE_GENERATOR PKG_CONFIG_PATH
command -v make >/dev/null 2>&1 || export CMAKE_GENERATOR=Ninja

# pkg-config finds libFLAC (and the libogg it names) and nothing else.
for module in flac ogg; do
  pc=$(pkg-config --variable pcfiledir "$module")/$module.pc
  [ -f "$pc" ] || { echo "sndfile_switch_test: no $module.pc; skipped"; exit 77; }
  cp "$pc" "$tmp/pc/"
done
if PKG_CONFIG_LIBDIR=$tmp/pc "$cmake" -S "$tmp/src" -B "$tmp/none" \
     -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$tmp/none.log" 2>&1; then
  fail "the configure without libsndfile succeeded"
fi
lines=$(grep -c "libsndfile1-dev.*-DRPKT_SNDFILE=OFF" "$tmp/none.log" || true)
[ "$lines" -eq 1 ] ||
  { cat "$tmp/none.log" >&2; fail "no one line names libsndfile1-dev and RPKT_SNDFILE"; }

PKG_CONFIG_LIBDIR=$tmp/pc "$cmake" -S "$tmp/src" -B "$tmp/off" \
  -DRPKT_SNDFILE=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$tmp/off.log" 2>&1 ||
  { cat "$tmp/off.log" >&2; fail "the configure with RPKT_SNDFILE=OFF failed"; }
"$cmake" --build "$tmp/off" --parallel 8 --target rpkt >"$tmp/build.log" 2>&1 ||
  { tail -n 40 "$tmp/build.log" >&2; fail "the build with RPKT_SNDFILE=OFF failed"; }

if command -v readelf >/dev/null 2>&1; then
  readelf -d "$tmp/off/rpkt" | grep -q 'NEEDED.*libsndfile' &&
    fail "the build with RPKT_SNDFILE=OFF links libsndfile"
else
  echo "note: readelf is missing; the linked libraries are not checked"
fi
echo "sndfile_switch_test: ok"
