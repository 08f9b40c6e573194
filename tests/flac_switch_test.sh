#!/bin/sh
# The RPKT_FLAC switch, on a clean copy of the source tree. A configure that
# finds no libFLAC stops with one line that names the package and the
# switch. A build with the switch off links no libFLAC and refuses a FLAC
# name on either side with its own message and status 1, before any output
# exists. The tool under test links libFLAC as a shared library.
#
# usage: flac_switch_test.sh CMAKE SOURCE_DIR RPKT
set -eu
# The texts compared are the Shift-JIS bytes of the C locale.
export LC_ALL=C
cmake=$1
source=$2
rpkt=$3

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "flac_switch_test: $*" >&2; exit 1; }

mkdir "$tmp/src" "$tmp/empty"
(cd "$source" && tar --exclude=./build --exclude=./.git -cf - .) |
  (cd "$tmp/src" && tar -xf -)
unset CMAKE_GENERATOR PKG_CONFIG_PATH
command -v make >/dev/null 2>&1 || export CMAKE_GENERATOR=Ninja

# pkg-config looks in an empty folder only: no libFLAC.
if PKG_CONFIG_LIBDIR=$tmp/empty "$cmake" -S "$tmp/src" -B "$tmp/none" \
     -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$tmp/none.log" 2>&1; then
  fail "the configure without libFLAC succeeded"
fi
lines=$(grep -c "libflac-dev.*-DRPKT_FLAC=OFF" "$tmp/none.log" || true)
[ "$lines" -eq 1 ] || { cat "$tmp/none.log" >&2; fail "no one line names libflac-dev and RPKT_FLAC"; }

"$cmake" -S "$tmp/src" -B "$tmp/off" -DRPKT_FLAC=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$tmp/off.log" 2>&1 ||
  { cat "$tmp/off.log" >&2; fail "the configure with RPKT_FLAC=OFF failed"; }
"$cmake" --build "$tmp/off" --parallel 8 --target rpkt >"$tmp/build.log" 2>&1 ||
  { tail -n 40 "$tmp/build.log" >&2; fail "the build with RPKT_FLAC=OFF failed"; }

cd "$tmp"
message=$(printf 'このビルドはFLACに対応していません\n' | iconv -f UTF-8 -t SHIFT_JIS)
printf 'fLaC' >IN.flac
head -c 4000 /dev/zero >IN.P16
status=0
"$tmp/off/rpkt" IN.flac OUT.P16 >in.out || status=$?
[ "$status" -eq 1 ] || fail "a FLAC input ended with status $status"
[ "$(cat in.out)" = "$message" ] || fail "a FLAC input printed $(od -c in.out | head -n 3)"
status=0
"$tmp/off/rpkt" IN.P16 OUT.FLA >out.out || status=$?
[ "$status" -eq 1 ] || fail "a FLAC output ended with status $status"
[ "$(tail -n 1 out.out)" = "$message" ] || fail "a FLAC output printed $(od -c out.out | tail -n 3)"
[ ! -e OUT.P16 ] && [ ! -e OUT.FLA ] || fail "an output file was created"

if command -v readelf >/dev/null 2>&1; then
  readelf -d "$tmp/off/rpkt" | grep -q 'NEEDED.*libFLAC' &&
    fail "the build with RPKT_FLAC=OFF links libFLAC"
  readelf -d "$rpkt" | grep -q 'NEEDED.*libFLAC\.so' ||
    fail "the tool under test does not link the shared libFLAC"
else
  echo "note: readelf is missing; the linked libraries are not checked"
fi
echo "flac_switch_test: ok"
