#!/usr/bin/env python3
"""Runs that fail part way leave a valid file of what they converted.

Each failure is met on real files: a FLAC input written by the flac tool
and cut inside a frame, a full disk (a small tmpfs, mounted in a mount
namespace of this test's own) under a WAV (16- and 24-bit), an RF64, an
AIFF and a FLAC output, and WAV and AIFF inputs whose real data size runs
past the end of the file or of a pipe. Each run must end with its message
and status 1, and sox must read from the output exactly the samples of the
same conversion up to the failure: a prefix, in whole frames, of the
output of the whole input, in a WAV or AIFF file whose header gives the
length of the file (an AIFF's after the pad byte of an odd count), or in
a FLAC file that `flac -t` finds whole. The sizes that writers to a pipe leave (sox's,
ffmpeg's, rpkt's own AIFF stream's) must read to the end with status 0.

Exits 0 when all is right, 1 on any mismatch, and 77 (skipped) when sox is
missing or a case could not run: its own tool is missing (flac, or FLAC in
the build; unshare, or a kernel that lets no mount namespace be made;
ffmpeg for its streams), and it says so.
"""

import os
import shutil
import struct
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "support"))
from scratch import SKIP, Scratch, run_cases  # noqa: E402

RPKT = None
FLAC_BUILT = True
READ_FAILED = "入力ファイルを読み込めません\n".encode("shift_jis")
WRITE_FAILED = "出力ファイルに書き込めません\n".encode("shift_jis")
CUT_SHORT = "WAVファイルのデータが途中で終わっています\n".encode("shift_jis")
AIFF_CUT_SHORT = ("AIFFファイルのデータが途中で終わっています\n"
                  .encode("shift_jis"))


def pattern(frames, channels):
    """16-bit samples, low byte first, that differ from frame to frame."""
    return struct.pack("<%dh" % (frames * channels),
                       *[(i * 7919 + i // 97) % 65536 - 32768
                         for i in range(frames * channels)])


def wav_file(channels, rate, data, bits=16):
    frame = channels * bits // 8
    fmt = struct.pack("<4sIHHIIHH", b"fmt ", 16, 1, channels, rate,
                      rate * frame, frame, bits)
    body = b"WAVE" + fmt + struct.pack("<4sI", b"data", len(data)) + data
    return struct.pack("<4sI", b"RIFF", len(body)) + body


def pattern_24(frames, channels):
    """The 16-bit pattern as 24-bit samples, low byte first."""
    count = frames * channels
    return b"".join(struct.pack("<i", v)[:3] for v in
                    struct.unpack("<%dh" % count, pattern(frames, channels)))


def aiff_sample_bytes(got):
    """The sample bytes of the AIFF file `got`, checked against its FORM
    size, its COMM frame count, its SSND size and the pad byte."""
    assert got[:4] + got[8:12] == b"FORMAIFF", got[:12]
    assert struct.unpack(">I", got[4:8])[0] == len(got) - 8
    at, frames, frame_bytes = 12, None, None
    while got[at:at + 4] != b"SSND":
        size = struct.unpack(">I", got[at + 4:at + 8])[0]
        if got[at:at + 4] == b"COMM":
            channels, frames, bits = struct.unpack(">HIH", got[at + 8:at + 16])
            frame_bytes = channels * bits // 8
        at += 8 + size + (size & 1)
    data = struct.unpack(">I", got[at + 4:at + 8])[0] - 8
    assert at + 16 + data + (data & 1) == len(got), (at, data, len(got))
    assert frames * frame_bytes == data, (frames, frame_bytes, data)
    return data


def sox_samples(path):
    """The samples sox reads from a file, as 16-bit little-endian, without
    dither."""
    return subprocess.run(["sox", "-D", "-V1", path, "-t", "raw", "-e",
                           "signed-integer", "-b", "16", "-L", "-"],
                          capture_output=True, check=True).stdout


class FailedRuns(Scratch):
    def whole_run(self, args, output):
        """The output of the conversion that does not fail."""
        run = subprocess.run([RPKT] + args, cwd=self.cwd, capture_output=True)
        self.assertEqual(run.returncode, 0, run.stdout)
        samples = sox_samples(self.path(output))
        os.remove(self.path(output))
        return samples

    def failing_run(self, args, output):
        """Runs rpkt, which must fail leaving its input as it was and no
        file but `output`; returns what it printed."""
        before = set(os.listdir(self.cwd))
        input_bytes = self.read(args[0])
        run = subprocess.run([RPKT] + args, cwd=self.cwd, capture_output=True)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(self.read(args[0]), input_bytes)
        self.assertEqual(set(os.listdir(self.cwd)), before | {output})
        return run.stdout

    def assert_valid_prefix(self, output, whole, frame_bytes):
        """`output` is a WAV or AIFF file whose header gives its length, or
        a FLAC file that flac tests whole, holding whole frames of `whole`
        from the start; returns their count."""
        got = self.read(output)
        samples = sox_samples(self.path(output))
        if output.endswith(".flac"):
            if shutil.which("flac") is not None:
                subprocess.run(["flac", "-s", "-t", output], cwd=self.cwd,
                               check=True, capture_output=True)
        elif output.endswith(".aif"):
            aiff_sample_bytes(got)
        else:
            self.assertEqual(got[:4], b"RIFF")
            self.assertEqual(struct.unpack("<I", got[4:8])[0], len(got) - 8)
            at = 12  # the chunks, up to "data"
            while got[at:at + 4] != b"data":
                at += 8 + struct.unpack("<I", got[at + 4:at + 8])[0]
            self.assertEqual(struct.unpack("<I", got[at + 4:at + 8])[0],
                             len(got) - at - 8)
            if at == 36:  # 16-bit samples in the canonical header
                self.assertEqual(samples, got[44:])
        self.assertEqual(len(samples) % frame_bytes, 0)
        self.assertGreater(len(samples), 0)
        self.assertLess(len(samples), len(whole))
        self.assertEqual(samples, whole[:len(samples)])
        return len(samples) // frame_bytes

    def test_flac_input_cut_inside_a_frame(self):
        if not FLAC_BUILT:
            self.skipTest("a build without FLAC")
        if shutil.which("flac") is None:
            self.skipTest("no flac tool to write the input")
        self.write("src.raw", pattern(30000, 2))
        subprocess.run(["flac", "-s", "--force-raw-format", "--endian=little",
                        "--sign=signed", "--channels=2", "--bps=16",
                        "--sample-rate=44100", "-o", "whole.flac", "src.raw"],
                       cwd=self.cwd, check=True)
        flac = self.read("whole.flac")
        for output in ["OUT.WAV", "OUT.aif"]:
            with self.subTest(output=output):
                self.write("IN.flac", flac)
                whole = self.whole_run(["IN.flac", output], output)
                self.write("IN.flac", flac[:len(flac) * 2 // 3])
                out = self.failing_run(["IN.flac", output], output)
                self.assertTrue(out.endswith(READ_FAILED), out)
                frames = self.assert_valid_prefix(output, whole, 4)
                # Every FLAC frame the flac tool writes at level 5 holds
                # 4096.
                self.assertEqual(frames % 4096, 0)
                os.remove(self.path(output))

    def test_wav_input_cut_short(self):
        data = pattern(40000, 1)
        self.write("IN.WAV", wav_file(1, 22050, data))
        whole = self.whole_run(["IN.WAV", "-s", "-f1", "OUT.WAV"], "OUT.WAV")
        # As `head -c` cuts it: inside a frame.
        self.write("IN.WAV", wav_file(1, 22050, data)[:44 + 30001])
        out = self.failing_run(["IN.WAV", "-s", "-f1", "OUT.WAV"], "OUT.WAV")
        self.assertTrue(out.endswith(b"*" + CUT_SHORT), out)
        # 15,000 mono frames at 22,050 Hz become 29,999 stereo ones.
        self.assertEqual(self.assert_valid_prefix("OUT.WAV", whole, 4), 29999)

    def test_aiff_input_cut_short(self):
        # sox's AIFF of 40,000 mono frames, cut as `head -c` cuts it.
        self.write("src.WAV", wav_file(1, 22050, pattern(40000, 1)))
        subprocess.run(["sox", "-D", "src.WAV", "IN.aif"], cwd=self.cwd,
                       check=True)
        aiff = self.read("IN.aif")
        whole = self.whole_run(["IN.aif", "-s", "-f1", "OUT.WAV"], "OUT.WAV")
        self.write("IN.aif", aiff[:len(aiff) - 50001])
        out = self.failing_run(["IN.aif", "-s", "-f1", "OUT.WAV"], "OUT.WAV")
        self.assertTrue(out.endswith(b"*" + AIFF_CUT_SHORT), out)
        self.assert_valid_prefix("OUT.WAV", whole, 4)

    def piped_run(self, feed, args):
        """Runs rpkt on standard input fed by the shell command `feed`;
        returns its status and what it printed."""
        run = subprocess.run(["sh", "-c", feed + ' | "$0" "$@"', RPKT] + args,
                             cwd=self.cwd, capture_output=True)
        return run.returncode, run.stdout

    def test_inputs_cut_short_on_a_pipe(self):
        # A 24-bit take and an AIFF, each cut as `head -c` cuts a stream:
        # their real sizes run past the end of the pipe.
        self.write("take24.wav", wav_file(2, 48000, pattern_24(60000, 2), 24))
        subprocess.run(["sox", "-D", "take24.wav", "-b", "16", "take.aif"],
                       cwd=self.cwd, check=True)
        for source, cut, text, frame in (
                ("take24.wav", 300000, CUT_SHORT, 6),
                ("take.aif", 150001, AIFF_CUT_SHORT, 4)):
            with self.subTest(source=source):
                whole = self.whole_run([source, "out.wav"], "out.wav")
                status, out = self.piped_run("head -c %d %s" % (cut, source),
                                             ["-", "out.wav"])
                self.assertEqual(status, 1, out)
                self.assertTrue(out.endswith(b"*" + text), out)
                frames = self.assert_valid_prefix("out.wav", whole, 4)
                # Every whole frame that the pipe held behind the header.
                self.assertGreaterEqual(frames, (cut - 200) // frame)
                os.remove(self.path("out.wav"))

    def test_streaming_writers_sizes_read_to_the_end(self):
        # What writers to a pipe leave (sox's 0x7FFFF000 and 0x7F000008,
        # ffmpeg's 0xFFFFFFFF and 0, rpkt's own AIFF stream of unknown
        # length) reads to the end of the stream and of a file that keeps
        # it, without a word.
        self.write("src.wav", wav_file(2, 44100, pattern(30000, 2)))
        samples = pattern(30000, 2)
        self.write("src.S44", struct.pack(">%dh" % 60000,
                                          *struct.unpack("<%dh" % 60000,
                                                         samples)))
        feeds = [("sox WAV", "sox -V1 src.wav -t wav -", "sox"),
                 ("sox AIFF", "sox -V1 src.wav -t aiff -", "sox"),
                 ("ffmpeg WAV", "ffmpeg -v error -i src.wav -f wav -",
                  "ffmpeg"),
                 ("ffmpeg AIFF", "ffmpeg -v error -i src.wav -f aiff -",
                  "ffmpeg"),
                 ("rpkt AIFF", 'cat src.S44 | "$0" -.S44 -.AIF 2>/dev/null',
                  None)]
        ran = 0
        for label, feed, tool in feeds:
            if tool is not None and shutil.which(tool) is None:
                continue
            ran += 1
            with self.subTest(writer=label):
                status, out = self.piped_run(feed, ["-", "out.wav"])
                self.assertEqual(status, 0, out)
                self.assertEqual(sox_samples(self.path("out.wav")), samples)
                subprocess.run(["sh", "-c", feed + " > kept", RPKT],
                               cwd=self.cwd, check=True)
                run = subprocess.run([RPKT, "kept", "kept.wav"], cwd=self.cwd,
                                     capture_output=True)
                self.assertEqual(run.returncode, 0, run.stdout)
                self.assertEqual(sox_samples(self.path("kept.wav")), samples)
                for name in ("out.wav", "kept", "kept.wav"):
                    os.remove(self.path(name))
        if ran < len(feeds):
            self.skipTest("ffmpeg is missing for some writers")

    def on_small_disk(self, args, output, size):
        """Runs rpkt with `output` on a tmpfs of `size` in a mount
        namespace of its own (which the tmpfs lives as long as): the output
        is copied out before the namespace ends. Returns the status and
        what rpkt printed."""
        if shutil.which("unshare") is None:
            self.skipTest("no unshare to mount a small tmpfs")
        if not os.path.isdir(self.path("disk")):
            os.mkdir(self.path("disk"))
        script = ('mount -t tmpfs -o size=%s tmpfs disk || exit 99; '
                  '"$0" "$@" > texts; echo $? > status; cp disk/%s .'
                  % (size, output))
        made = subprocess.run(["unshare", "-rm", "sh", "-c", script, RPKT]
                              + args, cwd=self.cwd, capture_output=True)
        if made.returncode != 0:
            self.skipTest("no small tmpfs can be mounted here: %r"
                          % made.stderr)
        return int(self.read("status")), self.read("texts")

    def test_full_disk(self):
        self.write("IN.S44", struct.pack(">%dh" % 200000,
                                         *struct.unpack("<%dh" % 200000,
                                                        pattern(100000, 2))))
        input_bytes = self.read("IN.S44")
        for output in (["OUT.WAV", "OUT.aif"]
                       + (["OUT.flac"] if FLAC_BUILT else [])):
            with self.subTest(output=output):
                whole = self.whole_run(["IN.S44", output], output)
                status, texts = self.on_small_disk(
                    ["IN.S44", "disk/" + output], output, "96k")
                self.assertEqual(status, 1)
                self.assertEqual(self.read("IN.S44"), input_bytes)
                self.assertTrue(texts.endswith(WRITE_FAILED))
                self.assert_valid_prefix(output, whole, 4)
                os.remove(self.path(output))

    def full_disk_run(self, output, size):
        """IN.WAV converted whole, then onto a disk of `size`, where the
        run fails with the write text; returns the whole run's samples."""
        whole = self.whole_run(["IN.WAV", output], output)
        status, texts = self.on_small_disk(["IN.WAV", "disk/" + output],
                                           output, size)
        self.assertEqual(status, 1)
        self.assertTrue(texts.endswith(WRITE_FAILED))
        return whole

    def test_full_disk_with_24_bit_frames(self):
        # Frames of 6 bytes end off the disk's 4 KiB pages.
        self.write("IN.WAV", wav_file(2, 44100, pattern_24(60000, 2), 24))
        whole = self.full_disk_run("OUT.WAV", "96k")
        self.assert_valid_prefix("OUT.WAV", whole, 4)

    def test_full_disk_leaves_an_aiff_its_pad_byte(self):
        # 24-bit mono frames of 3 bytes: the 102,346 sample bytes that fit
        # behind the 54-byte header on a disk of 25 pages hold 34,115 whole
        # frames, an odd count of bytes, and their pad byte still fits.
        self.write("IN.WAV", wav_file(1, 44100, pattern_24(60000, 1), 24))
        whole = self.full_disk_run("OUT.aif", "100k")
        self.assertEqual(aiff_sample_bytes(self.read("OUT.aif")), 102345)
        self.assert_valid_prefix("OUT.aif", whole, 2)

    def test_full_disk_under_an_rf64_header(self):
        # A silent input whose output passes the RIFF limit: the output
        # starts as RF64, and the disk fills after 1 MiB.
        with open(self.path("BIG.S44"), "wb") as f:
            f.truncate(4400000000)
        status, texts = self.on_small_disk(["BIG.S44", "disk/BIG.WAV"],
                                           "BIG.WAV", "1m")
        self.assertEqual(status, 1)
        self.assertTrue(texts.endswith(WRITE_FAILED))
        got = self.read("BIG.WAV")
        data = len(got) - 80
        self.assertEqual(data % 4, 0)
        self.assertEqual(got[:4] + got[8:16], b"RF64WAVEds64")
        self.assertEqual(struct.unpack("<QQQ", got[20:44]),
                         (len(got) - 8, data, data // 4))
        self.assertEqual(sox_samples(self.path("BIG.WAV")), bytes(data))


def main():
    global RPKT, FLAC_BUILT
    if len(sys.argv) != 3:
        sys.exit("usage: failed_runs_test.py RPKT FLAC_BUILT(0|1)")
    RPKT = os.path.abspath(sys.argv[1])
    FLAC_BUILT = sys.argv[2] == "1"
    # The texts compared are the Shift-JIS bytes of the C locale.
    os.environ["LC_ALL"] = "C"
    if shutil.which("sox") is None:
        print("skipped: sox is missing")
        sys.exit(SKIP)
    sys.exit(run_cases())


if __name__ == "__main__":
    main()
