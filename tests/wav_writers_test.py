#!/usr/bin/env python3
"""WAV files written by other programs, converted by rpkt.

Writes WAV files with ffmpeg, sox, libsndfile's sndfile-convert and
Python's wave module in the layouts they choose (LIST, bext, fact and PEAK
chunks, the extensible "fmt ", RF64, RIFX, a size left open by a pipe, 8-
to 32-bit, float, double, mu-law and A-law samples), decodes each with an
independent reader (ffmpeg, or sox for ffmpeg's own files and for RIFX,
which ffmpeg misreads) to full-precision raw samples, and checks that rpkt,
converting the file to ".P16" (16-bit, same channels and rate), writes
exactly those samples brought to 16 bits: the top 16 bits of an integer
sample (G.711 decodes to 16 bits), a float scaled by 32768, rounded to even
and clipped. The report must name the file's channels and its width: the
bits, or the G.711 law.

Exits 0 when every file converts right, 1 on any mismatch, and 77
(skipped) when no writer or no reader is available.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

from wav_decoding import SKIP, decode, difference, ffmpeg, verdict


def have(tool):
    return shutil.which(tool) is not None


def run(args, cwd, stdout=None):
    subprocess.run(args, cwd=cwd, check=True, stdout=stdout,
                   stderr=subprocess.DEVNULL)


def source(count):
    """Deterministic 32-bit samples over the whole range, low byte 0 so
    that a 24-bit writer keeps them, with the extremes among them."""
    values = [((k * 2654435761) % 2 ** 32 - 2 ** 31) & ~0xFF
              for k in range(count)]
    values[:4] = [-2 ** 31, 2 ** 31 - 256, 0, -256]
    return values


def floats(count):
    """Floats mostly within -1..1, many of them halfway between two
    16-bit steps, and a few beyond full scale."""
    return [((k * 40503) % 150001 - 75000) / 65536.0 for k in range(count)]


def write_raw(path, fmt, values):
    with open(path, "wb") as f:
        f.write(struct.pack("<%d%s" % (len(values), fmt), *values))


S32 = ["-f", "s32le", "-i", "src.s32"]
F32 = ["-f", "f32le", "-i", "src.f32"]


def writers():
    """(label, tool, shell-free commands run in the work folder, reader
    to use); each leaves in.wav. A command given as a pair writes its
    standard output to the named file."""
    ff = [
        ("ffmpeg default, 16-bit stereo", ffmpeg(
            "-ar", "44100", "-ac", "2", *S32, "in.wav")),
        ("ffmpeg -write_bext 1", ffmpeg(
            "-ar", "48000", "-ac", "2", *S32, "-write_bext", "1",
            "-metadata", "originator=rpkt test", "in.wav")),
        ("ffmpeg metadata tags", ffmpeg(
            "-ar", "32000", "-ac", "1", *S32, "-metadata", "title=Take one",
            "-metadata", "artist=Someone", "-metadata", "comment=odd.",
            "in.wav")),
        ("ffmpeg pcm_s24le", ffmpeg(
            "-ar", "44100", "-ac", "2", *S32, "-c:a", "pcm_s24le", "in.wav")),
        ("ffmpeg pcm_s32le", ffmpeg(
            "-ar", "22050", "-ac", "1", *S32, "-c:a", "pcm_s32le", "in.wav")),
        ("ffmpeg pcm_f32le", ffmpeg(
            "-ar", "44100", "-ac", "2", *F32, "-c:a", "pcm_f32le", "in.wav")),
        ("ffmpeg pcm_u8", ffmpeg(
            "-ar", "16000", "-ac", "1", *S32, "-c:a", "pcm_u8", "in.wav")),
        ("ffmpeg -rf64 always", ffmpeg(
            "-ar", "24000", "-ac", "2", *S32, "-c:a", "pcm_s24le",
            "-rf64", "always", "in.wav")),
        ("ffmpeg to a pipe", (ffmpeg(
            "-ar", "48000", "-ac", "2", *S32, "-c:a", "pcm_s24le", "-f", "wav",
            "-"), "in.wav")),
        ("ffmpeg pcm_mulaw", ffmpeg(
            "-ar", "16000", "-ac", "1", *S32, "-c:a", "pcm_mulaw", "in.wav")),
        ("ffmpeg pcm_alaw", ffmpeg(
            "-ar", "22050", "-ac", "2", *S32, "-c:a", "pcm_alaw", "in.wav")),
        ("ffmpeg pcm_f64le", ffmpeg(
            "-ar", "48000", "-ac", "2", *F32, "-c:a", "pcm_f64le", "in.wav")),
    ]
    raw = ["-t", "raw", "-e", "signed-integer", "-b", "32"]
    rawf = ["-t", "raw", "-e", "floating-point", "-b", "32"]
    sx = [
        ("sox 24-bit stereo", ["sox", "-D", *raw, "-c", "2", "-r", "48000",
                               "src.s32", "-b", "24", "in.wav"]),
        ("sox 32-bit float mono", ["sox", "-D", *raw, "-c", "1", "-r",
                                   "16000", "src.s32", "-e", "floating-point",
                                   "-b", "32", "in.wav"]),
        ("sox 8-bit", ["sox", "-D", *raw, "-c", "2", "-r", "22050", "src.s32",
                       "-b", "8", "in.wav"]),
        ("sox -e u-law", ["sox", "-D", *raw, "-c", "1", "-r", "16000",
                          "src.s32", "-e", "u-law", "in.wav"]),
        ("sox -e a-law", ["sox", "-D", *raw, "-c", "2", "-r", "32000",
                          "src.s32", "-e", "a-law", "in.wav"]),
        ("sox -b 64 -e float", ["sox", "-D", *rawf, "-c", "2", "-r", "44100",
                                "src.f32", "-e", "floating-point", "-b", "64",
                                "in.wav"]),
        ("sox -B, RIFX 16-bit", ["sox", "-D", *raw, "-c", "2", "-r", "44100",
                                 "src.s32", "-B", "-b", "16", "in.wav"]),
        ("sox -B, RIFX 24-bit extensible", [
            "sox", "-D", *raw, "-c", "2", "-r", "48000", "src.s32", "-B",
            "-b", "24", "in.wav"]),
        ("sox -B, RIFX double", ["sox", "-D", *rawf, "-c", "1", "-r", "24000",
                                 "src.f32", "-B", "-e", "floating-point",
                                 "-b", "64", "in.wav"]),
        ("sox -B, RIFX mu-law", ["sox", "-D", *raw, "-c", "1", "-r", "16000",
                                 "src.s32", "-B", "-e", "u-law", "in.wav"]),
    ]
    sf = [
        ("sndfile-convert float", ["sndfile-convert", "-float32", "w16.wav",
                                   "in.wav"]),
        ("sndfile-convert 24-bit", ["sndfile-convert", "-pcm24", "w16.wav",
                                    "in.wav"]),
    ]
    cases = []
    cases += [(l, "ffmpeg", [c], "sox" if "rf64" not in l else "ffmpeg")
              for l, c in ff]
    cases += [(l, "sox", [c], "sox" if "RIFX" in l else "ffmpeg")
              for l, c in sx]
    cases += [(l, "sndfile-convert", [c], "ffmpeg") for l, c in sf]
    cases += [("wave 16-bit stereo", "python", [], "ffmpeg"),
              ("wave 8-bit mono", "python", [], "ffmpeg")]
    return cases


def write_with_wave(path, width, channels, rate, values):
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(width)
        w.setframerate(rate)
        if width == 1:
            w.writeframes(bytes((v >> 24) + 128 for v in values))
        else:
            w.writeframes(struct.pack("<%dh" % len(values),
                                      *(v >> 16 for v in values)))


def narrow(value, is_float):
    if not is_float:
        return value >> 16
    if value != value:
        return 0
    scaled = value * 32768.0
    return max(-32768, min(32767, round(scaled)))


def read_fmt(path):
    """The format tag (the extensible form's subformat in its place), the
    bits per sample and the valid bits, from a RIFF or RIFX file."""
    with open(path, "rb") as f:
        head = f.read(4096)
    order = ">" if head[:4] == b"RIFX" else "<"
    at = 12
    while at + 8 <= len(head):
        size = struct.unpack_from(order + "I", head, at + 4)[0]
        if head[at:at + 4] == b"fmt ":
            tag, bits = struct.unpack_from(order + "H12xH", head, at + 8)
            valid = bits
            if tag == 0xFFFE:
                valid, tag = struct.unpack_from(order + "2xH4xH", head,
                                                at + 24)
            return tag, bits, valid or bits
        at += 8 + size + (size & 1)
    raise RuntimeError("no fmt chunk in the first 4 KiB")


def width_word(tag, valid):
    """The report's width line for a WAV input."""
    return {6: b"A-law", 7: b"u-law"}.get(tag, b"%dBit" % valid)


def main(argv):
    if len(argv) != 2:
        print("usage: wav_writers_test.py RPKT_BINARY")
        return 2
    binary = os.path.abspath(argv[1])
    if not have("ffmpeg") and not have("sox"):
        print("SKIP: neither ffmpeg nor sox is available to read the files")
        return SKIP
    failures = checked = 0
    for label, tool, commands, reader in writers():
        if tool != "python" and not have(tool):
            print("note: %s is not available; %s not checked" % (tool, label))
            continue
        if not have(reader):
            reader = "ffmpeg" if have("ffmpeg") else "sox"
        if reader == "sox" and "rf64" in label:
            continue
        with tempfile.TemporaryDirectory() as work:
            try:
                failure = convert_and_compare(binary, label, tool, commands,
                                              reader, work)
            except (subprocess.CalledProcessError, RuntimeError,
                    AssertionError) as error:
                failure = "could not be made or read: %s" % error
        checked += 1
        if failure:
            failures += 1
            print("FAIL %s (read with %s): %s" % (label, reader, failure))
    return verdict(checked, failures, "files from other writers",
                   "converted exactly", "no writer is available")


def convert_and_compare(binary, label, tool, commands, reader, work):
    values = source(6000)
    write_raw(os.path.join(work, "src.s32"), "i", values)
    write_raw(os.path.join(work, "src.f32"), "f", floats(6000))
    write_with_wave(os.path.join(work, "w16.wav"), 2, 2, 44100, values)
    path = os.path.join(work, "in.wav")
    if tool == "python":
        mono8 = "8-bit" in label
        write_with_wave(path, 1 if mono8 else 2, 1 if mono8 else 2,
                        22050 if mono8 else 44100, values)
    for command in commands:
        if isinstance(command, tuple):
            with open(os.path.join(work, command[1]), "wb") as out:
                run(command[0], work, stdout=out)
        else:
            run(command, work)
    if label == "ffmpeg to a pipe":
        with open(path, "rb") as f:
            if f.read(8)[4:] != b"\xff\xff\xff\xff":
                return "ffmpeg left a size in the RIFF header"
    tag, bits, valid = read_fmt(path)
    is_float = tag == 3
    channels, decoded = decode(reader, path, is_float, bits)
    if len(decoded) < 1000:
        return "the reader decoded only %d samples" % len(decoded)
    expected = b"".join(struct.pack("<h", narrow(v, is_float))
                        for v in decoded)

    result = subprocess.run([binary, "in.wav", "OUT.P16"], cwd=work,
                            capture_output=True)
    if result.returncode != 0:
        return "rpkt exited with %d: %r" % (result.returncode,
                                             result.stdout[-80:])
    report = result.stdout.split(b"\n")
    if report[2].strip() != (b"monaural" if channels == 1 else b"stereo"):
        return "input report says %r for %d channels" % (report[2], channels)
    if report[1].strip() != width_word(tag, valid):
        return "input report says %r for tag %d, %d valid bits" % (
            report[1], tag, valid)
    with open(os.path.join(work, "OUT.P16"), "rb") as f:
        return difference(f.read(), expected)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
