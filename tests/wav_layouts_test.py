#!/usr/bin/env python3
"""WAV layouts laid out here byte by byte, converted by rpkt and compared
with what independent readers decode at full precision.

- Containers: 12 bits in 2 bytes and 20 in 3, read by ffmpeg (sox refuses
  them); 24 valid bits in a 4-byte extensible container, read by
  libsndfile's sndfile-convert (ffmpeg misreads it, sox refuses it).
- Every mu-law and A-law byte, read by ffmpeg and by sox.
- A pad byte left out after an odd chunk: the same file with its pad byte,
  read by ffmpeg, gives the samples (ffmpeg and sox refuse the file
  without it).
- A file with an odd chunk and a 300 KB one before "data", read from a
  named pipe, where rpkt reads over the chunks instead of seeking, and as
  standard input redirected from the file, where it seeks past the bytes
  it read to tell the format.
- A 24-bit stereo file with 8-byte frames: refused with status 1 and the
  format message, and no output file.

rpkt converts each to ".P16" (16-bit, same channels and rate), which must
hold the top 16 bits of every decoded sample; its report must show the
valid bits or the law. A case whose reader is missing is named and left
out; exits 77 (skipped) when no case could be checked, 1 on any mismatch.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading

from wav_decoding import decode, difference, verdict

GUID_TAIL = bytes.fromhex("000010008000 00aa00389b71".replace(" ", ""))
FORMAT_MESSAGE = "WAVのデータ形式が対応外です\n".encode("shift_jis")


def chunk(tag, body, pad=True):
    odd = len(body) % 2 == 1
    return tag + struct.pack("<I", len(body)) + body + (
        b"\0" if odd and pad else b"")


def fmt(tag, channels, hz, bits, align, extra=b""):
    return chunk(b"fmt ", struct.pack("<HHIIHH", tag, channels, hz,
                                      hz * align, align, bits) + extra)


def extensible(subformat, channels, hz, bits, valid, align):
    extra = struct.pack("<HHI", 22, valid, 3) + struct.pack(
        "<I", subformat) + GUID_TAIL
    return fmt(0xFFFE, channels, hz, bits, align, extra)


def riff(chunks):
    return b"RIFF" + struct.pack("<I", len(chunks) + 4) + b"WAVE" + chunks


def source(count):
    """Deterministic 32-bit words over the whole range."""
    return [(k * 2654435761 + 12345) % 2 ** 32 for k in range(count)]


def le_bytes(words, size, keep_bits):
    """The top `keep_bits` of each word, in `size` bytes low byte first:
    a sample in the top bits of its container, the rest zero."""
    out = bytearray()
    for w in words:
        top = (w >> (32 - keep_bits)) << (8 * size - keep_bits)
        out += top.to_bytes(size, "little")
    return bytes(out)


def pcm16(words):
    return le_bytes(words, 2, 16)


def cases():
    """(label, file bytes, reader, width line, how rpkt reads it: "file",
    "pipe" or "refused")."""
    words = source(2400)
    junk = chunk(b"JUNK", b"odd", pad=False)  # 3 bytes, no pad byte
    padded = chunk(b"JUNK", b"odd")
    g711 = bytes(range(256)) * 4
    big = chunk(b"JUNK", b"\x5a" * 300001)
    return [
        ("12 bits in 2 bytes", riff(fmt(1, 2, 44100, 12, 4) + chunk(
            b"data", le_bytes(words, 2, 12))), "ffmpeg", b"12Bit", "file"),
        ("20 bits in 3 bytes", riff(fmt(1, 1, 48000, 20, 3) + chunk(
            b"data", le_bytes(words, 3, 20))), "ffmpeg", b"20Bit", "file"),
        ("24 valid bits in 4 bytes, extensible", riff(
            extensible(1, 2, 32000, 32, 24, 8) +
            chunk(b"data", le_bytes(words, 4, 24))), "sndfile-convert",
         b"24Bit", "file"),
        ("every mu-law byte", riff(fmt(7, 1, 16000, 8, 1) + chunk(
            b"data", g711)), "ffmpeg", b"u-law", "file"),
        ("every mu-law byte", riff(fmt(7, 1, 16000, 8, 1) + chunk(
            b"data", g711)), "sox", b"u-law", "file"),
        ("every A-law byte, extensible", riff(
            extensible(6, 2, 22050, 8, 8, 2) + chunk(b"data", g711)),
         "ffmpeg", b"A-law", "file"),
        ("every A-law byte", riff(fmt(6, 2, 22050, 8, 2) + chunk(
            b"data", g711)), "sox", b"A-law", "file"),
        ("no pad byte after an odd chunk", (
            riff(fmt(1, 2, 44100, 16, 4) + junk + chunk(b"data", pcm16(words))),
            riff(fmt(1, 2, 44100, 16, 4) + padded +
                 chunk(b"data", pcm16(words)))), "ffmpeg", b"16Bit", "file"),
        ("read from a named pipe", riff(
            padded + big + fmt(1, 2, 24000, 16, 4) +
            chunk(b"data", pcm16(words))), "ffmpeg", b"16Bit", "pipe"),
        ("read as standard input from a file", riff(
            padded + big + fmt(1, 2, 24000, 16, 4) +
            chunk(b"data", pcm16(words))), "ffmpeg", b"16Bit", "stdin"),
        ("24-bit stereo in 8-byte frames", riff(
            fmt(1, 2, 44100, 24, 8) + chunk(b"data", le_bytes(words, 4, 32))),
         None, None, "refused"),
    ]


def run_through_pipe(binary, work, data):
    """rpkt reading IN.WAV from a named pipe that this process fills."""
    os.mkfifo(os.path.join(work, "IN.WAV"))

    def feed():
        with open(os.path.join(work, "IN.WAV"), "wb") as pipe:
            pipe.write(data)

    writer = threading.Thread(target=feed, daemon=True)
    writer.start()
    result = subprocess.run([binary, "IN.WAV", "OUT.P16"], cwd=work,
                            capture_output=True, timeout=60)
    writer.join(timeout=5)
    return result


def check(binary, label, data, reader, width, how, work):
    """None when rpkt converts as the reader decodes, else what differs."""
    rpkt_data, reader_data = data if isinstance(data, tuple) else (data, data)
    with open(os.path.join(work, "READ.wav"), "wb") as f:
        f.write(reader_data)
    if how == "pipe":
        result = run_through_pipe(binary, work, rpkt_data)
    else:
        with open(os.path.join(work, "IN.WAV"), "wb") as f:
            f.write(rpkt_data)
        with open(os.path.join(work, "IN.WAV"), "rb") as f:
            name = "-" if how == "stdin" else "IN.WAV"
            result = subprocess.run([binary, name, "OUT.P16"], cwd=work,
                                    stdin=f, capture_output=True)
    made = os.path.exists(os.path.join(work, "OUT.P16"))
    if how == "refused":
        if result.returncode != 1 or result.stdout != FORMAT_MESSAGE or made:
            return "status %d, %r, output %s" % (
                result.returncode, result.stdout, "made" if made else "none")
        return None
    if result.returncode != 0:
        return "rpkt exited with %d: %r" % (result.returncode,
                                             result.stdout[-80:])
    report = result.stdout.split(b"\n")
    channels, decoded = decode(reader, os.path.join(work, "READ.wav"))
    if report[1].strip() != width:
        return "the report says %r, expected %r" % (report[1], width)
    if channels and report[2].strip() != (b"monaural" if channels == 1
                                          else b"stereo"):
        return "the report says %r for %d channels" % (report[2], channels)
    if len(decoded) < 1000:
        return "the reader decoded only %d samples" % len(decoded)
    expected = b"".join(struct.pack("<h", v >> 16) for v in decoded)
    with open(os.path.join(work, "OUT.P16"), "rb") as f:
        return difference(f.read(), expected)


def main(argv):
    if len(argv) != 2:
        print("usage: wav_layouts_test.py RPKT_BINARY")
        return 2
    binary = os.path.abspath(argv[1])
    # The texts compared are the Shift-JIS bytes of the C locale.
    os.environ["LC_ALL"] = "C"
    failures = checked = 0
    for label, data, reader, width, how in cases():
        if reader is not None and shutil.which(reader) is None:
            print("note: %s is not available; %s not checked" % (reader, label))
            continue
        with tempfile.TemporaryDirectory() as work:
            try:
                failure = check(binary, label, data, reader, width, how, work)
            except (subprocess.CalledProcessError,
                    subprocess.TimeoutExpired) as error:
                failure = "could not be run or read: %s" % error
        checked += 1
        if failure:
            failures += 1
            print("FAIL %s (%s): %s" % (label, reader or "rpkt", failure))
    return verdict(checked, failures, "hand-laid WAV layouts",
                   "converted as the readers decode them",
                   "none of ffmpeg, sox and sndfile-convert is available")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
