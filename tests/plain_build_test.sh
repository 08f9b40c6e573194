#!/bin/sh
# Builds a clean copy of the source tree the way a packager does: plain
# cmake, no preset, no GoogleTest. The configure step must say, in one line,
# that the tests are off, must leave warnings as warnings, and the tool it
# builds must convert the example to the same bytes as the tool under test.
#
# usage: plain_build_test.sh CMAKE SOURCE_DIR RPKT
set -eu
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
echo "plain_build_test: ok"
