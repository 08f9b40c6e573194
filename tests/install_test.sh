#!/bin/sh
# Installs a build folder into a fresh prefix, then converts the shipped
# example with the installed binary, as a user would after installing, and
# checks the WAV it writes byte for byte.
#
# usage: install_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -eu
cmake=$1
build=$2
source=$3

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail() { echo "install_test: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/rpkt" ] || fail "bin/rpkt is not installed"
cmp -s "$build/rpkt.1" "$prefix/share/man/man1/rpkt.1" ||
  fail "share/man/man1/rpkt.1 differs from the built rpkt.1"
for doc in README.md CHANGELOG.md; do
  cmp -s "$source/$doc" "$prefix/share/doc/rpkt/$doc" ||
    fail "share/doc/rpkt/$doc differs from $doc"
done

mkdir "$tmp/work"
cd "$tmp/work"
cp "$source/examples/CHORD.M22" .
status=0
"$prefix/bin/rpkt" CHORD.M22 >stdout || status=$?
[ "$status" -eq 0 ] || fail "installed rpkt exited with status $status"
[ -f CHORD.WAV ] || fail "no CHORD.WAV was written"
# 44,100 sample bytes are read in three chunks, the last one short.
[ "$(tail -n 1 stdout)" = "***" ] || fail "progress marks are not '***'"

# Little-endian bytes of an integer, as octal escapes for printf.
le() {
  value=$1 count=$2 out=
  while [ "$count" -gt 0 ]; do
    out="$out\\$(printf %03o $((value % 256)))"
    value=$((value / 256)) count=$((count - 1))
  done
  printf '%s' "$out"
}

# The example is 16-bit mono at 22,050 Hz, so the WAV is too.
data=$(wc -c <CHORD.M22)
printf "RIFF$(le $((data + 36)) 4)WAVEfmt $(le 16 4)$(le 1 2)$(le 1 2)\
$(le 22050 4)$(le 44100 4)$(le 2 2)$(le 16 2)data$(le "$data" 4)" >header
head -c 44 CHORD.WAV | cmp -s - header || fail "the WAV header is wrong"

# The samples are the example's, low byte first instead of high byte first.
dd if=CHORD.M22 of=swapped conv=swab 2>/dev/null
tail -c +45 CHORD.WAV | cmp -s - swapped || fail "the WAV samples are wrong"
echo "install_test: ok"
