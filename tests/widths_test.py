#!/usr/bin/env python3
"""Widths kept: 24-bit, 32-bit and float files through every container pair,
the engine's steps at those widths, and the width option 'b'.

Containers: 24- and 32-bit integer and float WAV files and 24- and 32-bit
FLAC files written by sox, ffmpeg and flac are converted by rpkt to WAV and
to FLAC. Decoded at full precision by an independent tool (ffmpeg; flac
and sox for 32-bit FLAC, which Debian 12's ffmpeg cannot read), the
output's samples must equal the input's, at the same width and rate, and
the report must show that width. A float input becomes a float WAV of the
same size and, in FLAC, 24-bit integers rounded to nearest, ties to even,
and clipped.

Steps: 24- and 32-bit WAV files laid out here go through the mix to mono,
the volume and both rate directions, and must equal a plain model of each
step at the run's width (the mix truncated toward zero, the volume's
product wrapping at the width, midpoints and dropped frames counted by the
accumulator in Hz); a float file's mix and volume are computed in double.

Width option: 'b' narrows (top bits) and widens (shifted up) a WAV or FLAC
output, does nothing on the input side or to a headerless output, and
other digits set nothing.

Exits 0 when all is right, 1 on any mismatch, 77 (skipped) when sox,
ffmpeg or flac is missing.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

SKIP = 77
OUTPUT_TITLE = "出力ＰＣＭ".encode("shift_jis")


def run(command, work, **kwargs):
    return subprocess.run(command, cwd=work, check=True, capture_output=True,
                          **kwargs).stdout


def rpkt(binary, args, work):
    # Forced: each source's output replaces the last one's, of its kind.
    result = subprocess.run([binary, "--force"] + args, cwd=work,
                            capture_output=True)
    if result.returncode != 0:
        raise RuntimeError("rpkt %s: status %d, %r" % (
            " ".join(args), result.returncode, result.stdout[-80:]))
    return result.stdout


def output_width(report):
    """The width line of the output block of rpkt's report."""
    block = report[report.index(OUTPUT_TITLE):]
    return block.split(b"\n")[1].strip().decode()


def probe(path, work):
    """(codec name, bits of a sample, rate) as ffprobe sees the file."""
    out = run(["ffprobe", "-v", "error", "-show_entries",
               "stream=codec_name,bits_per_sample,bits_per_raw_sample,"
               "sample_rate", "-of", "default=nw=1", path], work).decode()
    fields = dict(line.split("=", 1) for line in out.split())
    bits = fields.get("bits_per_raw_sample", "N/A")
    if bits in ("N/A", "0"):
        bits = fields["bits_per_sample"]
    return fields["codec_name"], int(bits), int(fields["sample_rate"])


def flac_bits(path):
    with open(path, "rb") as f:
        head = f.read(26)
    return ((int.from_bytes(head[18:26], "big") >> 36) & 31) + 1


def ints(path, work):
    """Integer samples, left-aligned in 32 bits, by ffmpeg; a 32-bit FLAC by
    `flac -d`, checked against sox."""
    if path.endswith(".flac") and flac_bits(os.path.join(work, path)) == 32:
        raw = run(["flac", "-d", "-s", "-c", "--force-raw-format",
                   "--endian=little", "--sign=signed", path], work)
        if raw != run(["sox", path, "-t", "s32", "-"], work):
            raise RuntimeError("flac and sox decode %s differently" % path)
    else:
        raw = run(["ffmpeg", "-v", "error", "-i", path, "-f", "s32le",
                   "-c:a", "pcm_s32le", "-"], work)
    return list(struct.unpack("<%di" % (len(raw) // 4), raw))


def doubles(path, work):
    raw = run(["ffmpeg", "-v", "error", "-i", path, "-f", "f64le", "-c:a",
               "pcm_f64le", "-"], work)
    return list(struct.unpack("<%dd" % (len(raw) // 8), raw))


def to_24(x):
    """A float as a 24-bit sample, left-aligned: rounded (Python's round
    is to nearest, ties to even) and clipped."""
    v = round(x * 8388608.0)
    return max(-8388608, min(8388607, v)) << 8


def sources(work):
    """(label, file, kind, bits, rate) written by the other tools."""
    made = []

    def sox(name, *options):
        run(["sox", "-D", "-n", "-r", "96000", "-c", "2"] + list(options) +
            [name, "synth", "0.3", "sine", "440", "sine", "659", "vol",
             "0.9"], work)

    def ffmpeg(name, rate, *options):
        run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
             "sine=f=997:d=0.3:sample_rate=%d" % rate, "-af", "volume=7",
             "-ac", "2"] + list(options) + [name], work)

    sox("sox24.wav", "-b", "24")
    sox("sox32.wav", "-b", "32", "-e", "signed")
    sox("soxf.wav", "-b", "32", "-e", "float")
    sox("sox24.flac", "-b", "24")
    made += [("sox 24-bit WAV", "sox24.wav", "int", 24, 96000),
             ("sox 32-bit WAV", "sox32.wav", "int", 32, 96000),
             ("sox float WAV", "soxf.wav", "float", 32, 96000),
             ("sox 24-bit FLAC", "sox24.flac", "int", 24, 96000)]
    ffmpeg("ff24.wav", 88200, "-c:a", "pcm_s24le")
    ffmpeg("ff32.wav", 44100, "-c:a", "pcm_s32le")
    ffmpeg("fff.wav", 48000, "-c:a", "pcm_f32le")
    ffmpeg("ffd.wav", 192000, "-c:a", "pcm_f64le")
    ffmpeg("ff24.flac", 88200, "-c:a", "flac", "-sample_fmt", "s32",
           "-bits_per_raw_sample", "24")
    made += [("ffmpeg 24-bit WAV", "ff24.wav", "int", 24, 88200),
             ("ffmpeg 32-bit WAV", "ff32.wav", "int", 32, 44100),
             ("ffmpeg float WAV", "fff.wav", "float", 32, 48000),
             ("ffmpeg double WAV", "ffd.wav", "float", 64, 192000),
             ("ffmpeg 24-bit FLAC", "ff24.flac", "int", 24, 88200)]
    # flac from raw samples over the whole range, extremes first.
    for bits in (24, 32):
        top = 2 ** (bits - 1)
        values = [-top, top - 1, -1, 0, 1] + [
            (k * 2654435761) % (2 * top) - top for k in range(6000)]
        raw = b"".join(v.to_bytes(4, "little", signed=True) for v in values)
        with open(os.path.join(work, "flac%d.raw" % bits), "wb") as f:
            f.write(raw if bits == 32 else b"".join(
                raw[k:k + 3] for k in range(0, len(raw), 4)))
        run(["flac", "-s", "-f", "--force-raw-format", "--endian=little",
             "--sign=signed", "--channels=1", "--bps=%d" % bits,
             "--sample-rate=44100", "-o", "flac%d.flac" % bits,
             "flac%d.raw" % bits], work)
        made.append(("flac %d-bit FLAC" % bits, "flac%d.flac" % bits, "int",
                     bits, 44100))
    return made


def check_container(binary, source, out_ext, work):
    label, name, kind, bits, rate = source
    out = "out." + out_ext
    report = rpkt(binary, [name, out], work)
    want_bits = 24 if kind == "float" and out_ext == "flac" else bits
    if output_width(report) != "%dBit" % want_bits:
        return "reported %s" % output_width(report)
    codec, got_bits, got_rate = probe(out, work)
    if got_rate != rate or got_bits != want_bits:
        return "%s of %d bits at %d Hz" % (codec, got_bits, got_rate)
    if kind == "float" and out_ext == "wav":
        if codec != "pcm_f%dle" % bits:
            return "written as %s" % codec
        same = doubles(out, work) == doubles(name, work)
    elif kind == "float":
        same = ints(out, work) == [to_24(x) for x in doubles(name, work)]
    else:
        same = ints(out, work) == ints(name, work)
    return None if same else "the samples differ"


def wav(channels, rate, bits, samples, tag=1):
    """A WAV file with a 16-byte fmt: integers or (tag 3) floats."""
    width = bits // 8
    if tag == 3:
        data = struct.pack("<%d%s" % (len(samples), "f" if bits == 32 else
                                      "d"), *samples)
    else:
        data = b"".join(v.to_bytes(width, "little", signed=True)
                        for v in samples)
    fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * channels * width,
                      channels * width, bits)
    body = b"WAVEfmt " + struct.pack("<I", 16) + fmt + b"data" + struct.pack(
        "<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def wrap(value, bits):
    value &= (1 << bits) - 1
    return value - (1 << bits) if value >> (bits - 1) else value


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def resampled(frames, in_rate, out_rate, mid):
    """The exact method: the accumulator in Hz, midpoints and drops."""
    out, acc, prev = [], 0, [0] * len(frames[0])
    for frame in frames:
        if acc >= 0:
            acc -= in_rate
            if acc >= 0:
                m = [mid(a, b) for a, b in zip(frame, prev)]
                while acc >= 0:
                    out.append(m)
                    acc -= in_rate
            prev = frame
            out.append(frame)
        acc += out_rate
    return out


def check_steps(binary, work):
    failures = []
    top = {24: 2 ** 23, 32: 2 ** 31}
    for bits in (24, 32):
        t = top[bits]
        stereo = [(t - 1, t - 1), (-t, -t), (-3, 0), (t - 1, -t), (5, 6)] + [
            ((k * 7919) % (2 * t) - t, (k * 104729) % (2 * t) - t)
            for k in range(3000)]
        flat = [v for frame in stereo for v in frame]
        with open(os.path.join(work, "s.wav"), "wb") as f:
            f.write(wav(2, 48000, bits, flat))
        # The mix and a volume that wraps at the width.
        rpkt(binary, ["-v300", "s.wav", "-m", "m.wav"], work)
        mono = [wrap(trunc_div(300 * trunc_div(l + r, 2), 256), bits)
                for l, r in stereo]
        if [v >> (32 - bits) for v in ints("m.wav", work)] != mono:
            failures.append("%d-bit mix and volume" % bits)
        # Both rate directions, from and to rates of no fixed pair.
        for out_rate in (44100, 96000, 11025):
            rpkt(binary, ["s.wav", "-r%d" % out_rate, "r.wav"], work)
            want = resampled([list(f) for f in stereo], 48000, out_rate,
                             lambda a, b: trunc_div(a + b, 2))
            got = [v >> (32 - bits) for v in ints("r.wav", work)]
            if got != [v for frame in want for v in frame]:
                failures.append("%d-bit 48 kHz to %d Hz" % (bits, out_rate))
    # A float run: values whose sums and halves are exact in any precision.
    floats = [(0.5, -0.25), (1.5, 2.0), (-3.0, 1.0), (0.125, 0.375)] * 50
    with open(os.path.join(work, "f.wav"), "wb") as f:
        f.write(wav(2, 44100, 32, [v for p in floats for v in p], tag=3))
    rpkt(binary, ["-v-384", "f.wav", "-m", "fm.wav"], work)
    want = [-384 * ((l + r) / 2) / 256 for l, r in floats]
    if doubles("fm.wav", work) != want:
        failures.append("float mix and volume (no clip)")
    rpkt(binary, ["f.wav", "-mr88200", "fr.wav"], work)
    mids = resampled([[(l + r) / 2] for l, r in floats], 44100, 88200,
                     lambda a, b: (a + b) / 2)
    if doubles("fr.wav", work) != [v for frame in mids for v in frame]:
        failures.append("float midpoints")
    return failures


def check_width_option(binary, work):
    failures = []
    values = [-32768, 32767, -1, 0, 1, 0x1234, -0x1234]
    p16 = b"".join(struct.pack("<h", v) for v in values)
    with open(os.path.join(work, "in.P16"), "wb") as f:
        f.write(p16)
    s24 = [-8388608, 8388607, -1, 0, 1, 0x123456, -0x123456]
    with open(os.path.join(work, "in24.wav"), "wb") as f:
        f.write(wav(1, 44100, 24, s24))
    cases = [
        # args (the output last), its samples left-aligned in 32 bits, and
        # the width the report shows
        (["-m", "in.P16", "-b24", "o.wav"], [v << 16 for v in values], "24"),
        (["-m", "in.P16", "-b32", "o.flac"], [v << 16 for v in values], "32"),
        (["in24.wav", "-b16", "o.wav"], [(v >> 8) << 16 for v in s24], "16"),
        (["in24.wav", "-b16", "o.flac"], [(v >> 8) << 16 for v in s24], "16"),
        (["in24.wav", "-b8", "o.wav"], [(v >> 16) << 24 for v in s24], "8"),
        (["in24.wav", "-b32", "o.wav"], [v << 8 for v in s24], "32"),
        (["-b8", "in24.wav", "o.wav"], [v << 8 for v in s24], "24"),
        (["in24.wav", "-b12", "o.wav"], [v << 8 for v in s24], "24"),
    ]
    for args, want, width in cases:
        out = args[-1]
        report = rpkt(binary, args, work)
        if output_width(report) != width + "Bit":
            failures.append("%s: reported %s" % (" ".join(args),
                                                 output_width(report)))
        elif ints(out, work) != want:
            failures.append("%s: samples differ" % " ".join(args))
    # A headerless output keeps its own width.
    plain = rpkt(binary, ["in24.wav", "o.P16"], work)
    with open(os.path.join(work, "o.P16"), "rb") as f:
        before = f.read()
    rpkt(binary, ["in24.wav", "-b32", "o.P16"], work)
    with open(os.path.join(work, "o.P16"), "rb") as f:
        if f.read() != before or output_width(plain) != "16Bit":
            failures.append("'b' changed a headerless output")
    return failures


def main(argv):
    binary = os.path.abspath(argv[1])
    # The texts compared are the Shift-JIS bytes of the C locale.
    os.environ["LC_ALL"] = "C"
    missing = [t for t in ("sox", "ffmpeg", "ffprobe", "flac")
               if shutil.which(t) is None]
    if missing:
        print("SKIP: %s missing" % ", ".join(missing))
        return SKIP
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for source in sources(work):
            for out_ext in ("wav", "flac"):
                failure = check_container(binary, source, out_ext, work)
                if failure:
                    failures.append("%s to %s: %s" % (source[0], out_ext,
                                                      failure))
        failures += check_steps(binary, work)
        failures += check_width_option(binary, work)
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
