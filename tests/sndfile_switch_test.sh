#!/bin/sh
# The RPKT_SNDFILE switch, on a clean copy of the source tree. A configure
# that finds libFLAC but no libsndfile stops with one line that names the
# package and the switch. A build with the switch off builds, links no
# libsndfile, reads the WAV files it reads with it (an ADPCM one keeps the
# data-format text), and ends a container of libsndfile's with its text
# before any output exists.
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
off=$tmp/off/rpkt
sjis() { printf '%s\n' "$1" | iconv -f UTF-8 -t SHIFT_JIS; }
cd "$tmp"
# An AU file of two 16-bit mono samples at 8 kHz, and a WAV file of them.
printf '.snd\000\000\000\030\000\000\000\004\000\000\000\003\000\000\037\100\000\000\000\001\001\002\003\004' >in.au
printf 'RIFF\050\000\000\000WAVEfmt \020\000\000\000\001\000\001\000\100\037\000\000\200\076\000\000\002\000\020\000data\004\000\000\000\002\001\004\003' >in.wav
LC_ALL=C "$off" in.au out.wav >au.log && fail "the AU file converted"
[ "$(tail -n 1 au.log)" = "$(sjis 'このビルドはこの形式に対応していません')" ] ||
  { cat au.log >&2; fail "the AU file did not end with the build's text"; }
[ -e out.wav ] && fail "the AU file left an output"
LC_ALL=C "$off" in.wav out.P16 >wav.log || { cat wav.log >&2; fail "the WAV file failed"; }
[ "$(od -An -tx1 out.P16 | tr -d ' \n')" = 02010403 ] || fail "the WAV file's samples changed"
if command -v ffmpeg >/dev/null 2>&1; then
  ffmpeg -nostdin -v error -f s16le -ar 8000 -ac 1 -i out.P16 -c:a adpcm_ima_wav ima.wav
  LC_ALL=C "$off" ima.wav ima.P16 >ima.log && fail "the ADPCM WAV file converted"
  [ "$(tail -n 1 ima.log)" = "$(sjis 'WAVのデータ形式が対応外です')" ] ||
    { cat ima.log >&2; fail "the ADPCM WAV file did not keep the data-format text"; }
fi
echo "sndfile_switch_test: ok"
