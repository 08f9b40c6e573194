#!/usr/bin/env python3
"""A named input's first bytes name its container, whatever its extension.

A WAV file written by ffmpeg and a FLAC file written by the flac tool are
each converted under every headerless extension, the other container's
extension, an unknown one and none: the output's bytes and the report
must be those of the same file under its own extension. The format found
is the input's in every later rule: with one name the output is named
from it, and that name can be the input's own (the same-file refusal,
with --force or without). A headerless file that starts with "RIFF" but has
no "WAVE" at offset 8 stays headerless.

Exits 0 when all is right, 1 on any mismatch, and 77 (skipped) when a case
could not run: ffmpeg or the flac tool is missing, or FLAC is not built.
"""

import os
import shutil
import struct
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "support"))
from scratch import Scratch, run_cases  # noqa: E402

RPKT = None
FLAC_BUILT = True
SAME_FILE = "入力と出力が同じファイルです\n".encode("shift_jis")
HEADERLESS = ["M44", "P44", "S44", "M32", "P32", "S32", "M48", "P48", "S48",
              "M22", "S22", "M16", "S16", "M24", "S24", "PC8", "PHL", "P16"]


def pattern(count):
    return struct.pack("<%dh" % count,
                       *[(i * 7919 + i // 89) % 65536 - 32768
                         for i in range(count)])


class Content(Scratch):
    def rpkt(self, *args):
        run = subprocess.run([RPKT] + list(args), cwd=self.cwd,
                             capture_output=True)
        return run.returncode, run.stdout

    def check_renamed(self, made, own, others, derived):
        """`made` converted as IN.<own> gives the reference; copied under
        each of `others`, an unknown extension and none, it must give the
        same. `derived` is the extension the one-name form chooses from its
        format."""
        shutil.copy(self.path(made), self.path("IN." + own))
        status, texts = self.rpkt("IN." + own, "OUT.P16")
        self.assertEqual(status, 0, texts)
        want = self.read("OUT.P16")
        for ext in others + ["raw", ""]:
            with self.subTest(extension=ext):
                name = "IN." + ext if ext else "IN"
                shutil.copy(self.path(made), self.path(name))
                status, out = self.rpkt(name, "OUT.P16")
                self.assertEqual(status, 0, out)
                self.assertEqual(out, texts.replace(b"[IN.%s]" % own.encode(),
                                                    b"[%s]" % name.encode()))
                self.assertEqual(self.read("OUT.P16"), want)
                before = set(os.listdir(self.cwd))
                status, out = self.rpkt(name)
                left = set(os.listdir(self.cwd))
                if ext == derived:
                    # The name made from the format found is the input's
                    # own: the same file, forced or not.
                    self.assertEqual((status, out[-len(SAME_FILE):]),
                                     (1, SAME_FILE))
                    status, out = self.rpkt("--force", name)
                    self.assertEqual((status, out[-len(SAME_FILE):]),
                                     (1, SAME_FILE))
                    self.assertEqual(left, before)
                    self.assertEqual(set(os.listdir(self.cwd)), before)
                else:
                    self.assertEqual(status, 0, out)
                    self.assertIn(b"[IN.%s]" % derived.encode(), out)
                    self.assertEqual(left, before | {"IN." + derived})
                    os.remove(self.path("IN." + derived))
                self.assertEqual(self.read(name), self.read(made))
                os.remove(self.path(name))

    def test_wav_from_ffmpeg_under_other_extensions(self):
        if shutil.which("ffmpeg") is None:
            self.skipTest("no ffmpeg to write the WAV file")
        self.write("src.raw", pattern(30000))
        subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-f", "s16le",
                        "-ar", "22050", "-ac", "1", "-i", "src.raw",
                        "made.wav"], cwd=self.cwd, check=True)
        others = HEADERLESS + (["flac", "FLA"] if FLAC_BUILT else [])
        self.check_renamed("made.wav", "WAV", others, "M22")

    def test_flac_from_flac_under_other_extensions(self):
        if not FLAC_BUILT:
            self.skipTest("a build without FLAC")
        if shutil.which("flac") is None:
            self.skipTest("no flac tool to write the FLAC file")
        self.write("src.raw", pattern(40000))
        subprocess.run(["flac", "-s", "--force-raw-format", "--endian=little",
                        "--sign=signed", "--channels=2", "--bps=16",
                        "--sample-rate=48000", "-o", "made.flac", "src.raw"],
                       cwd=self.cwd, check=True)
        self.check_renamed("made.flac", "flac", HEADERLESS + ["WAV", "wav"],
                           "S48")

    def test_riff_without_wave_stays_headerless(self):
        data = b"RIFF\x10\x00\x00\x00AVI LIST" + bytes(range(256)) * 4
        self.write("IN.P16", data)
        status, out = self.rpkt("IN.P16", "OUT.PHL")
        self.assertEqual(status, 0, out)
        self.assertIn(b"[IN.P16]\n    16Bit\n    stereo\n", out)
        swapped = b"".join(data[i + 1:i + 2] + data[i:i + 1]
                           for i in range(0, len(data), 2))
        self.assertEqual(self.read("OUT.PHL"), swapped)


def main():
    global RPKT, FLAC_BUILT
    if len(sys.argv) != 3:
        sys.exit("usage: content_test.py RPKT FLAC_BUILT(0|1)")
    RPKT = os.path.abspath(sys.argv[1])
    FLAC_BUILT = sys.argv[2] == "1"
    # The texts compared are the Shift-JIS bytes of the C locale.
    os.environ["LC_ALL"] = "C"
    sys.exit(run_cases())


if __name__ == "__main__":
    main()
