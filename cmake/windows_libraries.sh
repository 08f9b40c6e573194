#!/usr/bin/env bash
# windows_libraries.sh CACHE [sndfile]: libFLAC (static) and libsoxr (a
# DLL) for 64-bit Windows, cross-built with mingw-w64 from Debian's source
# packages of the versions the Linux build uses, into CACHE/prefix; with
# "sndfile", libsndfile too, as libsndfile-1.dll with its codecs (libogg,
# libvorbis, libopus, mpg123 and lame) linked into it. The windows
# preset's configure runs it; a prefix that this script and the toolchain
# file, as they are now, completed with the same arguments, or with
# "sndfile" where it is not asked for, is kept (CACHE/prefix/complete holds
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
with_sndfile=${2:-}
stamp_of() {
  { cat "$0" "$toolchain"; echo "$1"; } | sha256sum | cut -d' ' -f1
}
stamp=$(stamp_of "$with_sndfile")
complete=$(cat "$prefix/complete" 2>/dev/null || true)
[ "$complete" = "$stamp" ] && exit 0
[ -z "$with_sndfile" ] && [ "$complete" = "$(stamp_of sndfile)" ] && exit 0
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
if [ -n "$with_sndfile" ]; then
  (cd "$src" && apt-get "${apt_options[@]}" source \
     "$(source_of libsndfile libsndfile1-dev)" \
     "$(source_of libogg libogg-dev)" "$(source_of libvorbis libvorbis-dev)" \
     "$(source_of opus libopus-dev)" "$(source_of lame libmp3lame-dev)")
  # mpg123's .dsc names the signature of its upstream tarball, which some
  # mirrors do not serve, and apt-get then unpacks nothing. Without it, the
  # package is unpacked as dpkg-source does: the files checked against the
  # .dsc's SHA-256 sums, Debian's patches applied in the order of their
  # series.
  (cd "$src" && apt-get "${apt_options[@]}" source --download-only \
     "$(source_of mpg123 libmpg123-dev)") || true
  dsc=$(echo "$src"/mpg123_*.dsc)
  (cd "$src" &&
   awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 }
        on && $3 !~ /\.asc$/ { print $1 "  " $3 }' "$dsc" | sha256sum -c)
  if [ -f "$(echo "$src"/mpg123_*.orig.tar.*.asc)" ]; then
    (cd "$src" && dpkg-source -x "$dsc")
  else
    mpg123=$src/mpg123-$(sed -n 's/^Version: \(.*\)-[^-]*$/\1/p' "$dsc")
    mkdir "$mpg123"
    tar -xf "$(ls "$src"/mpg123_*.orig.tar.* | grep -v '\.asc$')" -C "$mpg123" \
      --strip-components=1
    tar -xf "$src"/mpg123_*.debian.tar.* -C "$mpg123"
    while read -r patch; do
      case $patch in ''|'#'*) continue ;; esac
      patch -d "$mpg123" -p1 <"$mpg123/debian/patches/$patch"
    done <"$mpg123/debian/patches/series"
  fi
fi

# The libraries look for each other in the prefix: the toolchain file
# with the prefix as one more root of the search.
rm -rf "$prefix"
cross=$cache/toolchain.cmake
printf 'include("%s")\nlist(APPEND CMAKE_FIND_ROOT_PATH "%s")\n' \
  "$toolchain" "$prefix" >"$cross"
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# build NAME SOURCE OPTION...: one library built with CMake and installed;
# the log says how long it took, in seconds and in processor seconds.
build() {
  local name=$1 source=$2
  shift 2
  TIMEFORMAT="$name: %R s, %U s user and %S s system with $jobs jobs"
  time {
    rm -rf "$cache/build-$name"
    cmake -S "$source" -B "$cache/build-$name" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$cross" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
    cmake --build "$cache/build-$name" -j "$jobs"
    cmake --install "$cache/build-$name"
  }
}
# build_configure NAME SOURCE OPTION...: the same with its configure script.
build_configure() {
  local name=$1 source=$2
  shift 2
  TIMEFORMAT="$name: %R s, %U s user and %S s system with $jobs jobs"
  time {
    rm -rf "$cache/build-$name" && mkdir "$cache/build-$name"
    (cd "$cache/build-$name" &&
     "$source/configure" --host=x86_64-w64-mingw32 --prefix="$prefix" "$@" &&
     make -j "$jobs" && make install)
  }
}
# source_dir PACKAGE: the folder PACKAGE's source was unpacked in.
source_dir() { local dirs=("$src/$1"-*/); echo "${dirs[0]%/}"; }
build flac "$(source_dir flac)" -DBUILD_SHARED_LIBS=OFF -DWITH_OGG=OFF \
  -DBUILD_PROGRAMS=OFF -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF \
  -DBUILD_EXAMPLES=OFF -DINSTALL_MANPAGES=OFF -DBUILD_CXXLIBS=OFF \
  -DINSTALL_CMAKE_CONFIG_MODULE=OFF -DWITH_STACK_PROTECTOR=OFF \
  -DWITH_FORTIFY_SOURCE=OFF
# The DLL takes libgcc inside it, so that it imports Windows' DLLs alone;
# its linker map names what it is made of, for the zip's notices.
mkdir -p "$prefix/share/rpkt"
build libsoxr "$(source_dir libsoxr)" -DBUILD_SHARED_LIBS=ON -DWITH_OPENMP=OFF \
  -DBUILD_TESTS=OFF -DWITH_LSR_BINDINGS=OFF -DBUILD_EXAMPLES=OFF \
  -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc -Wl,-Map=$prefix/share/rpkt/libsoxr.map"

# What the zip ships beside them: each library's licence, and libsoxr's
# source as Debian ships it.
cp "$(echo "$src"/flac-*/)COPYING.Xiph" "$prefix/share/rpkt/libFLAC-COPYING.txt"
cat "$(echo "$src"/libsoxr-*/)LICENCE" "$(echo "$src"/libsoxr-*/)COPYING.LGPL" \
  >"$prefix/share/rpkt/libsoxr-COPYING.txt"
cp "$src"/libsoxr_*.orig.tar.* "$prefix/share/rpkt/"

if [ -n "$with_sndfile" ]; then
  # Each codec as a static library, linked into libsndfile-1.dll: one DLL
  # beside rpkt.exe, which imports Windows' DLLs alone. libsndfile reads
  # MP3 only when it finds lame, its MP3 writer, as well; lame's configure
  # script, which runs one check after another, runs beside the others,
  # into a log of its own.
  cc=$(command -v x86_64-w64-mingw32-gcc-posix || echo x86_64-w64-mingw32-gcc)
  build_configure lame "$(source_dir lame)" CC="$cc" --disable-shared \
    --enable-static --disable-frontend --disable-decoder --disable-gtktest \
    --disable-analyzer-hooks >"$cache/log-lame.txt" 2>&1 &
  lame=$!
  build libogg "$(source_dir libogg)" -DBUILD_SHARED_LIBS=OFF \
    -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
  build libvorbis "$(source_dir libvorbis)" -DBUILD_SHARED_LIBS=OFF
  # (opus' release tarball lacks the file that only sets the default
  # build type, which is given here)
  touch "$(source_dir opus)/opus_buildtype.cmake"
  build opus "$(source_dir opus)" -DBUILD_SHARED_LIBS=OFF \
    -DOPUS_STACK_PROTECTOR=OFF -DOPUS_BUILD_PROGRAMS=OFF -DBUILD_TESTING=OFF
  build mpg123 "$(source_dir mpg123)/ports/cmake" -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_LIBOUT123=OFF -DBUILD_PROGRAMS=OFF
  lame_status=0
  wait "$lame" || lame_status=$?
  cat "$cache/log-lame.txt"
  [ "$lame_status" -eq 0 ]
  # The static libFLAC is named as such; mpg123 calls shlwapi's path
  # functions. The DLL takes libgcc inside it, and its linker map names
  # what it is made of, for the zip's notices.
  map=$prefix/share/rpkt/libsndfile.map
  build libsndfile "$(source_dir libsndfile)" -DBUILD_SHARED_LIBS=ON \
    -DENABLE_COMPATIBLE_LIBSNDFILE_NAME=ON -DBUILD_PROGRAMS=OFF \
    -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_CPACK=OFF \
    -DINSTALL_MANPAGES=OFF -DCMAKE_C_FLAGS=-DFLAC__NO_DLL \
    -DCMAKE_C_STANDARD_LIBRARIES=-lshlwapi \
    -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc -s -Wl,-Map=$map"
  # Licences of all six, and the source, with Debian's changes, of the
  # three under the LGPL.
  for name in libsndfile libogg libvorbis opus mpg123 lame; do
    cp "$(source_dir "$name")/COPYING" "$prefix/share/rpkt/$name-COPYING.txt"
  done
  for file in "$src"/{libsndfile,mpg123,lame}_*.{orig,debian}.tar.*; do
    case $file in *.asc) ;; *) cp "$file" "$prefix/share/rpkt/" ;; esac
  done
fi
echo "$stamp" >"$prefix/complete"
