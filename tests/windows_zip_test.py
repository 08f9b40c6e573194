#!/usr/bin/env python3
r"""The Windows zip as a user gets it, and what it owes the code it holds.

usage: windows_zip_test.py BUILD_DIR

BUILD_DIR is the windows preset's build folder after `cpack`: it holds
rpkt-<version>-win64.zip, rpkt.exe's linker map (rpkt.map) and the CMake
cache, which names the version, whether libsndfile is in (RPKT_SNDFILE)
and the folder of the Windows libraries, whose share/rpkt/ holds the
linker maps of libsoxr.dll and libsndfile-1.dll.

- Notices. Every input of the linker maps (archive members pulled in,
  and objects loaded), every DLL that rpkt.exe or a shipped DLL imports,
  and every file in the zip is looked up in the tables below: each needs a
  notice, a file of the zip that holds its licence, or is Windows' own.
  Anything the tables do not know fails, as does a notice that is missing
  or lacks its licence's words. The import table alone could not show the
  static libraries.
- The texts: README.txt, rpkt.txt, CHANGELOG.txt and the notices with CR
  LF line ends, in UTF-8 with a byte-order mark; the batch files with CR
  LF and no mark. README.txt's first 24 lines say how to run rpkt.exe from
  a command prompt and how to convert a folder; the manual has no Linux-
  only section, and no word of it is broken across two lines, where an
  editor's search would miss it.
- libsoxr.dll beside rpkt.exe, libsoxr's source archive under 100 KB, and
  rpkt.exe's version resource and manifest: the version is CMake's.
- With libsndfile: libsndfile-1.dll beside rpkt.exe (and only then), the
  source archives of the LGPL code in it, and under Wine, a small program
  cross-built here against its import library, put in rpkt.exe's folder,
  that opens a WAV file written here and writes and reads back each lossy
  coding (Vorbis, Opus, MP3) and two others through the DLL.

Exits 0 when all hold, 1 otherwise, 77 (skipped) without mingw-w64's
objdump; the Wine check alone is skipped without Wine or mingw-w64's C
compiler.
"""

import glob
import io
import os
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import unittest
import wave
import zipfile

SKIP = 77
OBJDUMP = "x86_64-w64-mingw32-objdump"
CC = "x86_64-w64-mingw32-gcc"
BUILD = VERSION = ZIP = PREFIX = SNDFILE_IN = None
OWN = "LICENSE.txt"
GCC = "notices/libstdc++.txt"
MINGW = "notices/mingw-w64.txt"
FLAC = "notices/libFLAC.txt"
SOXR = "notices/libsoxr.txt"
SNDFILE = "notices/libsndfile.txt"
OGG = "notices/libogg.txt"
VORBIS = "notices/libvorbis.txt"
OPUS = "notices/opus.txt"
MPG123 = "notices/mpg123.txt"
LAME = "notices/lame.txt"
JSON = "notices/nlohmann-json.txt"

# Inputs of a linker map, by file name: the notice each needs.
LINKED = {
    "libstdc++.a": GCC, "libgcc.a": GCC, "libgcc_eh.a": GCC,
    "crtbegin.o": GCC, "crtend.o": GCC,
    "crt2.o": MINGW, "crt2u.o": MINGW, "dllcrt2.o": MINGW,
    "libmingw32.a": MINGW, "libmingwex.a": MINGW, "libmoldname.a": MINGW,
    "libmsvcrt.a": MINGW, "libpthread.a": MINGW, "libwinpthread.a": MINGW,
    # mingw-w64's import libraries of Windows' DLLs
    "libkernel32.a": MINGW, "libadvapi32.a": MINGW, "libuser32.a": MINGW,
    "libshell32.a": MINGW, "libshlwapi.a": MINGW,
    "libFLAC.a": FLAC, "libogg.a": OGG, "libvorbis.a": VORBIS,
    "libvorbisenc.a": VORBIS, "libopus.a": OPUS, "libmpg123.a": MPG123,
    "libmp3lame.a": LAME,
    # the import library of the libsndfile DLL that the zip ships
    "libsndfile.dll.a": SNDFILE,
}
# DLLs that are part of Windows: they ship with it, not with the zip.
WINDOWS_DLLS = {"kernel32.dll", "msvcrt.dll", "advapi32.dll", "user32.dll",
                "shell32.dll", "shlwapi.dll"}
# DLLs the zip ships, by the notice of each.
SHIPPED_DLLS = {"libsoxr.dll": SOXR, "libsndfile-1.dll": SNDFILE}
# A Debian source archive's name after the package's: upstream's or
# Debian's part.
SOURCE = r"[0-9.]+(\.orig|-[0-9a-z.+~]+\.debian)\.tar\.(gz|bz2|xz)"
# Every file of the zip, by pattern: the notice that covers it.
SHIPPED = [
    (r"rpkt\.exe|README\.txt|rpkt\.txt|CHANGELOG\.txt|LICENSE\.txt|"
     r"[a-z-]+\.bat", OWN),
    (r"libsoxr\.dll|notices/libsoxr_[0-9.]+\.orig\.tar\.xz", SOXR),
    (r"libsndfile-1\.dll|notices/libsndfile_" + SOURCE, SNDFILE),
    (r"notices/mpg123_" + SOURCE, MPG123),
    (r"notices/lame_" + SOURCE, LAME),
    (r"notices/[A-Za-z0-9+-]+\.txt", None),  # a notice itself
]
# Words each notice must hold.
NOTICE_WORDS = {
    OWN: ["MIT License", "Copyright (c) 2026 the rpkt authors"],
    FLAC: ["Redistribution and use in source and binary forms"],
    SOXR: ["GNU LESSER GENERAL PUBLIC LICENSE", "Version 2.1"],
    GCC: ["GCC RUNTIME LIBRARY EXCEPTION", "GNU GENERAL PUBLIC LICENSE",
          "Version 3"],
    MINGW: ["mingw-w64-crt", "mingw-w64-libraries/winpthreads"],
    JSON: ["nlohmann-json", "Permission is hereby granted"],
}
# The same for the notices of libsndfile and the codecs in its DLL.
SNDFILE_WORDS = {
    SNDFILE: ["GNU LESSER GENERAL PUBLIC LICENSE", "Version 2.1"],
    OGG: ["Xiph.org Foundation", "Redistribution and use in source"],
    VORBIS: ["Xiph.org Foundation", "Redistribution and use in source"],
    OPUS: ["Xiph.Org", "Redistribution and use in source"],
    MPG123: ["LGPL 2.1", "GNU LESSER GENERAL PUBLIC LICENSE"],
    LAME: ["GNU LIBRARY GENERAL PUBLIC LICENSE", "Version 2"],
}
# The LGPL sources in libsndfile-1.dll, by package: a file each of upstream's
# archive must hold.
SNDFILE_SOURCES = {"libsndfile": "/src/sndfile.c",
                   "mpg123": "/src/libmpg123/libmpg123.c",
                   "lame": "/libmp3lame/lame.c"}
BOM = b"\xef\xbb\xbf"


def cache_value(name):
    with open(os.path.join(BUILD, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.rstrip("\n").split("=", 1)[1]
    raise KeyError(name)


def map_inputs(path):
    """The archives that gave members, and the objects loaded."""
    inputs = set()
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    members = text.split("\n\n", 2)[1] if text.startswith("Archive") else ""
    for line in members.split("\n"):
        found = re.match(r"^(\S+\.a)\(", line)
        if found:
            inputs.add(found.group(1))
    for line in text.split("\n"):
        found = re.match(r"^LOAD (\S+\.(?:o|obj|res))$", line)
        if found:
            inputs.add(found.group(1))
    return inputs


def notice_of_input(path, own):
    """The notice of one map input; `own` for the binary's own objects."""
    name = os.path.basename(path)
    if not path.startswith("/") or name == "librpkt_core.a":
        return own
    return LINKED.get(name)


def imports(binary):
    out = subprocess.run([OBJDUMP, "-p", binary], check=True,
                         stdout=subprocess.PIPE, text=True).stdout
    return re.findall(r"DLL Name: (\S+)", out)


class Zip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.zip = zipfile.ZipFile(ZIP)
        top = "rpkt-%s-win64/" % VERSION
        cls.files = {info.filename[len(top):]: cls.zip.read(info)
                     for info in cls.zip.infolist()
                     if not info.is_dir() and info.filename.startswith(top)}
        cls.unpacked = os.path.join(BUILD, "zip-test")
        shutil.rmtree(cls.unpacked, ignore_errors=True)
        cls.zip.extractall(cls.unpacked)
        cls.top = os.path.join(cls.unpacked, top)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.unpacked, ignore_errors=True)

    def assert_notice(self, notice, what):
        self.assertIsNotNone(notice, "%s has no notice" % what)
        self.assertIn(notice, self.files, "%s: no %s" % (what, notice))
        text = self.files[notice].decode("utf-8")
        for words in NOTICE_WORDS.get(notice) or SNDFILE_WORDS[notice]:
            self.assertIn(words, text, notice)

    def test_every_linked_library_has_a_notice(self):
        shared = os.path.join(PREFIX, "share", "rpkt")
        maps = [(os.path.join(BUILD, "rpkt.map"), OWN),
                (os.path.join(shared, "libsoxr.map"), SOXR)]
        if SNDFILE_IN:
            maps.append((os.path.join(shared, "libsndfile.map"), SNDFILE))
        for map_path, own in maps:
            inputs = map_inputs(map_path)
            self.assertTrue(any(p.endswith("libstdc++.a") for p in inputs)
                            or own != OWN, "rpkt.map names no libstdc++")
            for path in sorted(inputs):
                with self.subTest(map=os.path.basename(map_path), input=path):
                    self.assert_notice(notice_of_input(path, own), path)
        if SNDFILE_IN:
            # Every codec is in the DLL, none left to a DLL of its own.
            linked = {os.path.basename(p) for p in map_inputs(maps[-1][0])}
            for codec in ("libFLAC.a", "libogg.a", "libvorbis.a",
                          "libvorbisenc.a", "libopus.a", "libmpg123.a",
                          "libmp3lame.a"):
                self.assertIn(codec, linked)

    def test_every_imported_dll_is_windows_or_shipped_with_a_notice(self):
        for binary in ["rpkt.exe", "libsoxr.dll"] + (
                ["libsndfile-1.dll"] if SNDFILE_IN else []):
            for dll in imports(os.path.join(self.top, binary)):
                with self.subTest(binary=binary, dll=dll):
                    if dll.lower() in WINDOWS_DLLS:
                        continue
                    self.assertIn(dll, SHIPPED_DLLS, "%s imports %s, which is "
                                  "neither Windows' nor shipped" % (binary, dll))
                    self.assertIn(dll, self.files)
                    self.assert_notice(SHIPPED_DLLS[dll], dll)

    def test_every_shipped_file_has_a_notice(self):
        for name in sorted(self.files):
            with self.subTest(file=name):
                covering = [notice for pattern, notice in SHIPPED
                            if re.fullmatch(pattern, name)]
                self.assertEqual(len(covering), 1, "%s is not known" % name)
                if covering[0] is not None:
                    self.assert_notice(covering[0], name)
        for notice in list(NOTICE_WORDS) + (
                list(SNDFILE_WORDS) if SNDFILE_IN else []):
            self.assert_notice(notice, notice)

    def test_the_dlls_beside_rpkt_exe_and_their_source_archives(self):
        self.assertIn("libsoxr.dll", self.files)
        self.assertIn("rpkt.exe", self.files)
        self.assertEqual("libsndfile-1.dll" in self.files, SNDFILE_IN)
        soxr = [n for n in self.files if re.match(r"notices/libsoxr_", n)]
        self.assertEqual(len(soxr), 1)
        data = self.files[soxr[0]]
        self.assertLess(len(data), 100 * 1024)
        with tarfile.open(fileobj=io.BytesIO(data)) as tar:
            self.assertTrue(any(n.endswith("/src/soxr.h")
                                for n in tar.getnames()))
        for package, member in SNDFILE_SOURCES.items():
            with self.subTest(package=package):
                names = sorted(n for n in self.files
                               if n.startswith("notices/%s_" % package))
                if not SNDFILE_IN:
                    self.assertEqual(names, [])
                    continue
                debian = [n for n in names if ".debian.tar." in n]
                orig = [n for n in names if ".orig.tar." in n]
                self.assertEqual((len(debian), len(orig)), (1, 1), names)
                debian, orig = debian[0], orig[0]
                with tarfile.open(fileobj=io.BytesIO(self.files[orig])) as tar:
                    self.assertTrue(any(n.endswith(member)
                                        for n in tar.getnames()), orig)
                with tarfile.open(fileobj=io.BytesIO(self.files[debian])) as tar:
                    self.assertIn("debian/patches/series", tar.getnames())

    def test_the_sndfile_dll_opens_files_from_rpkt_exe_s_folder(self):
        if not SNDFILE_IN:
            self.skipTest("built without libsndfile")
        wine = shutil.which("wine")
        if wine is None or shutil.which(CC) is None:
            self.skipTest("no Wine or no %s" % CC)
        probe = os.path.join(self.top, "sndfile_probe.exe")
        source = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                              "windows", "sndfile_probe.c")
        subprocess.run([CC, "-O2", "-o", probe, source,
                        "-I" + os.path.join(PREFIX, "include"),
                        os.path.join(PREFIX, "lib", "libsndfile.dll.a")],
                       check=True)
        self.assertIn("libsndfile-1.dll", imports(probe))
        # Stereo at 8 kHz, with both extremes.
        samples = [1, -2, 300, -32768, 32767, 5]
        with wave.open(os.path.join(self.top, "in.wav"), "wb") as out:
            out.setnchannels(2)
            out.setsampwidth(2)
            out.setframerate(8000)
            out.writeframes(struct.pack("<6h", *samples))
        run = subprocess.run([wine, probe, ".", "in.wav"], cwd=self.top,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             env=dict(os.environ, WINEDEBUG="-all"),
                             text=True, timeout=120)
        lines = run.stdout.replace("\r\n", "\n").splitlines()
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertEqual(lines[-1], "in.wav 3 2 8000 %d" % sum(samples))
        kinds = {line.split()[0]: line.split()[1:] for line in lines[:-1]}
        self.assertEqual(sorted(kinds), ["ima.wav", "layer3.mp3", "opus.opus",
                                         "pcm16.w64", "vorbis.ogg"])
        for name, (frames, peak) in kinds.items():
            with self.subTest(kind=name):
                # A second of a half-scale sine, padded to whole blocks.
                self.assertGreaterEqual(int(frames), 48000)
                self.assertLess(int(frames), 52000)
                self.assertGreater(float(peak), 0.45)
                self.assertLess(float(peak), 0.8)

    def test_texts_read_on_windows(self):
        texts = [n for n in self.files if n.endswith(".txt")]
        self.assertGreaterEqual(len(texts), 8)
        for name in texts + [n for n in self.files if n.endswith(".bat")]:
            with self.subTest(file=name):
                data = self.files[name]
                self.assertEqual(data.startswith(BOM), name.endswith(".txt"))
                data.decode("utf-8")
                self.assertNotRegex(data, b"(?<!\r)\n")
                self.assertTrue(data.endswith(b"\r\n"))

    def test_readme_starts_with_running_rpkt_exe(self):
        head = self.files["README.txt"][len(BOM):].decode("utf-8")
        head = "\n".join(head.split("\r\n")[:24])
        for words in ("command prompt", "rpkt.exe take.S44 take.flac",
                      'for %f in (*.S44) do rpkt.exe "%f"',
                      "convert-folder.bat", "convert-tree.bat"):
            self.assertIn(words, head)

    def test_manual_is_the_windows_one(self):
        manual = self.files["rpkt.txt"].decode("utf-8")
        # The language is chosen by LC_ALL, LC_MESSAGES and LANG on Windows
        # too; LC_CTYPE, which picks UTF-8 on a Linux terminal, is not read.
        for linux_only in ("SIGHUP", "SIGNALS", "FIFO", "mkfifo", "LC_CTYPE",
                           "/dev/null", "xargs", "iconv"):
            self.assertNotIn(linux_only, manual)
        for windows in ("CTRL-C", "0xC000013A", "libsoxr.dll", "code page 932",
                        "for /r %f in (*.S44)"):
            self.assertIn(windows, manual)
        self.assertIn("変換を中断しました", manual)

    def test_manual_breaks_no_word(self):
        manual = self.files["rpkt.txt"].decode("utf-8")
        broken = re.findall(r"\S*\w[-\u2010]\r\n\s*\w\S*", manual)
        self.assertEqual(broken, [], "words broken across lines")

    def test_version_resource_and_manifest(self):
        self.assertEqual(os.path.basename(ZIP), "rpkt-%s-win64.zip" % VERSION)
        exe = self.files["rpkt.exe"]
        at = exe.find(struct.pack("<I", 0xFEEF04BD))
        self.assertGreater(at, 0, "no VS_FIXEDFILEINFO")
        file_ms, file_ls, product_ms, product_ls = struct.unpack_from(
            "<4I", exe, at + 8)
        parts = [int(p) for p in VERSION.split(".")] + [0, 0]
        want = ((parts[0] << 16 | parts[1]), (parts[2] << 16 | parts[3]))
        self.assertEqual((file_ms, file_ls), want)
        self.assertEqual((product_ms, product_ls), want)
        for key, value in (("FileVersion", VERSION),
                           ("ProductVersion", VERSION),
                           ("ProductName", "rpkt")):
            entry = (key + "\0").encode("utf-16-le")
            found = exe.find(entry)
            self.assertGreater(found, 0, key)
            start = found + len(entry)
            start += start % 4  # the value is aligned to 32 bits
            end = exe.find(b"\0\0", start)
            end += (end - start) % 2
            self.assertEqual(exe[start:end].decode("utf-16-le"), value, key)
        self.assertIn("Copyright (c) 2026 the rpkt authors".encode("utf-16-le"),
                      exe)
        self.assertRegex(exe, rb"<longPathAware[^>]*>true</longPathAware>")
        self.assertIn(b"<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"",
                      exe)


def main():
    global BUILD, VERSION, ZIP, PREFIX, SNDFILE_IN
    if len(sys.argv) < 2:
        sys.exit("usage: windows_zip_test.py BUILD_DIR")
    if shutil.which(OBJDUMP) is None:
        print("windows_zip_test: %s is not installed; skipped" % OBJDUMP,
              file=sys.stderr)
        return SKIP
    BUILD = os.path.abspath(sys.argv[1])
    VERSION = cache_value("CMAKE_PROJECT_VERSION")
    PREFIX = os.path.join(cache_value("RPKT_WINDOWS_LIBRARIES"), "prefix")
    try:
        SNDFILE_IN = cache_value("RPKT_SNDFILE").upper() in ("ON", "1",
                                                             "TRUE", "YES")
    except KeyError:
        SNDFILE_IN = False
    zips = glob.glob(os.path.join(BUILD, "rpkt-*-win64.zip"))
    if len(zips) != 1:
        sys.exit("windows_zip_test: not one zip in %s: %s" % (BUILD, zips))
    ZIP = zips[0]
    program = unittest.main(argv=sys.argv[:1] + sys.argv[2:], exit=False,
                            verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
