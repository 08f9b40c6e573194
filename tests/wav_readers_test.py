#!/usr/bin/env python3
"""WAV files written by rpkt, read back by readers written elsewhere.

Runs the rpkt binary named on the command line on headerless inputs made
here, then decodes each WAV it writes with Python's wave module and with
sox, and compares channels, rate, sample width, frame count and every
sample with what the conversion must give. Exits 0 when all match, 1 on any
mismatch, and 77 (skipped) only when neither reader is available.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

SKIP = 77

try:
    import wave
except ImportError:  # a trimmed Python may lack it
    wave = None


def be16(samples):
    return b"".join(struct.pack(">h", s) for s in samples)


def signed8(values):
    return bytes(v & 0xFF for v in values)


def ramp16(count, step):
    return [(k * step) % 65536 - 32768 for k in range(count)]


def ramp8(count, step):
    return [(k * step) % 256 - 128 for k in range(count)]


def half(total):
    """A sum halved, truncated toward zero."""
    return -((-total) // 2) if total < 0 else total // 2


def doubled_rate(frames):
    """Mono frames at twice the rate: a midpoint between each two."""
    out = []
    for k, frame in enumerate(frames):
        if k:
            out.append(half(frames[k - 1] + frame))
        out.append(frame)
    return out


def cases():
    """(label, args, input name, input bytes, output name,
    channels, rate, width, expected samples interleaved)."""
    s44 = ramp16(10000, 523)          # 5,000 stereo frames: two chunks
    pc8 = ramp8(20000, 7)             # two chunks of 8-bit mono
    phl = ramp16(300, 911)
    st8 = ramp8(400, 13)
    m22 = ramp16(500, 1201)
    s24 = ramp16(600, 307)
    s32 = ramp16(800, 4099)
    return [
        ("16-bit stereo 44.1 kHz", ["SONG.S44"], "SONG.S44", be16(s44),
         "SONG.WAV", 2, 44100, 2, s44),
        ("8-bit mono 48 kHz", ["-m", "-f0", "V.PC8", "V.WAV"], "V.PC8",
         signed8(pc8), "V.WAV", 1, 48000, 1, [v + 128 for v in pc8]),
        ("mono made stereo, 22.05 kHz", ["-m", "-f4", "A.PHL", "-s", "B.WAV"],
         "A.PHL", be16(phl), "B.WAV", 2, 22050, 2,
         [v for v in phl for _ in (0, 1)]),
        ("8-bit stereo 16 kHz", ["-f5", "A.PC8", "B.WAV"], "A.PC8",
         signed8(st8), "B.WAV", 2, 16000, 1, [v + 128 for v in st8]),
        ("22.05 kHz doubled to 44.1 kHz", ["A.M22", "-f1", "B.WAV"], "A.M22",
         be16(m22), "B.WAV", 1, 44100, 2, doubled_rate(m22)),
        ("16-bit stereo 24 kHz", ["A.S24", "B.WAV"], "A.S24", be16(s24),
         "B.WAV", 2, 24000, 2, s24),
        ("stereo mixed to mono, 32 kHz", ["A.S32", "-m", "B.WAV"], "A.S32",
         be16(s32), "B.WAV", 1, 32000, 2,
         [half(s32[k] + s32[k + 1]) for k in range(0, len(s32), 2)]),
    ]


def decode(data, width):
    if width == 1:
        return list(data)
    return list(struct.unpack("<%dh" % (len(data) // 2), data))


def read_with_wave(path):
    with wave.open(path, "rb") as w:
        frames = w.getnframes()
        return (w.getnchannels(), w.getframerate(), w.getsampwidth(), frames,
                decode(w.readframes(frames), w.getsampwidth()))


def sox_info(path, flag):
    result = subprocess.run(["sox", "--i", flag, path], capture_output=True,
                            text=True, check=True)
    return result.stdout.strip()


def read_with_sox(path):
    channels = int(sox_info(path, "-c"))
    rate = int(float(sox_info(path, "-r")))
    width = int(sox_info(path, "-b")) // 8
    frames = int(sox_info(path, "-s"))
    # Ask for the file's own encoding, so sox passes the samples through.
    encoding = ["-e", "unsigned-integer", "-b", "8"] if width == 1 else \
        ["-e", "signed-integer", "-b", "16", "-L"]
    raw = subprocess.run(["sox", "-D", path, "-t", "raw"] + encoding + ["-"],
                         capture_output=True, check=True)
    if raw.stderr:
        raise RuntimeError("sox complained: " +
                           raw.stderr.decode(errors="replace"))
    return channels, rate, width, frames, decode(raw.stdout, width)


def first_difference(a, b):
    for k, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return "sample %d: %d, expected %d" % (k, x, y)
    return "%d samples, expected %d" % (len(a), len(b))


def check(label, reader_name, got, expected):
    channels, rate, width, frames, samples = got
    want = expected[:3] + (len(expected[3]) // expected[0], expected[3])
    problems = []
    for name, g, w in zip(("channels", "rate", "width", "frames"), got, want):
        if g != w:
            problems.append("%s %s, expected %s" % (name, g, w))
    if samples != expected[3]:
        problems.append(first_difference(samples, expected[3]))
    for problem in problems:
        print("FAIL [%s] %s: %s" % (reader_name, label, problem))
    return not problems


def main(argv):
    if len(argv) != 2:
        print("usage: wav_readers_test.py RPKT_BINARY")
        return 2
    binary = os.path.abspath(argv[1])
    readers = []
    if wave is not None:
        readers.append(("wave", read_with_wave))
    if shutil.which("sox"):
        readers.append(("sox", read_with_sox))
    if not readers:
        print("SKIP: neither Python's wave module nor sox is available")
        return SKIP
    for missing in {"wave", "sox"} - {name for name, _ in readers}:
        print("note: %s is not available; checking with the other reader"
              % missing)

    failures = 0
    for label, args, in_name, in_bytes, out_name, channels, rate, width, \
            samples in cases():
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, in_name), "wb") as f:
                f.write(in_bytes)
            run = subprocess.run([binary] + args, cwd=work,
                                 capture_output=True)
            if run.returncode != 0:
                print("FAIL %s: rpkt exited with %d" % (label, run.returncode))
                failures += 1
                continue
            path = os.path.join(work, out_name)
            for reader_name, reader in readers:
                try:
                    got = reader(path)
                except Exception as error:  # any reader failure is a finding
                    print("FAIL [%s] %s: %s" % (reader_name, label, error))
                    failures += 1
                    continue
                if not check(label, reader_name, got,
                             (channels, rate, width, samples)):
                    failures += 1
    names = " and ".join(name for name, _ in readers)
    if failures:
        print("%d failure(s) reading rpkt's WAV files with %s"
              % (failures, names))
        return 1
    print("all %d WAV files read correctly with %s" % (len(cases()), names))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
