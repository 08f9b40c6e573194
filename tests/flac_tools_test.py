#!/usr/bin/env python3
"""FLAC files from other programs read by rpkt, and rpkt's FLAC files read
by other programs.

Readers: FLAC files written by the flac tool (levels 0, 5 and 8; 8, 16 and
24 bits; tags, a picture, padding and a seek table; one written to a pipe,
whose STREAMINFO has no total), by ffmpeg and by sox, are converted by rpkt
to ".P16" (one of them read from standard input) and must equal what an
independent decoder (ffmpeg for the flac tool's files, `flac -d` for the
others) gives, narrowed as rpkt narrows: 16 bits or fewer scaled up by a
shift, wider samples cut to their top 16 bits.
The input report must give the stream's width and channels.

Writers: rpkt's FLAC outputs, from several inputs and options, must pass
`flac -t`, carry the frame count and an MD5 in STREAMINFO, and decode, with
`flac -d` and with ffmpeg, to exactly the samples of the same run to WAV;
with --compression=N their frames are those of `flac -N`.
An output to a FIFO, which cannot seek, must still be a whole stream, with
the total its input's size gives, and so must the output of a run that
fails on a damaged input: it then holds the frames before the damage.

Exits 0 when all is right, 1 on any mismatch, and 77 (skipped) when the
flac tool or ffmpeg is missing.
"""

import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import zlib

from wav_decoding import SKIP, difference, ffmpeg
READ_FAILED = "入力ファイルを読み込めません\n".encode("shift_jis")


def have(tool):
    return shutil.which(tool) is not None


def run(args, cwd, **kwargs):
    return subprocess.run(args, cwd=cwd, check=True, capture_output=True,
                          **kwargs).stdout


def signal(frames, channels):
    """24-bit samples like music (two tones and noise, near full scale at
    times) with the extremes first; interleaved."""
    seed, values = 1, []
    for i in range(frames):
        for c in range(channels):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            tone = (5e6 * math.sin(i * (0.031 + 0.007 * c)) +
                    3e6 * math.sin(i * 0.0047))
            value = int(tone) + (seed >> 8) % 100001 - 50000
            values.append(max(-2 ** 23, min(2 ** 23 - 1, value)))
    values[:4] = [-2 ** 23, 2 ** 23 - 1, -1, 0]
    return values


def raw_bytes(values24, bits):
    """The samples at `bits` (8, 16 or 24), signed, low byte first."""
    shift = 24 - bits
    size = bits // 8
    return b"".join((v >> shift).to_bytes(size, "little", signed=True)
                    for v in values24)


def tiny_png():
    def chunk(tag, body):
        return (struct.pack(">I", len(body)) + tag + body +
                struct.pack(">I", zlib.crc32(tag + body)))
    header = struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"\0\xff\x00\x00")) +
            chunk(b"IEND", b""))


def stream_info(path):
    """(channels, bits, total frames, MD5) from the file's STREAMINFO."""
    with open(path, "rb") as f:
        head = f.read(42)
    if head[:4] != b"fLaC" or head[4] & 0x7F != 0:
        raise RuntimeError("%s does not open with STREAMINFO" % path)
    fields = int.from_bytes(head[18:26], "big")
    return (((fields >> 41) & 7) + 1, ((fields >> 36) & 31) + 1,
            fields & (2 ** 36 - 1), head[26:42])


def flac_decode(path, work):
    """The samples as `flac -d` decodes them, at the file's width."""
    _, bits, _, _ = stream_info(path)
    raw = run(["flac", "-d", "-s", "-c", "--force-raw-format",
               "--endian=little", "--sign=signed", path], work)
    size = (bits + 7) // 8
    return [int.from_bytes(raw[k:k + size], "little", signed=True)
            for k in range(0, len(raw), size)], bits


def ffmpeg_decode(path, work):
    """The samples as ffmpeg decodes them, brought back to the width."""
    _, bits, _, _ = stream_info(path)
    raw = run(ffmpeg("-i", path, "-f", "s32le", "-c:a", "pcm_s32le", "-"),
              work)
    values = struct.unpack("<%di" % (len(raw) // 4), raw)
    return [v >> (32 - bits) for v in values], bits


def sox_decode(path, work):
    """The samples as sox decodes them, brought back to the width."""
    _, bits, _, _ = stream_info(path)
    raw = run(["sox", path, "-t", "s32", "-"], work)
    values = struct.unpack("<%di" % (len(raw) // 4), raw)
    return [v >> (32 - bits) for v in values], bits


def narrowed(value, bits):
    return value << (16 - bits) if bits <= 16 else value >> (bits - 16)


def p16(values, bits):
    return b"".join(struct.pack("<h", narrowed(v, bits)) for v in values)


RAW_IN = ["--force-raw-format", "--endian=little", "--sign=signed"]


def flac_cmd(level, channels, rate, bits, extra=(), out="in.flac"):
    return (["flac", "-s", "-f", level] + RAW_IN +
            ["--channels=%d" % channels, "--bps=%d" % bits,
             "--sample-rate=%d" % rate] + list(extra) +
            ["-o", out, "src%d.raw" % bits])


def ffmpeg_cmd(channels, rate, bits, extra=()):
    width = 32 if bits == 24 else bits
    return ffmpeg("-f", "s%dle" % width, "-ar", str(rate), "-ac",
                  str(channels), "-i", "src%d.raw" % width, "-c:a", "flac",
                  *extra, "in.flac")


def sox_cmd(channels, rate, bits):
    return ["sox", "-D", "-t", "raw", "-e", "signed-integer", "-b", "16",
            "-L", "-c", str(channels), "-r", str(rate), "src16.raw", "-b",
            str(bits), "in.flac"]


def readers():
    """(label, tool, command, channels, reader, rpkt's input name): each
    command leaves in.flac in the work folder, which rpkt reads by its name
    or, as "-", on standard input."""
    tagged = ["-T", "TITLE=Take one", "-T", "ARTIST=Someone",
              "--picture=cover.png", "--padding=8192", "-S", "1s"]
    return [
        ("flac -0, 16-bit stereo", "flac", flac_cmd("-0", 2, 44100, 16), 2,
         "ffmpeg", "in.flac"),
        ("flac -8, 16-bit stereo", "flac", flac_cmd("-8", 2, 44100, 16), 2,
         "ffmpeg", "in.flac"),
        ("flac -0, 24-bit mono", "flac", flac_cmd("-0", 1, 48000, 24), 1,
         "ffmpeg", "in.flac"),
        ("flac -8, 24-bit stereo, tags, picture, padding, seek table",
         "flac", flac_cmd("-8", 2, 48000, 24, tagged), 2, "ffmpeg",
         "in.flac"),
        ("flac -5, 8-bit stereo", "flac", flac_cmd("-5", 2, 22050, 8), 2,
         "ffmpeg", "in.flac"),
        ("flac to a pipe, no seek table", "flac", None, 2, "ffmpeg",
         "in.flac"),
        ("flac -5, on standard input", "flac", flac_cmd("-5", 2, 32000, 16), 2,
         "ffmpeg", "-"),
        ("ffmpeg, 16-bit stereo", "ffmpeg", ffmpeg_cmd(2, 44100, 16), 2,
         "flac", "in.flac"),
        ("ffmpeg, 24-bit mono", "ffmpeg",
         ffmpeg_cmd(1, 32000, 24, ["-sample_fmt", "s32"]), 1, "flac",
         "in.flac"),
        ("sox, 16-bit stereo", "sox", sox_cmd(2, 16000, 16), 2, "flac",
         "in.flac"),
        ("sox, 24-bit stereo", "sox", sox_cmd(2, 24000, 24), 2, "flac",
         "in.flac"),
    ]


def make_sources(work, frames, channels):
    values = signal(frames, channels)
    for bits in (8, 16, 24):
        with open(os.path.join(work, "src%d.raw" % bits), "wb") as f:
            f.write(raw_bytes(values, bits))
    with open(os.path.join(work, "src32.raw"), "wb") as f:
        f.write(b"".join(struct.pack("<i", v << 8) for v in values))
    with open(os.path.join(work, "cover.png"), "wb") as f:
        f.write(tiny_png())


def check_reader(binary, command, channels, reader, name, work):
    make_sources(work, 30000, channels)
    if command is None:
        with open(os.path.join(work, "src16.raw"), "rb") as raw:
            piped = run(["flac", "-s", "-5", "-c", "--no-seektable"] + RAW_IN +
                        ["--channels=2", "--bps=16", "--sample-rate=44100",
                         "-"], work, stdin=raw)
        with open(os.path.join(work, "in.flac"), "wb") as f:
            f.write(piped)
    else:
        run(command, work)
    path = os.path.join(work, "in.flac")
    got_channels, bits, total, _ = stream_info(path)
    if got_channels != channels:
        return "the writer made %d channels" % got_channels
    if command is None and total != 0:
        return "the piped file has a total of %d frames" % total
    decoded, bits = (ffmpeg_decode if reader == "ffmpeg" else flac_decode)(
        path, work)
    if len(decoded) != 30000 * channels:
        return "%s decoded %d samples" % (reader, len(decoded))
    with open(path, "rb") as stdin:
        result = subprocess.run([binary, name, "OUT.P16"], cwd=work,
                                stdin=stdin, capture_output=True)
    if result.returncode != 0:
        return "rpkt exited with %d: %r" % (result.returncode,
                                             result.stdout[-80:])
    lines = result.stdout.split(b"\n")
    want = [b"%dBit" % bits, b"stereo" if channels == 2 else b"monaural"]
    if [lines[1].strip(), lines[2].strip()] != want:
        return "the input report says %r" % lines[1:3]
    with open(os.path.join(work, "OUT.P16"), "rb") as f:
        got = f.read()
    return difference(got, p16(decoded, bits))


def wav_samples(path):
    """The samples of one of rpkt's WAV files, its channels and width."""
    with open(path, "rb") as f:
        data = f.read()
    channels, bits = data[22], data[34]
    body = data[data.index(b"data", 36) + 8:]
    if bits == 8:
        return [b - 128 for b in body], channels, 8
    width = bits // 8
    return ([int.from_bytes(body[k:k + width], "little", signed=True)
             for k in range(0, len(body), width)], channels, bits)


def writers():
    """(label, input name, how it is made, rpkt arguments around it)."""
    return [
        ("16-bit stereo", "IN.P16", "p16", [], []),
        ("8-bit mono at 22.05 kHz", "IN.PC8", "pc8", ["-mf4"], []),
        ("a 24-bit WAV", "IN.WAV", "wav24", [], []),
        ("a 24-bit WAV to 16 bits", "IN.WAV", "wav24", [], ["-b16"]),
        ("a 24-bit WAV to 32 bits", "IN.WAV", "wav24", [], ["-b32"]),
        ("stereo 44.1 kHz to mono 48 kHz", "IN.S44", "s44", [], ["-mf0"]),
        ("FLAC to FLAC", "IN.flac", "flac", [], []),
        ("16-bit stereo, level 0", "IN.P16", "p16", ["--compression=0"], []),
        ("a 24-bit WAV, level 8", "IN.WAV", "wav24", [], ["--compression=8"]),
    ]


def make_input(kind, name, work):
    make_sources(work, 9000, 2)
    def src(bits):
        with open(os.path.join(work, "src%d.raw" % bits), "rb") as f:
            return f.read()
    path = os.path.join(work, name)
    if kind == "flac":
        run(flac_cmd("-5", 2, 44100, 16, out=name), work)
        return
    with open(path, "wb") as f:
        if kind == "p16":
            f.write(src(16))
        elif kind == "pc8":
            f.write(src(8))
        elif kind == "s44":
            raw = src(16)
            f.write(b"".join(raw[k + 1:k + 2] + raw[k:k + 1]
                             for k in range(0, len(raw), 2)))
        else:
            raw = src(24)
            f.write(b"RIFF" + struct.pack("<I", 36 + len(raw)) + b"WAVEfmt " +
                    struct.pack("<IHHIIHH", 16, 1, 2, 44100, 44100 * 6, 6, 24)
                    + b"data" + struct.pack("<I", len(raw)) + raw)


def check_output(path, work, frames):
    """None when `path` is a whole FLAC stream of `frames` frames whose
    decodes by flac and by ffmpeg agree (by sox for 32 bits, which the
    ffmpeg of Debian 12 cannot read); else what is wrong."""
    test = subprocess.run(["flac", "-t", "-s", path], cwd=work,
                          capture_output=True)
    if test.returncode != 0:
        return "flac -t fails: %r" % test.stderr[-200:]
    channels, _, total, md5 = stream_info(path)
    if frames is not None and (total != frames or md5 == bytes(16)):
        return "STREAMINFO has %d frames (want %d) and MD5 %s" % (
            total, frames, md5.hex())
    by_flac, bits = flac_decode(path, work)
    other = sox_decode if bits == 32 else ffmpeg_decode
    by_other, _ = other(path, work)
    if by_flac != by_other:
        return "flac and %s decode it differently" % other.__name__
    return None


def check_writer(binary, kind, name, before, after, work):
    make_input(kind, name, work)
    for out in ("OUT.WAV", "OUT.flac"):
        result = subprocess.run([binary] + before + [name] + after + [out],
                                cwd=work, capture_output=True)
        if result.returncode != 0:
            return "rpkt to %s exited with %d" % (out, result.returncode)
    want, channels, bits = wav_samples(os.path.join(work, "OUT.WAV"))
    failure = check_output(os.path.join(work, "OUT.flac"), work,
                           len(want) // channels)
    if failure:
        return failure
    got, got_bits = flac_decode(os.path.join(work, "OUT.flac"), work)
    if got_bits != bits:
        return "a %d-bit FLAC for a %d-bit WAV" % (got_bits, bits)
    if got != want:
        return "the samples differ from the WAV run's at %d" % next(
            k for k in range(min(len(got), len(want))) if got[k] != want[k])
    return None


def audio_frames(path):
    """The bytes of a FLAC file after its last metadata block."""
    with open(path, "rb") as f:
        data = f.read()
    at, last = 4, False
    while not last:
        last = data[at] & 0x80 != 0
        at += 4 + int.from_bytes(data[at + 1:at + 4], "big")
    return data[at:]


def check_level(binary, level, bits, work):
    """--compression=N encodes as the flac tool's -N does: the same audio
    frames (the metadata blocks differ: the tool adds padding, a seek table
    and a vendor string)."""
    name, kind = ("IN.P16", "p16") if bits == 16 else ("IN.WAV", "wav24")
    make_input(kind, name, work)
    run(flac_cmd("-%d" % level, 2, 44100, bits, out="tool.flac"), work)
    run([binary, "--compression=%d" % level, name, "OUT.flac"], work)
    if (audio_frames(os.path.join(work, "OUT.flac")) !=
            audio_frames(os.path.join(work, "tool.flac"))):
        return "the frames differ from flac -%d's" % level
    return None


def check_fifo(binary, work):
    """An output that cannot seek: a whole stream, written straight through,
    with no MD5 and with the total the input's size gives."""
    make_input("p16", "IN.P16", work)
    fifo = os.path.join(work, "OUT.flac")
    os.mkfifo(fifo)
    got = {}

    def drain():
        with open(fifo, "rb") as f:
            got["bytes"] = f.read()
    reader = threading.Thread(target=drain)
    reader.start()
    result = subprocess.run([binary, "IN.P16", "OUT.flac"], cwd=work,
                            capture_output=True)
    if reader.is_alive():
        # rpkt never opened the FIFO: a writer of our own lets the reader go.
        try:
            os.close(os.open(fifo, os.O_WRONLY | os.O_NONBLOCK))
        except OSError:
            pass
    reader.join()
    if result.returncode != 0:
        return "rpkt exited with %d" % result.returncode
    copy = os.path.join(work, "piped.flac")
    with open(copy, "wb") as f:
        f.write(got.get("bytes", b""))
    failure = check_output(copy, work, None)
    if failure:
        return failure
    _, _, total, md5 = stream_info(copy)
    if total != 9000 or md5 != bytes(16):
        return "a stream with %d frames and MD5 %s" % (total, md5.hex())
    decoded, _ = flac_decode(copy, work)
    with open(os.path.join(work, "IN.P16"), "rb") as f:
        raw = f.read()
    if decoded != list(struct.unpack("<%dh" % (len(raw) // 2), raw)):
        return "the piped stream decodes to other samples"
    return None


def check_damaged_input(binary, work):
    """A run that fails on a damaged input keeps a whole, shorter stream."""
    make_input("flac", "GOOD.flac", work)
    with open(os.path.join(work, "GOOD.flac"), "rb") as f:
        good = bytearray(f.read())
    damaged = bytearray(good)
    damaged[len(good) * 3 // 4] ^= 0x20
    with open(os.path.join(work, "BAD.flac"), "wb") as f:
        f.write(damaged)
    whole = subprocess.run([binary, "GOOD.flac", "WHOLE.flac"], cwd=work,
                           capture_output=True)
    result = subprocess.run([binary, "BAD.flac", "CUT.flac"], cwd=work,
                            capture_output=True)
    if whole.returncode != 0:
        return "rpkt failed on the good file"
    if result.returncode != 1 or not result.stdout.endswith(READ_FAILED):
        return "rpkt ended with %d: %r" % (result.returncode,
                                            result.stdout[-60:])
    cut = os.path.join(work, "CUT.flac")
    channels, _, total, _ = stream_info(cut)
    failure = check_output(cut, work, None)
    if failure:
        return failure
    kept, _ = flac_decode(cut, work)
    full, _ = flac_decode(os.path.join(work, "WHOLE.flac"), work)
    if not 0 < len(kept) < len(full) or full[:len(kept)] != kept:
        return "%d samples kept of %d, not a prefix" % (len(kept), len(full))
    if total * channels != len(kept):
        return "STREAMINFO says %d frames for %d samples" % (total, len(kept))
    return None


def main(argv):
    if len(argv) != 2:
        print("usage: flac_tools_test.py RPKT_BINARY")
        return 2
    binary = os.path.abspath(argv[1])
    # The texts compared are the Shift-JIS bytes of the C locale.
    os.environ["LC_ALL"] = "C"
    if not have("flac") or not have("ffmpeg"):
        print("SKIP: the flac tool and ffmpeg are both needed")
        return SKIP
    checks = []
    for label, tool, command, channels, reader, name in readers():
        if not have(tool):
            print("note: %s is not available; %s not checked" % (tool, label))
            continue
        checks.append(("read: " + label, lambda w, c=command, n=channels,
                       r=reader, i=name: check_reader(binary, c, n, r, i, w)))
    for label, name, kind, before, after in writers():
        checks.append(("write: " + label, lambda w, k=kind, n=name, b=before,
                       a=after: check_writer(binary, k, n, b, a, w)))
    for level, bits in ((0, 16), (5, 16), (8, 24)):
        checks.append(("write: --compression=%d, %d-bit" % (level, bits),
                       lambda w, n=level, b=bits: check_level(binary, n, b, w)))
    checks.append(("write: to a FIFO", lambda w: check_fifo(binary, w)))
    checks.append(("write: from a damaged input",
                   lambda w: check_damaged_input(binary, w)))
    failures = 0
    for label, check in checks:
        with tempfile.TemporaryDirectory() as work:
            try:
                failure = check(work)
            except (subprocess.CalledProcessError, RuntimeError,
                    OSError) as error:
                failure = "could not be made or read: %s" % error
        if failure:
            failures += 1
            print("FAIL %s: %s" % (label, failure))
    if failures:
        print("%d of %d FLAC checks failed" % (failures, len(checks)))
        return 1
    print("all %d FLAC checks passed" % len(checks))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
