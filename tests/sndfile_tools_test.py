#!/usr/bin/env python3
"""Files in the containers and codings that rpkt reads through libsndfile,
written by sndfile-convert, sox and ffmpeg at 4 to 192 kHz, mono and
stereo, converted by rpkt to WAV.

Each output must hold the input's channels and rate and, sample for
sample, what libsndfile's own API decodes from the file (opened by name,
through ctypes): integer codings as sf_readf_int gives them, the width kept
(ADPCM and the other codecs at 16 bits), float and double as they are,
Vorbis, Opus and MP3 as floats times 32768, nearest with ties to even,
clipped to 16 bits (within one step when rpkt is a build of another word
size, whose codec libraries compute their floats otherwise: i386's x87).
The ADPCM WAVs must equal sox's decoding too. Tags
written by ffmpeg reach a FLAC output. The containers libsndfile reads
without seeking convert alike from a pipe; the others, a header libsndfile
refuses, a file cut short and a read-only output name end with their texts.

Exits 0 when all is right, 1 on any mismatch, and 77 (skipped) when
sndfile-convert, sox, ffmpeg, metaflac or libsndfile.so.1 is missing.
"""

import ctypes
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

SKIP = 77
TOOLS = ("sndfile-convert", "sox", "ffmpeg", "metaflac")


def sjis(text):
    return text.encode("shift_jis")


NOT_FROM_STREAM = sjis("この形式は標準入力から読めません\n")
BAD_HEADER = sjis("入力ファイルのヘッダー読み込み失敗\n")
CUT_SHORT = sjis("入力ファイルのデータが途中で終わっています\n")
OUTPUT_EXTENSION = sjis("出力ファイルの拡張子判別でエラーです\n")
WAV_FORMAT = sjis("WAVのデータ形式が対応外です\n")

# libsndfile's subtypes read as floats and narrowed to 16 bits.
LOSSY = {0x0060, 0x0064, 0x0080, 0x0081, 0x0082}  # Vorbis, Opus, MPEG
SUBTYPE_FLOAT, SUBTYPE_DOUBLE = 0x0006, 0x0007


class SfInfo(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int),
                ("channels", ctypes.c_int), ("format", ctypes.c_int),
                ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]


def load_libsndfile():
    try:
        lib = ctypes.CDLL("libsndfile.so.1")
    except OSError:
        return None
    lib.sf_open.restype = ctypes.c_void_p
    lib.sf_open.argtypes = [ctypes.c_char_p, ctypes.c_int,
                            ctypes.POINTER(SfInfo)]
    for name in ("sf_readf_int", "sf_readf_float", "sf_readf_double"):
        getattr(lib, name).restype = ctypes.c_int64
        getattr(lib, name).argtypes = [ctypes.c_void_p, ctypes.c_void_p,
                                       ctypes.c_int64]
    lib.sf_close.argtypes = [ctypes.c_void_p]
    return lib


SF = load_libsndfile()


def reference(path):
    """(rate, channels, kind, samples) as libsndfile decodes the file: kind
    "int" for samples left-justified in 32 bits (lossy ones narrowed to 16
    bits first), "float" or "double"."""
    info = SfInfo()
    handle = SF.sf_open(path.encode(), 0x10, ctypes.byref(info))
    if not handle:
        raise RuntimeError("libsndfile does not open " + path)
    subtype = info.format & 0xFFFF
    chunk = 4096 * info.channels
    kind = "int"
    if subtype in LOSSY:
        kind, buffer, read = "lossy", (ctypes.c_float * chunk)(), SF.sf_readf_float
    elif subtype == SUBTYPE_FLOAT:
        kind, buffer, read = "float", (ctypes.c_float * chunk)(), SF.sf_readf_float
    elif subtype == SUBTYPE_DOUBLE:
        kind, buffer, read = "double", (ctypes.c_double * chunk)(), SF.sf_readf_double
    else:
        buffer, read = (ctypes.c_int * chunk)(), SF.sf_readf_int
    samples = []
    while True:
        got = read(handle, buffer, 4096)
        if got <= 0:
            break
        samples.extend(buffer[:got * info.channels])
    SF.sf_close(handle)
    lossy = kind == "lossy"
    if lossy:
        kind = "int"
        samples = [max(-32768, min(32767, round(v * 32768.0))) << 16
                   for v in samples]
    return info.samplerate, info.channels, kind, samples, lossy


def wav_samples(data):
    """(rate, channels, kind, samples) of one of rpkt's WAV outputs, in the
    terms of reference()."""
    at, fmt = 12, None
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        body = data[at + 8:at + 8 + size]
        if tag == b"fmt ":
            fmt = body
        elif tag == b"data":
            break
        at += 8 + size + (size & 1)
    code, channels, rate = struct.unpack("<HHI", fmt[:8])
    bits = struct.unpack("<H", fmt[14:16])[0]
    if code == 0xFFFE:
        code = struct.unpack("<H", fmt[24:26])[0]
    if code == 3:
        kind, form = ("float", "f") if bits == 32 else ("double", "d")
        return rate, channels, kind, list(
            struct.unpack("<%d%s" % (len(body) * 8 // bits, form), body))
    width = bits // 8
    values = []
    for i in range(0, len(body) - width + 1, width):
        raw = int.from_bytes(body[i:i + width], "little", signed=width > 1)
        values.append((raw - 128 if width == 1 else raw) << (32 - bits))
    return rate, channels, "int", values


def signal(rate, channels, seconds=0.25):
    """24-bit samples: two tones and noise, near full scale at times."""
    seed, values = 1, []
    for i in range(int(rate * seconds)):
        for c in range(channels):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            tone = (6.5e6 * math.sin(i * (2200.0 + 300 * c) / rate) +
                    1.5e6 * math.sin(i * 500.0 / rate))
            values.append(max(-2 ** 23, min(2 ** 23 - 1,
                                             int(tone) + (seed >> 8) % 40001 - 20000)))
    return values


def wav_24(path, rate, channels):
    values = signal(rate, channels)
    data = b"".join(v.to_bytes(3, "little", signed=True) for v in values)
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * 3,
                      channels * 3, 24)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE" +
                b"fmt " + struct.pack("<I", 16) + fmt + b"data" +
                struct.pack("<I", len(data)) + data)


def ffmpeg_args(*args):
    return ["ffmpeg", "-nostdin", "-v", "error", "-y"] + list(args)


# (writer, output name, its options, rate, channels). A writer's options
# name the coding; the input is a 24-bit WAV of the rate and channels.
CASES = [
    ("sndfile-convert", "pcm16.w64", ["-pcm16"], 8000, 1),
    ("sndfile-convert", "pcm24.w64", ["-pcm24"], 192000, 2),
    ("sndfile-convert", "pcmu8.w64", ["-pcmu8"], 22050, 2),
    ("sndfile-convert", "double.w64", ["-float64"], 44100, 1),
    ("sndfile-convert", "pcms8.au", ["-pcms8"], 11025, 1),
    ("sndfile-convert", "pcm32.au", ["-pcm32"], 96000, 2),
    ("sndfile-convert", "float.au", ["-float32"], 48000, 2),
    ("sndfile-convert", "ulaw.au", ["-ulaw"], 8000, 1),
    ("sndfile-convert", "alaw.snd", ["-alaw"], 16000, 2),
    ("sndfile-convert", "pcm16.caf", ["-pcm16"], 44100, 2),
    ("sndfile-convert", "alac16.caf", ["-alac16"], 48000, 2),
    ("sndfile-convert", "alac20.caf", ["-alac20"], 96000, 1),
    ("sndfile-convert", "alac24.caf", ["-alac24"], 44100, 2),
    ("sndfile-convert", "alac32.caf", ["-alac32"], 32000, 1),
    ("sndfile-convert", "pcms8.svx", ["-pcms8"], 4000, 1),
    ("sndfile-convert", "pcm16.iff", ["-pcm16"], 22050, 2),
    ("sndfile-convert", "pcm16.sf", ["-pcm16"], 44100, 2),
    ("sndfile-convert", "float.sf", ["-float32"], 8000, 1),
    ("sndfile-convert", "pcm16.sph", ["-pcm16"], 16000, 1),
    ("sndfile-convert", "pcm24.nist", ["-pcm24"], 48000, 2),
    ("sndfile-convert", "pcmu8.voc", ["-pcmu8"], 4000, 1),
    ("sndfile-convert", "pcm16.voc", ["-pcm16"], 22050, 2),
    ("sndfile-convert", "pcms8.avr", ["-pcms8"], 22050, 1),
    ("sndfile-convert", "pcm16.avr", ["-pcm16"], 44100, 2),
    ("sndfile-convert", "pcm16.paf", ["-pcm16"], 44100, 2),
    ("sndfile-convert", "pcm24.paf", ["-pcm24"], 48000, 1),
    ("sndfile-convert", "alaw.wve", ["-alaw"], 8000, 1),
    ("sndfile-convert", "ima.wav", ["-ima-adpcm"], 22050, 2),
    ("sndfile-convert", "ima4k.wav", ["-ima-adpcm"], 4000, 1),
    ("sndfile-convert", "ms.wav", ["-ms-adpcm"], 44100, 1),
    ("sndfile-convert", "gsm.wav", ["-gsm610"], 8000, 1),
    ("sndfile-convert", "dwvw12.aifc", ["-dwvw12"], 16000, 1),
    ("sndfile-convert", "dwvw16.aifc", ["-dwvw16"], 44100, 1),
    ("sndfile-convert", "dwvw24.aifc", ["-dwvw24"], 48000, 1),
    ("sndfile-convert", "vorbis.ogg", ["-vorbis"], 44100, 2),
    ("sndfile-convert", "opus.opus", ["-opus"], 48000, 1),
    ("sox", "sox.au", ["-b", "16"], 8000, 2),
    ("sox", "sox.voc", ["-b", "16"], 22050, 1),
    ("sox", "sox.8svx", ["-b", "8"], 5000, 1),
    ("sox", "sox.avr", ["-b", "16"], 44100, 2),
    ("sox", "sox.w64", ["-b", "24"], 96000, 2),
    ("ffmpeg", "ffmpeg.w64", ["-c:a", "pcm_s16le"], 48000, 2),
    ("ffmpeg", "ffmpeg.caf", ["-c:a", "pcm_s24be"], 192000, 1),
    ("ffmpeg", "ffmpeg.au", ["-c:a", "pcm_s16be"], 4000, 2),
    ("ffmpeg", "adpcm_ima.wav", ["-c:a", "adpcm_ima_wav"], 16000, 2),
    ("ffmpeg", "adpcm_ms.wav", ["-c:a", "adpcm_ms"], 11025, 1),
    ("ffmpeg", "lame.mp3", ["-c:a", "libmp3lame", "-b:a", "128k"], 44100, 2),
    ("ffmpeg", "libvorbis.ogg", ["-c:a", "libvorbis"], 22050, 1),
    ("ffmpeg", "libopus.opus", ["-c:a", "libopus"], 48000, 2),
]

# ADPCM WAVs, whose decoding sox must give too.
SOX_CHECKED = {"ima.wav", "ima4k.wav", "ms.wav", "adpcm_ima.wav",
               "adpcm_ms.wav"}

# Read from a pipe as from the file, by their first bytes or by "-.EXT".
STREAMED = [("sox.au", "-"), ("pcm16.voc", "-"), ("pcm16.sph", "-"),
            ("pcm16.sf", "-.SF"), ("pcm16.avr", "-.AVR"),
            ("pcm16.paf", "-.PAF"), ("alaw.wve", "-.WVE")]
# Read only by seeking: refused on a pipe before the output exists.
NOT_STREAMED = [("pcm16.w64", "-"), ("pcm16.caf", "-"), ("pcm24.paf", "-.PAF"),
                ("pcmu8.voc", "-"), ("vorbis.ogg", "-"), ("lame.mp3", "-.MP3")]


def other_word_size(binary):
    """True when `binary` is an ELF program of another word size than this
    Python: its libsndfile and codec libraries are another build, whose lossy
    decoders compute their floats otherwise (in x87 registers on i386)."""
    with open(binary, "rb") as f:
        head = f.read(5)
    return head[:4] == b"\x7fELF" and (head[4] == 2) != (ctypes.sizeof(ctypes.c_void_p) == 8)


class Checker:
    def __init__(self, rpkt, work):
        self.rpkt, self.work, self.failures = rpkt, work, []
        # A lossy decoder of another build may round a sample one 16-bit
        # step apart from the reference's.
        self.lossy_steps = 1 if other_word_size(rpkt) else 0

    def path(self, name):
        return os.path.join(self.work, name)

    def fail(self, message):
        self.failures.append(message)

    def rpkt_run(self, args, stdin=None):
        return subprocess.run([self.rpkt] + args, cwd=self.work, input=stdin,
                              capture_output=True)

    def write(self, case):
        tool, name, options, rate, channels = case
        source = self.path("src-%s.wav" % name)
        wav_24(source, rate, channels)
        if tool == "sndfile-convert":
            args = [tool] + options + [source, self.path(name)]
        elif tool == "sox":
            args = ["sox", source] + options + [self.path(name)]
        else:
            args = ffmpeg_args("-i", source, *options, self.path(name))
        subprocess.run(args, check=True, capture_output=True)

    def compare(self, label, got, want):
        steps = self.lossy_steps if len(want) > 4 and want[4] else 0
        if got[:3] != want[:3]:
            self.fail("%s: rate, channels, kind %s, want %s" % (label, got[:3], want[:3]))
        elif steps and len(got[3]) == len(want[3]):
            worst = max((abs(a - b) >> 16 for a, b in zip(got[3], want[3])), default=0)
            if worst > steps:
                self.fail("%s: a sample %d steps from the reference's" % (label, worst))
        elif got[3] != want[3]:
            n = next((i for i, (a, b) in enumerate(zip(got[3], want[3])) if a != b),
                     min(len(got[3]), len(want[3])))
            self.fail("%s: %d samples, want %d; first difference at %d" %
                      (label, len(got[3]), len(want[3]), n))

    def converted(self, case):
        name = case[1]
        out = name + ".out.wav"
        run = self.rpkt_run([name, out])
        if run.returncode != 0:
            self.fail("%s: status %d: %r" % (name, run.returncode, run.stdout[-200:]))
            return
        with open(self.path(out), "rb") as f:
            got = wav_samples(f.read())
        want = reference(self.path(name))
        self.compare(name, got, want)
        if name in SOX_CHECKED:
            raw = subprocess.run(["sox", self.path(name), "-t", "s16", "-"],
                                 check=True, capture_output=True).stdout
            sox = [v << 16 for v in struct.unpack("<%dh" % (len(raw) // 2), raw)]
            self.compare(name + " (sox)", got, got[:3] + (sox,))

    def streams(self):
        for name, standard in STREAMED:
            with open(self.path(name), "rb") as f:
                run = self.rpkt_run([standard, name + ".pipe.wav"], f.read())
            if run.returncode != 0:
                self.fail("%s on a pipe: status %d: %r" % (name, run.returncode, run.stdout[-200:]))
                continue
            with open(self.path(name + ".pipe.wav"), "rb") as f:
                self.compare(name + " on a pipe", wav_samples(f.read()),
                             reference(self.path(name)))
        # Named as the file or in a folder, the input is a regular file:
        # cat makes it a pipe.
        for name, standard in NOT_STREAMED + [("ima.wav", "-")]:
            out = name + ".refused.wav"
            run = subprocess.run("cat %s | %s %s %s" % (name, self.rpkt, standard, out),
                                 shell=True, cwd=self.work, capture_output=True)
            want = WAV_FORMAT if name == "ima.wav" else NOT_FROM_STREAM
            if run.returncode != 1 or not run.stdout.endswith(want) or \
                    os.path.exists(self.path(out)):
                self.fail("%s on a pipe: status %d: %r" % (name, run.returncode, run.stdout[-200:]))

    def tags(self):
        """ffmpeg's tags, in Vorbis comments and in an ADPCM WAV's
        LIST/INFO, reach a FLAC output."""
        source = self.path("src-tags.wav")
        wav_24(source, 44100, 2)
        for name, codec in (("tags.ogg", "libvorbis"), ("tags.wav", "adpcm_ima_wav")):
            subprocess.run(ffmpeg_args("-i", source, "-c:a", codec, "-metadata",
                                       "title=Night Train", "-metadata",
                                       "artist=The Band", "-metadata", "genre=Jazz",
                                       self.path(name)), check=True, capture_output=True)
            run = self.rpkt_run([name, name + ".flac"])
            tags = subprocess.run(["metaflac", "--export-tags-to=-", self.path(name + ".flac")],
                                  capture_output=True).stdout.decode()
            for want in ("TITLE=Night Train", "ARTIST=The Band", "GENRE=Jazz"):
                if run.returncode != 0 or want not in tags.splitlines():
                    self.fail("%s: tag %s not in the FLAC output: %r" % (name, want, tags))

    def failures_end(self):
        with open(self.path("pcm16.w64"), "rb") as f:
            w64 = f.read()
        with open(self.path("sox.au"), "rb") as f:
            au = f.read()
        # A header libsndfile refuses: its GUID, then nothing it reads.
        with open(self.path("bad.w64"), "wb") as f:
            f.write(w64[:16] + bytes(64))
        # Cut inside its samples: the whole frames before the cut convert.
        for name, data in (("cut.au", au), ("cut.w64", w64)):
            with open(self.path(name), "wb") as f:
                f.write(data[:len(data) - 1001])
        # A WAV of a codec that neither rpkt nor libsndfile reads keeps the
        # data-format text.
        fmt = struct.pack("<HHIIHH", 0x1234, 1, 8000, 16000, 2, 16)
        with open(self.path("foreign.wav"), "wb") as f:
            f.write(b"RIFF" + struct.pack("<I", 36 + 8) + b"WAVEfmt " +
                    struct.pack("<I", 16) + fmt + b"data" +
                    struct.pack("<I", 8) + bytes(8))
        for args, want, made in (
                (["foreign.wav", "foreign.P16"], WAV_FORMAT, False),
                (["bad.w64", "bad.wav"], BAD_HEADER, False),
                (["cut.au", "cut.wav"], CUT_SHORT, True),
                (["cut.w64", "cut64.wav"], CUT_SHORT, True),
                (["pcm16.au", "out.w64"], OUTPUT_EXTENSION, False),
                (["pcm16.w64", "out.au"], OUTPUT_EXTENSION, False)):
            if args[0] == "pcm16.au":
                shutil.copy(self.path("sox.au"), self.path("pcm16.au"))
            run = self.rpkt_run(args)
            if run.returncode != 1 or not run.stdout.endswith(want) or \
                    os.path.exists(self.path(args[1])) != made:
                self.fail("%s: status %d: %r" % (args, run.returncode, run.stdout[-200:]))
        for name, out, whole in (("cut.au", "cut.wav", "sox.au"),
                                 ("cut.w64", "cut64.wav", "pcm16.w64")):
            with open(self.path(out), "rb") as f:
                rate, channels, kind, got = wav_samples(f.read())
            want = reference(self.path(whole))[3]
            if not got or len(got) % channels or got != want[:len(got)] or \
                    len(got) < len(want) - 1001:
                self.fail("%s: %d samples of %d, or not the first" %
                          (name, len(got), len(want)))
        # In a locale's language the file, the container and libsndfile's
        # reason follow.
        run = subprocess.run([self.rpkt, "bad.w64", "x.wav"], cwd=self.work,
                             capture_output=True,
                             env=dict(os.environ, LC_ALL="", LANG="en_US.UTF-8"))
        if not run.stdout.startswith(b"reading the input file header failed: bad.w64 (W64: "):
            self.fail("bad.w64 in English: %r" % run.stdout)


def main():
    if len(sys.argv) != 2:
        print("usage: sndfile_tools_test.py RPKT_BINARY")
        return 2
    missing = [t for t in TOOLS if shutil.which(t) is None]
    if missing or SF is None:
        print("sndfile_tools_test: skipped: %s missing" %
              ", ".join(missing or ["libsndfile.so.1"]))
        return SKIP
    # The texts compared are the Shift-JIS bytes of the C locale.
    os.environ["LC_ALL"] = "C"
    with tempfile.TemporaryDirectory() as work:
        checker = Checker(os.path.abspath(sys.argv[1]), work)
        with ThreadPoolExecutor(max_workers=8) as pool:
            list(pool.map(checker.write, CASES))
            list(pool.map(checker.converted, CASES))
        checker.streams()
        checker.tags()
        checker.failures_end()
        for message in checker.failures:
            print("FAIL", message)
        print("sndfile_tools_test: %d files, %d failures" %
              (len(CASES), len(checker.failures)))
        return 1 if checker.failures else 0


if __name__ == "__main__":
    sys.exit(main())
