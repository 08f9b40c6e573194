#!/usr/bin/env python3
"""Writes short General MIDI songs for the layout corpus: layout_midi.py
FOLDER COUNT writes FOLDER/song000.mid and on, each from its own seed: a
melody, chords, a bass line and drums on programs, keys, tempos and
lengths drawn at random (12 to 40 seconds)."""
import os
import random
import struct
import sys


def var_len(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def track(events):
    """events: (tick, bytes) in any order; returns an MTrk chunk."""
    data = b""
    now = 0
    for tick, message in sorted(events, key=lambda e: e[0]):
        data += var_len(tick - now) + message
        now = tick
    data += b"\x00\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + data


def note(events, channel, tick, length, pitch, velocity):
    events.append((tick, bytes([0x90 | channel, pitch, velocity])))
    events.append((tick + length, bytes([0x80 | channel, pitch, 0])))


def song(seed):
    r = random.Random(seed)
    ppq = 480
    bpm = r.randint(70, 170)
    seconds = r.uniform(12, 40)
    beats = int(seconds * bpm / 60)
    root = r.randint(48, 60)
    scale = r.choice([[0, 2, 4, 5, 7, 9, 11], [0, 2, 3, 5, 7, 8, 10],
                      [0, 2, 4, 7, 9], [0, 3, 5, 7, 10]])
    head = [(0, b"\xff\x51\x03" + struct.pack(">I", 60000000 // bpm)[1:])]
    lead, pad, bass, drums = [], [], [], []
    for channel, events, program in ((0, lead, r.randint(0, 95)),
                                     (1, pad, r.randint(0, 95)),
                                     (2, bass, r.randint(32, 39))):
        events.append((0, bytes([0xC0 | channel, program])))
        events.append((0, bytes([0xB0 | channel, 10, r.randint(20, 108)])))
    degree = 0
    for beat in range(beats):
        tick = beat * ppq
        if beat % 4 == 0:
            chord_root = r.choice([0, 3, 4, 5])
            for step in (0, 2, 4):
                d = chord_root + step
                pitch = root + scale[d % len(scale)] + 12 * (d // len(scale))
                note(pad, 1, tick, 4 * ppq - 10, pitch, r.randint(40, 70))
            note(bass, 2, tick, 2 * ppq, root - 12 + scale[chord_root % len(scale)],
                 90)
        for half in range(r.choice([1, 2, 2, 4])):
            degree = max(-3, min(10, degree + r.choice([-2, -1, -1, 0, 1, 1, 2])))
            pitch = root + 12 + scale[degree % len(scale)] + 12 * (degree // len(scale))
            length = ppq // (1 + half) if half else ppq
            note(lead, 0, tick + half * length, length - 20, pitch,
                 r.randint(60, 110))
        note(drums, 9, tick, ppq // 2, 36 if beat % 2 == 0 else 38, 100)
        note(drums, 9, tick + ppq // 2, ppq // 4, 42, 70)
    tracks = [track(head + lead), track(pad), track(bass), track(drums)]
    return (b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), ppq) +
            b"".join(tracks))


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    os.makedirs(folder, exist_ok=True)
    for i in range(count):
        with open(os.path.join(folder, "song%03d.mid" % i), "wb") as f:
            f.write(song(i))


if __name__ == "__main__":
    main()
