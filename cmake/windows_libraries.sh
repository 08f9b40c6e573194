#!/usr/bin/env bash
# windows_libraries.sh CACHE: libFLAC (static) and libsoxr (a DLL) for
# 64-bit Windows, cross-built with mingw-w64 from Debian's source packages
# of the versions the Linux build uses, into CACHE/prefix. The windows
# preset's configure runs it; a prefix that this script and the toolchain
# file, as they are now, completed is kept (CACHE/prefix/complete holds
# their checksum), and any other is built again.
#
# The sources come through apt-get source with an apt configuration of
# CACHE's own: its deb-src entries are the machine's deb entries (from
# /etc/apt), so no archive is named here, and /etc/apt is only read.
# Everything goes to CACHE/log.txt; the script exits non-zero when a step
# fails.
set -euo pipefail

cache=$(mkdir -p "$1" && cd "$1" && pwd)
prefix=$cache/prefix
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$here/mingw-w64-x86_64.cmake
stamp=$(cat "$0" "$toolchain" | sha256sum | cut -d' ' -f1)
[ "$(cat "$prefix/complete" 2>/dev/null)" = "$stamp" ] && exit 0
exec >"$cache/log.txt" 2>&1
set -x

# The machine's deb entries as deb-src ones: one-line entries ("deb ...")
# and deb822 stanzas ("Types: deb"), each kept with its options.
apt=$cache/apt
rm -rf "$apt"
mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
derive_lines() { sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$@"; }
derive_stanzas() {
  awk 'BEGIN { RS = ""; ORS = "\n\n" }
       /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ &&
       !/(^|\n)Enabled:[ \t]*no/ {
         sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); print
       }' "$@"
}
shopt -s nullglob
lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list)
stanzas=(/etc/apt/sources.list.d/*.sources)
for list in "${lists[@]}"; do
  [ -f "$list" ] && derive_lines "$list" >>"$apt/sources.list"
done
touch "$apt/sources.list"
for file in "${stanzas[@]}"; do
  derive_stanzas "$file" >"$apt/sources.list.d/$(basename "$file")"
done
apt_options=(-o "Dir::Etc::SourceList=$apt/sources.list"
             -o "Dir::Etc::SourceParts=$apt/sources.list.d"
             -o "Dir::State::Lists=$apt/lists"
             -o "Dir::Cache=$apt/cache"
             -o "Debug::NoLocking=1")
# An entry without sources (a vendor's binary archive) fails its part of
# the update; apt-get source then says whether the packages were found.
apt-get "${apt_options[@]}" update || true

# The source versions of the installed development packages, or the
# archive's own where they are not installed.
source_of() {
  local version
  # (one line per installed architecture)
  version=$(dpkg-query -W -f='${source:Version}\n' "$2" 2>/dev/null | head -n 1)
  echo "$1${version:+=$version}"
}
src=$cache/src
rm -rf "$src" && mkdir -p "$src"
(cd "$src" && apt-get "${apt_options[@]}" source \
   "$(source_of flac libflac-dev)" "$(source_of libsoxr libsoxr-dev)")

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
build() {
  local name=$1
  shift
  rm -rf "$cache/build-$name"
  cmake -S "$(echo "$src"/"$name"-*/)" -B "$cache/build-$name" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
  cmake --build "$cache/build-$name" -j "$jobs"
  cmake --install "$cache/build-$name"
}
rm -rf "$prefix"
build flac -DBUILD_SHARED_LIBS=OFF -DWITH_OGG=OFF -DBUILD_PROGRAMS=OFF \
  -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DBUILD_EXAMPLES=OFF \
  -DINSTALL_MANPAGES=OFF -DBUILD_CXXLIBS=OFF -DINSTALL_CMAKE_CONFIG_MODULE=OFF \
  -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF
# The DLL takes libgcc inside it, so that it imports Windows' DLLs alone;
# its linker map names what it is made of, for the zip's notices.
mkdir -p "$prefix/share/rpkt"
build libsoxr -DBUILD_SHARED_LIBS=ON -DWITH_OPENMP=OFF -DBUILD_TESTS=OFF \
  -DWITH_LSR_BINDINGS=OFF -DBUILD_EXAMPLES=OFF \
  -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc -Wl,-Map=$prefix/share/rpkt/libsoxr.map"

# What the zip ships beside them: each library's licence, and libsoxr's
# source as Debian ships it.
cp "$(echo "$src"/flac-*/)COPYING.Xiph" "$prefix/share/rpkt/libFLAC-COPYING.txt"
cat "$(echo "$src"/libsoxr-*/)LICENCE" "$(echo "$src"/libsoxr-*/)COPYING.LGPL" \
  >"$prefix/share/rpkt/libsoxr-COPYING.txt"
cp "$src"/libsoxr_*.orig.tar.* "$prefix/share/rpkt/"
echo "$stamp" >"$prefix/complete"
