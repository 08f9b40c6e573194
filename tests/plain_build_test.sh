#!/bin/sh
# Builds a clean copy of the source tree the way a packager does: plain
# cmake, no preset, no GoogleTest. The configure step must say, in one line,
# that the tests are off, must leave warnings as warnings, and the tool it
# builds must convert the example to the same bytes as the tool under test.
# Then the choices about libsoxr: where it cannot be found, configuring
# fails with one line that names its package and the switch; with
# RPKT_SOXR off, the tool converts as before and refuses 'q' with its
# message, before it creates the output.
#
# usage: plain_build_test.sh CMAKE SOURCE_DIR RPKT
set -eu
# The texts compared are the Shift-JIS bytes of the C locale.
export LC_ALL=C
cmake=$1
source=$2
rpkt=$3

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "plain_build_test: $*" >&2; exit 1; }

mkdir "$tmp/src"
(cd "$source" && tar --exclude=./build --exclude=./.git -cf - .) |
  (cd "$tmp/src" && tar -xf -)

# cmake's own default generator; Ninja only where make is missing.
unset CMAKE_GENERATOR CMAKE_BUILD_TYPE CMAKE_EXPORT_COMPILE_COMMANDS
command -v make >/dev/null 2>&1 || export CMAKE_GENERATOR=Ninja

"$cmake" -S "$tmp/src" -B "$tmp/build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  >"$tmp/configure.log" 2>&1 || { cat "$tmp/configure.log" >&2; fail "configure failed"; }
notes=$(grep -c "tests are off" "$tmp/configure.log" || true)
[ "$notes" -eq 1 ] || fail "expected one note that the tests are off, got $notes"
grep -q "^RPKT_WERROR:BOOL=OFF$" "$tmp/build/CMakeCache.txt" ||
  fail "RPKT_WERROR is not off by default"

"$cmake" --build "$tmp/build" --parallel 4 >"$tmp/build.log" 2>&1 ||
  { tail -n 40 "$tmp/build.log" >&2; fail "build failed"; }
[ -x "$tmp/build/rpkt" ] || fail "no rpkt was built"
[ ! -e "$tmp/build/tests/rpkt_tests" ] || fail "the test program was built"

mkdir "$tmp/want" "$tmp/got"
cp "$source/examples/CHORD.M22" "$tmp/want/"
cp "$source/examples/CHORD.M22" "$tmp/got/"
(cd "$tmp/want" && "$rpkt" CHORD.M22 >stdout) || fail "the tool under test failed"
(cd "$tmp/got" && "$tmp/build/rpkt" CHORD.M22 >stdout) || fail "the plain build's rpkt failed"
cmp "$tmp/want/CHORD.WAV" "$tmp/got/CHORD.WAV" || fail "the WAV files differ"
cmp "$tmp/want/stdout" "$tmp/got/stdout" || fail "the console output differs"
"$tmp/build/rpkt" >"$tmp/got/usage" || fail "the plain build's usage failed"
"$rpkt" | cmp - "$tmp/got/usage" || fail "the usage text differs"
# No libsoxr where cmake looks for it.
"$cmake" -S "$tmp/src" -B "$tmp/nosoxr" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  "-DCMAKE_IGNORE_PREFIX_PATH=/usr;/;/usr/local" >"$tmp/nosoxr.log" 2>&1 &&
  fail "configuring without libsoxr succeeded"
lines=$(grep -c "libsoxr-dev.*-DRPKT_SOXR=OFF" "$tmp/nosoxr.log" || true)
[ "$lines" -eq 1 ] || { cat "$tmp/nosoxr.log" >&2; fail "expected one line naming libsoxr-dev and RPKT_SOXR, got $lines"; }

"$cmake" -S "$tmp/src" -B "$tmp/off" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DRPKT_SOXR=OFF >"$tmp/off.log" 2>&1 || { cat "$tmp/off.log" >&2; fail "configure with RPKT_SOXR off failed"; }
"$cmake" --build "$tmp/off" --parallel 4 >"$tmp/off-build.log" 2>&1 ||
  { tail -n 40 "$tmp/off-build.log" >&2; fail "build with RPKT_SOXR off failed"; }
mkdir "$tmp/off-run"
cp "$source/examples/CHORD.M22" "$tmp/off-run/"
(cd "$tmp/off-run" && "$tmp/off/rpkt" CHORD.M22 >stdout) || fail "the build without libsoxr failed"
cmp "$tmp/want/CHORD.WAV" "$tmp/off-run/CHORD.WAV" || fail "the build without libsoxr writes other bytes"
status=0
(cd "$tmp/off-run" && "$tmp/off/rpkt" -q CHORD.M22 -f0 Q.WAV >refused) || status=$?
[ "$status" -eq 1 ] || fail "'q' without libsoxr ended with status $status"
printf '高品質変換はこのビルドにありません\n' | iconv -f UTF-8 -t SHIFT_JIS |
  cmp - "$tmp/off-run/refused" || fail "'q' without libsoxr printed another text"
[ ! -e "$tmp/off-run/Q.WAV" ] || fail "'q' without libsoxr created the output"
echo "plain_build_test: ok"
