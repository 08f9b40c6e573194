#!/usr/bin/env python3
"""AIFF and AIFF-C files from other programs read by rpkt, and rpkt's AIFF
files read by other programs.

Readers: files written by sox, ffmpeg and sndfile-convert (libsndfile) in
every encoding rpkt reads (big-endian PCM of 8, 16, 24 and 32 bits,
"sowt", "fl32", "fl64"; from ffmpeg "ulaw" and "alaw", and, tagged so,
"twos", "in24", "in32", "ULAW" and "ALAW"; from libsndfile "FL32", "FL64"
and unsigned 8-bit "raw "), mono and stereo, are converted by rpkt to
".P16" (one from standard input) and must equal what another program than
the writer decodes at full precision, brought to 16 bits as a WAV input's
samples are: the top 16 bits of an integer, a float scaled by 32768,
rounded to even and clipped, G.711 as decoded.

Writers: rpkt's AIFF outputs (float, 24-bit and, by 'b', 32-bit and
16-bit; 8-bit mono of an odd length; to a FIFO with the length known, and
with it unknown from a pipe) must decode with sox and with ffmpeg, at full
precision, to exactly the samples of the WAV that the same run writes.

Exits 0 when all is right, 1 on any mismatch, and 77 (skipped) when sox,
ffmpeg or sndfile-convert is missing.
"""

import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

from wav_decoding import SKIP, decode, difference, ffmpeg, verdict


def run(args, cwd, **kwargs):
    return subprocess.run(args, cwd=cwd, check=True, capture_output=True,
                          **kwargs).stdout


def make_source(work):
    """A stereo 32-bit float WAV of two tones and a few extremes, at
    44.1 kHz, that every writer below starts from."""
    frames = 5000
    values = []
    for i in range(frames):
        for c in range(2):
            values.append(0.9 * math.sin(i * (0.031 + 0.011 * c)) +
                          0.05 * math.sin(i * 0.7))
    values[:4] = [1.0, -1.0, 0.5, -0.00001]
    raw = struct.pack("<%df" % len(values), *values)
    with open(os.path.join(work, "src.f32"), "wb") as f:
        f.write(raw)
    run(["sox", "-D", "-t", "raw", "-e", "floating-point", "-b", "32", "-L",
         "-c", "2", "-r", "44100", "src.f32", "src.wav"], work)


# (label, writer, arguments after the input, compression, bits)
WRITERS = [
    ("sox 16-bit", "sox", ["-b", "16"], None, 16),
    ("sox 8-bit mono", "sox", ["-b", "8", "-c", "1"], None, 8),
    ("sox 24-bit", "sox", ["-b", "24"], None, 24),
    ("sox 32-bit", "sox", ["-b", "32"], None, 32),
    ("sox fl32", "sox", ["-e", "floating-point", "-b", "32"], "fl32", 32),
    ("sox fl64", "sox", ["-e", "floating-point", "-b", "64"], "fl64", 64),
    ("ffmpeg 16-bit", "ffmpeg", ["pcm_s16be"], None, 16),
    ("ffmpeg sowt", "ffmpeg", ["pcm_s16le"], "sowt", 16),
    ("ffmpeg 24-bit mono", "ffmpeg", ["pcm_s24be", "-ac", "1"], None, 24),
    ("ffmpeg 32-bit", "ffmpeg", ["pcm_s32be"], None, 32),
    ("ffmpeg 8-bit", "ffmpeg", ["pcm_s8"], None, 8),
    ("ffmpeg fl32", "ffmpeg", ["pcm_f32be"], "fl32", 32),
    ("ffmpeg fl64", "ffmpeg", ["pcm_f64be"], "fl64", 64),
    ("ffmpeg ulaw", "ffmpeg", ["pcm_mulaw"], "ulaw", 8),
    ("ffmpeg alaw", "ffmpeg", ["pcm_alaw"], "alaw", 8),
    ("ffmpeg twos", "ffmpeg", ["pcm_s16be", "-tag:a", "twos"], "twos", 16),
    ("ffmpeg in24", "ffmpeg", ["pcm_s24be", "-tag:a", "in24"], "in24", 24),
    ("ffmpeg in32 mono", "ffmpeg", ["pcm_s32be", "-tag:a", "in32", "-ac",
                                    "1"], "in32", 32),
    ("ffmpeg ULAW", "ffmpeg", ["pcm_mulaw", "-tag:a", "ULAW"], "ULAW", 8),
    ("ffmpeg ALAW", "ffmpeg", ["pcm_alaw", "-tag:a", "ALAW"], "ALAW", 8),
    ("libsndfile raw, unsigned 8-bit", "sndfile-convert", ["-pcmu8"], "raw ",
     8),
    ("libsndfile FL32", "sndfile-convert", ["-float32"], "FL32", 32),
    ("libsndfile FL64", "sndfile-convert", ["-float64"], "FL64", 64),
]

FLOATS = ("fl32", "fl64", "FL32", "FL64")
LAWS = {"ulaw": b"u-law", "ULAW": b"u-law", "alaw": b"A-law",
        "ALAW": b"A-law"}


def write(tool, args, work):
    if tool == "sox":
        name = "in.aifc" if "-e" in args else "in.aiff"
        run(["sox", "-D", "src.wav"] + args + [name], work)
    elif tool == "sndfile-convert":
        name = "in.aif"
        run(["sndfile-convert"] + args + ["src.wav", name], work)
    else:
        name = "in.aiff"
        run(ffmpeg("-i", "src.wav", "-c:a", *args, name), work)
    return name


def comm_of(path):
    """The AIFF-C compression type (None for a plain AIFF file) and the
    channels, as COMM gives them."""
    with open(path, "rb") as f:
        head = f.read(4096)
    at = 12
    while at + 8 <= len(head):
        size = struct.unpack_from(">I", head, at + 4)[0]
        if head[at:at + 4] == b"COMM":
            kind = (head[at + 26:at + 30].decode("latin-1")
                    if head[8:12] == b"AIFC" else None)
            return kind, struct.unpack_from(">H", head, at + 8)[0]
        at += 8 + size + (size & 1)
    raise RuntimeError("no COMM chunk in the first 4 KiB")


def narrow(value, is_float):
    if not is_float:
        return value >> 16
    if value != value:
        return 0
    return max(-32768, min(32767, round(value * 32768.0)))


def reader_of(tool, kind):
    """A reader of the file other than its writer: sox reads no G.711,
    "raw ", "in24" or "in32" AIFF-C, libsndfile reads them all."""
    if tool != "ffmpeg":
        return "ffmpeg"
    if kind in (None, "sowt", "twos", "fl32", "fl64"):
        return "sox"
    return "sndfile-convert"


def check_reader(binary, tool, args, kind, bits, work, from_stdin):
    name = write(tool, args, work)
    path = os.path.join(work, name)
    found, comm_channels = comm_of(path)
    expected_kind = kind if kind != "sowt" or found else None
    if found not in (expected_kind, "NONE" if kind is None else kind):
        return "the writer chose compression %r" % found
    reader = reader_of(tool, kind)
    is_float = kind in FLOATS
    channels, decoded = decode(reader, path, is_float, bits)
    if channels is None:  # libsndfile's command does not say
        channels = comm_channels
    expected = b"".join(struct.pack("<h", narrow(v, is_float))
                        for v in decoded)
    if from_stdin:
        with open(path, "rb") as f:
            result = subprocess.run([binary, "-", "OUT.P16"], cwd=work,
                                    stdin=f, capture_output=True)
    else:
        result = subprocess.run([binary, name, "OUT.P16"], cwd=work,
                                capture_output=True)
    if result.returncode != 0:
        return "rpkt exited with %d: %r" % (result.returncode,
                                             result.stdout[-80:])
    report = result.stdout.split(b"\n")
    word = LAWS.get(kind, b"%dBit" % bits)
    if report[1].strip() != word:
        return "input report says %r" % report[1]
    if report[2].strip() != (b"monaural" if channels == 1 else b"stereo"):
        return "input report says %r for %d channels" % (report[2], channels)
    with open(os.path.join(work, "OUT.P16"), "rb") as f:
        return difference(f.read(), expected)


def each_case(cases):
    """Runs each (label, check) as check(work) in a fresh folder that holds
    the source; returns the cases checked and failed."""
    failures = 0
    for label, case in cases:
        with tempfile.TemporaryDirectory() as work:
            make_source(work)
            try:
                failure = case(work)
            except (subprocess.CalledProcessError, RuntimeError) as error:
                failure = "could not be made or read: %s" % error
        if failure:
            failures += 1
            print("FAIL %s: %s" % (label, failure))
    return len(cases), failures


def reader_cases(binary):
    return [(label, lambda work, tool=tool, args=args, kind=kind, bits=bits,
             index=index: check_reader(binary, tool, args, kind, bits, work,
                                       from_stdin=index == 1))
            for index, (label, tool, args, kind, bits) in enumerate(WRITERS)]


def decoded(reader, path):
    """The samples as doubles, which hold every integer and float sample
    of these files exactly."""
    if reader == "sox":
        return run(["sox", "-D", path, "-t", "raw", "-e", "floating-point",
                    "-b", "64", "-L", "-"], None)
    return run(ffmpeg("-i", path, "-f", "f64le", "-c:a", "pcm_f64le", "-"),
               None)


# (label, rpkt's arguments, how the output is taken)
OUTPUTS = [
    ("float stereo, AIFF-C fl32", ["src.wav", "OUT.aif"], "file"),
    ("24-bit stereo", ["src24.wav", "OUT.aif"], "file"),
    ("32-bit mono from 24 bits, -b32",
     ["src24.wav", "-m", "-b32", "OUT.aif"], "file"),
    ("8-bit mono, odd length", ["-m", "odd.PC8", "OUT.aiff"], "file"),
    ("to a FIFO, length known", ["src.wav", "-b16", "fifo.aif"], "fifo"),
    ("from a pipe to a FIFO, length unknown", ["-", "fifo.aif"], "pipe"),
]


def make_output(binary, args, how, work):
    """The output file, or what was read from its FIFO; a "pipe" run reads
    the WAV from a pipe, so that its length is not known before its end."""
    if how == "file":
        run([binary] + args, work)
        return os.path.join(work, args[-1])
    path = os.path.join(work, "taken.aif")
    fifo = os.path.join(work, args[-1])
    os.mkfifo(fifo)
    wav = run(["sox", "-D", "src.wav", "-b", "16", "-t", "wav", "-"], work)
    with open(path, "wb") as out:
        reader = subprocess.Popen(["cat", fifo], stdout=out)
        rpkt = subprocess.Popen([binary] + args, cwd=work,
                                stdin=subprocess.PIPE,
                                stdout=subprocess.DEVNULL)
        rpkt.communicate(wav if how == "pipe" else b"")
        if rpkt.returncode != 0:
            open(fifo, "wb").close()  # lets the reader end
        reader.wait()
        if rpkt.returncode != 0:
            raise RuntimeError("rpkt exited with %d" % rpkt.returncode)
    return path


def check_writer(binary, args, how, work):
    """rpkt's AIFF must decode as the WAV that the same run writes."""
    with open(os.path.join(work, "odd.PC8"), "wb") as f:
        f.write(bytes((k * 37) & 0xFF for k in range(4001)))
    run(["sox", "-D", "src.wav", "-b", "24", "src24.wav"], work)
    run(["sox", "-D", "src.wav", "-b", "16", "src16.wav"], work)
    path = make_output(binary, args, how, work)
    same = [a if a != "-" else "src16.wav" for a in args[:-1]]
    run([binary] + same + ["SAME.WAV"], work)
    for reader in ("sox", "ffmpeg"):
        failure = difference(decoded(reader, path),
                             decoded(reader, os.path.join(work, "SAME.WAV")))
        if failure:
            return "%s reads: %s" % (reader, failure)
    return None


def writer_cases(binary):
    return [("rpkt's AIFF, " + label,
             lambda work, args=args, how=how: check_writer(binary, args, how,
                                                           work))
            for label, args, how in OUTPUTS]


def main(argv):
    if len(argv) != 2:
        print("usage: aiff_tools_test.py RPKT_BINARY")
        return 2
    missing = [t for t in ("sox", "ffmpeg", "sndfile-convert")
               if shutil.which(t) is None]
    if missing:
        print("SKIP: %s not available" % " and ".join(missing))
        return SKIP
    binary = os.path.abspath(argv[1])
    checked, failures = each_case(reader_cases(binary) + writer_cases(binary))
    return verdict(checked, failures, "AIFF files", "converted exactly", "")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
