"""What the WAV tests share: decoding a file with an independent reader at
full precision, and comparing rpkt's output bytes with what that gives.

Readers: "ffmpeg", "sox" and "sndfile-convert" (libsndfile), each run as a
command. Samples come as 32-bit integers, 32-bit floats, or doubles for a
64-bit float file.
"""

import os
import struct
import subprocess

SKIP = 77


def ffmpeg(*args):
    return ["ffmpeg", "-nostdin", "-v", "error", "-y"] + list(args)


def channels_of(reader, path):
    """The file's channels as the reader sees them; None for libsndfile,
    whose command does not say."""
    if reader == "sox":
        return int(subprocess.run(["sox", "--i", "-c", path],
                                  capture_output=True, text=True,
                                  check=True).stdout)
    if reader == "ffmpeg":
        return int(subprocess.run(
            ["ffprobe", "-v", "error", "-show_entries", "stream=channels",
             "-of", "csv=p=0", path], capture_output=True, text=True,
            check=True).stdout.strip())
    return None


def raw_samples(reader, path, kind, width):
    """The file's samples as raw little-endian bytes of `width` bits."""
    if reader == "sox":
        encoding = "floating-point" if kind == "float" else "signed-integer"
        return subprocess.run(["sox", "-D", "-V1", path, "-t", "raw", "-e",
                               encoding, "-b", str(width), "-L", "-"],
                              capture_output=True, check=True).stdout
    if reader == "ffmpeg":
        codec = ("f%dle" if kind == "float" else "s%dle") % width
        return subprocess.run(ffmpeg("-i", path, "-f", codec, "-c:a",
                                     "pcm_" + codec, "-"),
                              capture_output=True, check=True).stdout
    out = path + ".raw"
    encoding = ("-float%d" if kind == "float" else "-pcm%d") % width
    subprocess.run(["sndfile-convert", "-endian=little", encoding, path, out],
                   capture_output=True, check=True)
    with open(out, "rb") as f:
        raw = f.read()
    os.remove(out)
    return raw


def decode(reader, path, is_float=False, bits=32):
    """The file's channels and its samples at full precision: integers, or
    floats (doubles for a 64-bit float file)."""
    width = 64 if is_float and bits == 64 else 32
    raw = raw_samples(reader, path, "float" if is_float else "int", width)
    kind = ("d" if width == 64 else "f") if is_float else "i"
    values = struct.unpack("<%d%s" % (len(raw) // (width // 8), kind), raw)
    return channels_of(reader, path), values


def difference(got, expected):
    """None when the bytes match, else where they first differ."""
    if got == expected:
        return None
    at = next((k for k in range(min(len(got), len(expected)))
               if got[k] != expected[k]), min(len(got), len(expected)))
    return "%d bytes, expected %d; first difference at byte %d" % (
        len(got), len(expected), at)


def verdict(checked, failures, files, done, missing):
    """The exit status, with its line: 77 (skipped) when nothing could be
    checked, 1 on any failure, else 0. `files` names what was checked,
    `done` what they all did."""
    if checked == 0:
        print("SKIP: " + missing)
        return SKIP
    if failures:
        print("%d of %d %s converted wrongly" % (failures, checked, files))
        return 1
    print("all %d %s %s" % (checked, files, done))
    return 0
