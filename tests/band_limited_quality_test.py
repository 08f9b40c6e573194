#!/usr/bin/env python3
"""What 'q' buys, measured on tones through the built binary.

For each rate pair a tone is written as a 16-bit headerless mono file (two
seconds, the fixed family's big-endian samples) and converted with and
without -q. Over the middle second of the output, with a Hann window and
every frequency on a bin (1 Hz apart), a Goertzel filter gives the level of
the tone and of the alias (rate falls) or images (rate rises) the exact
method leaves, relative to the input tone. Band-limited: every alias or
image at -90 dB or below, and a 1 kHz tone within 0.1 dB of its level. The
exact method: the same aliases and images within 20 dB of the tone, so the
test also shows what the option changes.

usage: band_limited_quality_test.py RPKT    (exit 77: a build without 'q')
"""
import math
import os
import struct
import subprocess
import sys
import tempfile

AMPLITUDE = 20000
REFUSAL = "高品質変換はこのビルドにありません\n".encode("shift_jis")

# input name, rate; output name, rate; tone; alias or image frequencies.
# A ".PHL" input (the same big-endian samples) is read as mono at its rate;
# a ".WAV" pair is 24-bit, filtered at that width (its levels are taken
# over 256, so that they compare with the 16-bit ones).
CASES = [
    ("A.M44", 44100, "B.M22", 22050, 15001, [7049]),
    ("A.M48", 48000, "B.M32", 32000, 20001, [11999]),
    ("A.M22", 22050, "B.M44", 44100, 9001, [13049]),
    ("A.M16", 16000, "B.M48", 48000, 7001, [8999, 23001]),
    ("A.PHL", 96000, "B.M44", 44100, 30001, [14099]),
    ("A.PHL", 8000, "B.M48", 48000, 3001, [11001]),
    ("A.PHL", 11025, "B.M22", 22050, 5001, [6024]),
    ("A.PHL", 88200, "B.M44", 44100, 30001, [14099]),
    ("A.PHL", 192000, "B.M48", 48000, 60001, [12001]),
    ("A.WAV", 96000, "B.WAV", 44100, 30001, [14099]),
]


def write_tone(path, rate, freq):
    scale = 256 if path.endswith(".WAV") else 1
    samples = [round(scale * AMPLITUDE *
                     math.sin(2 * math.pi * freq * i / rate))
               for i in range(2 * rate)]
    with open(path, "wb") as f:
        if scale == 1:
            f.write(struct.pack(">%dh" % len(samples), *samples))
            return
        data = b"".join(v.to_bytes(3, "little", signed=True) for v in samples)
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " +
                struct.pack("<IHHIIHH", 16, 1, 1, rate, 3 * rate, 3, 24) +
                b"data" + struct.pack("<I", len(data)) + data)


def read_samples(path):
    with open(path, "rb") as f:
        data = f.read()
    if not path.endswith(".WAV"):
        return struct.unpack(">%dh" % (len(data) // 2), data)
    body = data[data.index(b"data") + 8:]
    values = [int.from_bytes(body[k:k + 3], "little", signed=True)
              for k in range(0, len(body) - 2, 3)]
    if all(v % 256 == 0 for v in values):
        sys.exit("rpkt kept only 16 bits of a 24-bit run")
    return [v / 256 for v in values]


_windows = {}


def level_db(samples, rate, freq):
    """Level at `freq` over the middle second, in dB against AMPLITUDE."""
    n = rate
    window = _windows.setdefault(n, [0.5 - 0.5 * math.cos(2 * math.pi * i / n)
                                     for i in range(n)])
    start = rate // 2
    w = 2 * math.pi * freq / rate
    coeff = 2 * math.cos(w)
    s1 = s2 = 0.0
    for i in range(n):
        s1, s2 = samples[start + i] * window[i] + coeff * s1 - s2, s1
    magnitude = math.hypot(s1 - s2 * math.cos(w), s2 * math.sin(w))
    if magnitude == 0:
        return -math.inf  # every sample 0: the filter left nothing to round
    amplitude = magnitude / (n / 4)  # the Hann window's coherent gain
    return 20 * math.log10(amplitude / AMPLITUDE)


def convert(rpkt, folder, options, case, freq):
    in_name, in_rate, out_name, out_rate = case[:4]
    write_tone(os.path.join(folder, in_name), in_rate, freq)
    if in_name.endswith(".PHL"):
        options = options + ["-mr%d" % in_rate]
    after = ["-r%d" % out_rate] if out_name.endswith(".WAV") else []
    # Forced: a case's output may replace the one before of its kind.
    result = subprocess.run([rpkt, "--force"] + options + [in_name] + after
                            + [out_name], cwd=folder, capture_output=True)
    if result.stdout == REFUSAL:
        print("band_limited_quality_test: this build has no 'q'; skipped")
        sys.exit(77)
    if result.returncode != 0:
        sys.exit("rpkt %s failed: %r" % (" ".join(options), result.stdout))
    return read_samples(os.path.join(folder, out_name))


def main():
    rpkt = os.path.abspath(sys.argv[1])
    failures = []
    print("%-14s %6s %7s %12s %12s %10s" % (
        "rates", "tone", "spur", "exact dB", "q dB", "1 kHz q dB"))
    with tempfile.TemporaryDirectory() as folder:
        for case in CASES:
            in_rate, out_rate, tone, spurs = case[1], case[3], case[4], case[5]
            label = "%g > %g" % (in_rate / 1000, out_rate / 1000)
            exact = convert(rpkt, folder, [], case, tone)
            filtered = convert(rpkt, folder, ["-q"], case, tone)
            one_k = level_db(convert(rpkt, folder, ["-q"], case, 1000),
                             out_rate, 1000)
            if abs(one_k) > 0.1:
                failures.append("%s: 1 kHz at %.3f dB" % (label, one_k))
            for spur in spurs:
                e = level_db(exact, out_rate, spur)
                q = level_db(filtered, out_rate, spur)
                print("%-14s %6d %7d %12.1f %12.1f %10.3f" % (
                    label, tone, spur, e, q, one_k))
                if q > -90:
                    failures.append("%s: %d Hz at %.1f dB with -q" % (
                        label, spur, q))
                if e < -20:
                    failures.append("%s: %d Hz at %.1f dB without -q" % (
                        label, spur, e))
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
