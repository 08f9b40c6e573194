#!/usr/bin/env python3
"""Files at 1 to 8 kHz, written by sox, ffmpeg and flac, through rpkt.

Each WAV, FLAC and AIFF file of the table, written at 1,000, 4,000 or
7,999 Hz from 16-bit samples made here (the extremes first, then two tones
and noise), must
- converted with its name alone, land in the 16 kHz member (".M16" or
  ".S16") that the made-name rule gives it, holding exactly what a plain
  model of the exact method makes of its samples (midpoints truncated
  toward zero and dropped frames, counted by the accumulator in Hz);
- written to another container at its own rate, decode with sox and with
  ffmpeg to the same samples at that rate;
- through -q to 384 kHz, be read by sox and ffmpeg at that rate and with
  the exact method's frame count.
A 384 kHz file goes down to 1 kHz both ways too: exactly, as the model
gives, and through -q. "-r1000" is taken on either side of a headerless
run, and "-r999" refused with the rate text; files at 999 Hz are refused
with their container's rate text; neither leaves an output.

usage: low_rates_test.py RPKT BAND_LIMITED
BAND_LIMITED is 1 when the build has -q; with 0 its checks are left out.
Exits 0 when all is right, 1 on any mismatch, and 77 (skipped) when sox,
ffmpeg or flac is missing.
"""

import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

SKIP = 77


def sjis(text):
    return text.encode("shift_jis")


RATE_TEXT = sjis("サンプリングレートが対応外です\n")

# (writer, container, rate, channels); each rate in each container.
CASES = [
    ("sox", "wav", 1000, 1),
    ("ffmpeg", "wav", 4000, 2),
    ("sox", "wav", 7999, 2),
    ("flac", "flac", 4000, 2),
    ("ffmpeg", "flac", 1000, 1),
    ("flac", "flac", 7999, 1),
    ("sox", "aiff", 4000, 1),
    ("ffmpeg", "aiff", 7999, 2),
    ("sox", "aiff", 1000, 2),
]
# The container each case's own rate is written to.
OTHER = {"wav": "flac", "flac": "aiff", "aiff": "wav"}
# (writer, container, the text that refuses it at 999 Hz)
REFUSED = [
    ("sox", "wav", sjis("WAVのサンプリングレートが対応外です\n")),
    ("flac", "flac", sjis("FLACのサンプリングレートが対応外です\n")),
    ("sox", "aiff", sjis("AIFFのサンプリングレートが対応外です\n")),
]


def run(args, work):
    return subprocess.run(args, cwd=work, check=True,
                          capture_output=True).stdout


def rpkt(binary, args, work):
    return subprocess.run([binary, "--force"] + args, cwd=work,
                          capture_output=True)


def signal(frames, channels):
    """Interleaved 16-bit samples: both extremes and the pair whose
    midpoint is truncated, then two tones and a little noise."""
    seed, values = 7, []
    for i in range(frames):
        for c in range(channels):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            tone = (20000 * math.sin(i * (0.21 + 0.05 * c)) +
                    8000 * math.sin(i * 1.3))
            values.append(max(-32768, min(32767, int(tone) +
                                          (seed >> 12) % 601 - 300)))
    head = [32767, -32768, -32767, -32768, 3, -4]
    values[:len(head)] = head[:len(values)]
    return values


def write_with(writer, container, rate, channels, samples, name, work):
    raw = os.path.join(work, name + ".raw")
    with open(raw, "wb") as f:
        f.write(struct.pack("<%dh" % len(samples), *samples))
    out = name + "." + container
    if writer == "sox":
        run(["sox", "-t", "raw", "-e", "signed", "-b", "16", "-L", "-c",
             str(channels), "-r", str(rate), raw, out], work)
    elif writer == "ffmpeg":
        run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "s16le", "-ar",
             str(rate), "-ac", str(channels), "-i", raw, out], work)
    else:
        run(["flac", "-s", "-f", "--force-raw-format", "--endian=little",
             "--sign=signed", "--channels=%d" % channels, "--bps=16",
             "--sample-rate=%d" % rate, "-o", out, raw], work)
    os.remove(raw)
    return out


def exact(samples, channels, in_rate, out_rate):
    """The exact method: the accumulator in Hz, midpoints and drops."""
    frames = [samples[i:i + channels]
              for i in range(0, len(samples), channels)]
    out, acc, prev = [], 0, [0] * channels
    for frame in frames:
        if acc >= 0:
            acc -= in_rate
            if acc >= 0:
                mid = [int((a + b) / 2) for a, b in zip(frame, prev)]
                while acc >= 0:
                    out += mid
                    acc -= in_rate
            prev = frame
            out += frame
        acc += out_rate
    return out


def frames_for(frames, in_rate, out_rate):
    return (frames - 1) * out_rate // in_rate + 1 if frames else 0


def decoded(path, work):
    """The samples as 16-bit integers by sox and by ffmpeg, and the rate
    and frame count each reads."""
    by = {}
    sox = run(["sox", "-V1", path, "-t", "raw", "-e", "signed", "-b", "16",
               "-L", "-"], work)
    rate = int(run(["sox", "--i", "-r", path], work))
    frames = int(run(["sox", "--i", "-s", path], work))
    by["sox"] = (list(struct.unpack("<%dh" % (len(sox) // 2), sox)), rate,
                 frames)
    ff = run(["ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "s16le",
              "-c:a", "pcm_s16le", "-"], work)
    probe = run(["ffprobe", "-v", "error", "-show_entries",
                 "stream=sample_rate,channels", "-of", "csv=p=0", path],
                work).decode().strip().split(",")
    channels = int(probe[1])
    by["ffmpeg"] = (list(struct.unpack("<%dh" % (len(ff) // 2), ff)),
                    int(probe[0]), len(ff) // 2 // channels)
    return by


def check_read_back(path, rate, frames, samples, work):
    """What each reader sees wrong in `path`; samples None: the length and
    rate alone."""
    failures = []
    for reader, (got, got_rate, got_frames) in decoded(path, work).items():
        if got_rate != rate or got_frames != frames:
            failures.append("%s reads %d frames at %d Hz, expected %d at %d"
                            % (reader, got_frames, got_rate, frames, rate))
        elif samples is not None and got != samples:
            failures.append("%s decodes other samples" % reader)
    return failures


def check_case(binary, band_limited, case, work):
    writer, container, rate, channels = case
    frames = rate // 2 + 3
    samples = signal(frames, channels)
    name = "c%d%s" % (rate, container)
    source = write_with(writer, container, rate, channels, samples, name,
                        work)
    failures = []
    # The name alone: the 16 kHz member, by the exact method.
    made = name + (".M16" if channels == 1 else ".S16")
    result = rpkt(binary, [source], work)
    if result.returncode != 0 or not os.path.exists(os.path.join(work, made)):
        return ["%s: no %s (status %d, %r)" % (source, made, result.returncode,
                                               result.stdout[-60:])]
    with open(os.path.join(work, made), "rb") as f:
        got = f.read()
    want = exact(samples, channels, rate, 16000)
    if got != struct.pack(">%dh" % len(want), *want):
        failures.append("%s: %s is not the exact method's" % (source, made))
    # Its own rate, in another container.
    other = name + "_own." + OTHER[container]
    if rpkt(binary, [source, other], work).returncode != 0:
        failures.append("%s to %s failed" % (source, other))
    else:
        failures += ["%s: %s" % (other, f) for f in
                     check_read_back(other, rate, frames, samples, work)]
    if band_limited:
        q = name + "_q.wav"
        if rpkt(binary, ["-q", source, "-r384000", q], work).returncode != 0:
            failures.append("%s with -q failed" % source)
        else:
            failures += ["%s: %s" % (q, f) for f in check_read_back(
                q, 384000, frames_for(frames, rate, 384000), None, work)]
    return failures


def check_down(binary, band_limited, work):
    """384 kHz stereo to 1 kHz mono, exactly and through -q."""
    frames = 96000
    samples = signal(frames, 2)
    source = write_with("sox", "wav", 384000, 2, samples, "top", work)
    failures = []
    if rpkt(binary, [source, "-m", "-r1000", "down.aiff"],
            work).returncode != 0:
        return ["384 kHz to 1 kHz failed"]
    mono = [int((samples[i] + samples[i + 1]) / 2)
            for i in range(0, len(samples), 2)]
    failures += ["down.aiff: %s" % f for f in check_read_back(
        "down.aiff", 1000, frames_for(frames, 384000, 1000),
        exact(mono, 1, 384000, 1000), work)]
    if band_limited:
        if rpkt(binary, ["-q", source, "-r1000", "down_q.flac"],
                work).returncode != 0:
            failures.append("384 kHz to 1 kHz with -q failed")
        else:
            failures += ["down_q.flac: %s" % f for f in check_read_back(
                "down_q.flac", 1000, frames_for(frames, 384000, 1000), None,
                work)]
    return failures


def check_options_and_refusals(binary, work):
    failures = []
    samples = signal(700, 1)
    with open(os.path.join(work, "in.P16"), "wb") as f:
        f.write(struct.pack("<%dh" % len(samples), *samples))
    # -r1000 on the input side, and on the output side from 1,000 Hz.
    for args, rate, want in [
            (["-m", "-r1000", "in.P16", "r.wav"], 1000, samples),
            (["-mr1000", "in.P16", "-r4000", "r.wav"], 4000,
             exact(samples, 1, 1000, 4000))]:
        if rpkt(binary, args, work).returncode != 0:
            failures.append("%s failed" % " ".join(args))
        else:
            failures += ["%s: %s" % (" ".join(args), f) for f in
                         check_read_back("r.wav", rate, len(want), want,
                                         work)]
    for args in (["-r999", "in.P16", "no.wav"],
                 ["-m", "in.P16", "-r999", "no.wav"]):
        result = rpkt(binary, args, work)
        if (result.returncode != 1 or result.stdout != RATE_TEXT or
                os.path.exists(os.path.join(work, "no.wav"))):
            failures.append("%s: status %d, %r" % (
                " ".join(args), result.returncode, result.stdout[-60:]))
    for writer, container, text in REFUSED:
        source = write_with(writer, container, 999, 1, signal(500, 1),
                            "r999", work)
        result = rpkt(binary, [source, "no.wav"], work)
        if (result.returncode != 1 or result.stdout != text or
                os.path.exists(os.path.join(work, "no.wav"))):
            failures.append("999 Hz %s: status %d, %r" % (
                container, result.returncode, result.stdout[-60:]))
    return failures


def main(argv):
    binary = os.path.abspath(argv[1])
    band_limited = argv[2] == "1"
    # The texts compared are the Shift-JIS bytes of the C locale.
    os.environ["LC_ALL"] = "C"
    missing = [t for t in ("sox", "ffmpeg", "ffprobe", "flac")
               if shutil.which(t) is None]
    if missing:
        print("SKIP: %s missing" % ", ".join(missing))
        return SKIP
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for case in CASES:
            failures += check_case(binary, band_limited, case, work)
        failures += check_down(binary, band_limited, work)
        failures += check_options_and_refusals(binary, work)
    for failure in failures:
        print("FAIL " + failure)
    checked = len(CASES) + 1
    print("%d files at low rates checked, %d failures" % (checked,
                                                         len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
