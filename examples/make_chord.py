#!/usr/bin/env python3
"""Writes CHORD.M22: one second of an A major chord (A4, C#5, E5) with a
short fade in and out, as 16-bit signed big-endian mono samples at
22,050 Hz, the headerless layout that the ".M22" extension names.

Run it from anywhere; the file lands beside this script. The output is
deterministic, so the committed CHORD.M22 can be checked against it.
"""
import math
import os
import struct

RATE = 22050
SECONDS = 1.0
FREQUENCIES = (440.0, 554.37, 659.25)
PEAK = 9000  # per voice; three voices stay well inside 16 bits
FADE = int(RATE * 0.05)


def sample(n, total):
    value = sum(math.sin(2 * math.pi * f * n / RATE) for f in FREQUENCIES)
    gain = min(1.0, n / FADE, (total - 1 - n) / FADE)
    return int(round(PEAK * gain * value))


def main():
    total = int(RATE * SECONDS)
    data = b"".join(struct.pack(">h", sample(n, total)) for n in range(total))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "CHORD.M22")
    with open(path, "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
