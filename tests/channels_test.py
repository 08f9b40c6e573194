#!/usr/bin/env python3
"""Files of three to eight channels from ffmpeg, sox, flac and libsndfile
through rpkt.

- Every source (ffmpeg's -ac 3 to 8 with a -channel_layout, sox's remix
  and -c 4, flac's --channel-map=none, sndfile-convert's W64 and CAF where
  the build reads them through libsndfile; 16 and 24 bits and float) goes to WAV, FLAC and AIFF: each output decodes,
  by ffmpeg and by sox at full precision, to the source's samples with
  the source's channel count, and ffprobe reads the source's layout back
  from a WAV or FLAC output (an AIFF source has none to give).
- A FLAC output carries WAVEFORMATEXTENSIBLE_CHANNEL_MASK where the mask
  is not the count's own, "0x0000" for an AIFF source, and a FLAC input's
  comment gives a WAV output its mask and no tag.
- At six channels: -m (the sum over six truncated toward zero), -v and
  the exact rate method both ways, against a plain model here; -q at six
  channels to 96 kHz and down to 8 kHz, read back at its rate and length.
- Two channels, a headerless output and nine channels are refused with the
  channel text, and no output exists. The report names the count.

usage: channels_test.py RPKT BAND_LIMITED
Exits 0 when all is right, 1 on any mismatch, and 77 (skipped) when one of
the tools is missing.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

from wav_decoding import SKIP, decode, ffmpeg

TOOLS = ("ffmpeg", "ffprobe", "sox", "flac", "metaflac", "sndfile-convert")
CHANNEL_TEXT = "チャンネル数が対応外です\n".encode("shift_jis")
LAYOUTS = {3: "3.0", 4: "quad", 5: "5.0", 6: "5.1", 7: "6.1", 8: "7.1"}
MASK_NAME = "WAVEFORMATEXTENSIBLE_CHANNEL_MASK"
# What ffprobe calls the mask FLAC gives six channels: a source of no
# layout (W64 and CAF from sndfile-convert) is written with it.
DEFAULT_SIX = "5.1(side)"


def run(args, work):
    return subprocess.run(args, cwd=work, check=True,
                          capture_output=True).stdout


def rpkt(binary, args, work, env=None):
    return subprocess.run([binary, "--force"] + args, cwd=work,
                          capture_output=True, env=env)


def tone_raw(channels, frames, work, name):
    """16-bit little-endian samples, each channel its own tone and the
    extremes first, in a raw file; returns the path and the samples."""
    values = []
    for i in range(frames):
        for c in range(channels):
            values.append(((i * (97 + 31 * c) + c * 4099) % 60001) - 30000)
    for c in range(channels):
        values[c] = 32767 if c % 2 else -32768
    path = os.path.join(work, name + ".raw")
    with open(path, "wb") as f:
        f.write(struct.pack("<%dh" % len(values), *values))
    return path, values


def reads_libsndfile_inputs(binary, work):
    """True when the build reads W64 files, through libsndfile."""
    run(["sndfile-convert", "-pcm16", "ff3_pcm_s16le.wav", "probe.w64"],
        work)
    return rpkt(binary, ["probe.w64", "-m", "probe.wav"],
                work).returncode == 0


def make_sources(binary, work):
    """(name, is_float, bits) of every source file, written in `work`."""
    sources = []
    for channels in range(3, 9):
        for codec, bits, ext in (("pcm_s16le", 16, "wav"),
                                 ("pcm_s24le", 24, "wav"),
                                 ("pcm_f32le", 32, "wav"),
                                 ("flac", 24, "flac"), ("pcm_s16be", 16,
                                                        "aiff")):
            if codec == "pcm_f32le" and channels not in (3, 6, 8):
                continue
            name = "ff%d_%s.%s" % (channels, codec, ext)
            extra = ["-sample_fmt", "s32"] if codec == "flac" else []
            run(ffmpeg("-f", "lavfi", "-i",
                       "aevalsrc=%s:s=44100:d=0.3" % "|".join(
                           "0.9*sin(%d*t*440)" % (c + 1)
                           for c in range(channels)),
                       "-af", "channelmap=channel_layout=%s"
                       % LAYOUTS[channels], "-c:a", codec, *extra, name),
                work)
            sources.append((name, codec == "pcm_f32le", bits))
    raw4, _ = tone_raw(4, 9000, work, "sox4")
    run(["sox", "-t", "raw", "-e", "signed", "-b", "16", "-L", "-c", "4",
         "-r", "48000", raw4, "-b", "24", "sox4.wav"], work)
    run(["sox", "-t", "raw", "-e", "signed", "-b", "16", "-L", "-c", "4",
         "-r", "48000", raw4, "sox4.aiff"], work)
    run(["sox", "sox4.wav", "sox5.flac", "remix", "1", "2", "3", "4", "1"],
        work)
    sources += [("sox4.wav", False, 24), ("sox4.aiff", False, 16),
                ("sox5.flac", False, 24)]
    raw6, _ = tone_raw(6, 9000, work, "flac6")
    run(["flac", "-s", "-f", "--force-raw-format", "--endian=little",
         "--sign=signed", "--channels=6", "--bps=16", "--sample-rate=44100",
         "--channel-map=none", "-o", "flac6.flac", raw6], work)
    sources.append(("flac6.flac", False, 16))
    if not reads_libsndfile_inputs(binary, work):
        return sources
    for ext, option in (("w64", "-pcm24"), ("caf", "-float32")):
        run(["sndfile-convert", option, "ff6_pcm_s24le.wav", "sf6." + ext],
            work)
        sources.append(("sf6." + ext, option == "-float32",
                        32 if option == "-float32" else 24))
    return sources


def probe(path, work, entry):
    return run(["ffprobe", "-v", "error", "-show_entries",
                "stream=" + entry, "-of", "csv=p=0", path],
               work).decode().strip()


def mask_comments(path, work):
    tags = run(["metaflac", "--export-tags-to=-", path], work).decode()
    return [line for line in tags.splitlines()
            if line.upper().startswith(MASK_NAME)]


def check_pairs(binary, sources, work):
    failures = []
    for name, is_float, bits in sources:
        layout = probe(name, work, "channel_layout")
        if layout == "unknown":
            layout = DEFAULT_SIX
        # sox decodes sndfile-convert's float CAF to other values than
        # ffmpeg and libsndfile do: ffmpeg alone is the reference there.
        readers = ("ffmpeg",) if name.endswith(".caf") else ("ffmpeg", "sox")
        for ext in ("wav", "flac", "aif"):
            # A float source goes to FLAC as 24-bit integers: not the same
            # samples, and -b24 WAV runs test that narrowing elsewhere.
            if is_float and ext == "flac":
                continue
            out = "%s.out.%s" % (name, ext)
            result = rpkt(binary, [os.path.join(work, name), out], work)
            if result.returncode != 0:
                failures.append("%s to %s: status %d" % (name, ext,
                                                         result.returncode))
                continue
            for reader in readers:
                want = decode(reader, os.path.join(work, name), is_float,
                              bits)
                got = decode(reader, os.path.join(work, out), is_float, bits)
                if got != want:
                    failures.append("%s: %s decodes %d channels, %d samples;"
                                    " expected %d, %d" % (
                                        out, reader, got[0], len(got[1]),
                                        want[0], len(want[1])))
            if ext != "aif" and not name.endswith(("aiff", "caf")):
                got_layout = probe(out, work, "channel_layout")
                if got_layout != layout:
                    failures.append("%s: layout %s, expected %s" % (
                        out, got_layout, layout))
    return failures


def check_masks(binary, work):
    """The mask comment of FLAC outputs, and a FLAC input's mask."""
    failures = []
    cases = [("ff6_pcm_s16le.wav", ["%s=0x003F" % MASK_NAME]),  # 5.1(back)
             ("ff8_pcm_s16le.wav", []),  # 7.1 is FLAC's own
             ("ff6_pcm_s16be.aiff", ["%s=0x0000" % MASK_NAME]),
             ("sox4.wav", [])]
    for name, want in cases:
        result = rpkt(binary, [name, "m.flac"], work)
        got = mask_comments("m.flac", work) if result.returncode == 0 else None
        if got != want:
            failures.append("%s to FLAC: mask comments %r, expected %r"
                            % (name, got, want))
    # The comment back to WAV: the mask, and no tag of it.
    rpkt(binary, ["ff6_pcm_s16le.wav", "m.flac"], work)
    result = rpkt(binary, ["m.flac", "m.wav"], work)
    with open(os.path.join(work, "m.wav"), "rb") as f:
        wav = f.read()
    if (result.returncode != 0 or wav[40:44] != struct.pack("<I", 0x3F) or
            MASK_NAME.encode() in wav or b"0x003F" in wav):
        failures.append("FLAC's mask comment: not the WAV output's mask")
    return failures


def exact(frames, in_rate, out_rate):
    """The exact method on whole frames: midpoints truncated toward zero,
    and drops, by the accumulator in Hz."""
    out, acc, prev = [], 0, [0] * len(frames[0])
    for frame in frames:
        if acc >= 0:
            acc -= in_rate
            if acc >= 0:
                mid = [int((a + b) / 2) for a, b in zip(frame, prev)]
                while acc >= 0:
                    out.append(mid)
                    acc -= in_rate
            prev = frame
            out.append(frame)
        acc += out_rate
    return out


def wrap16(value):
    return (value + 32768) % 65536 - 32768


def check_model(binary, band_limited, work):
    """-m, -v and both rate directions at six channels, against the plain
    model; -q at six channels read back at its rate and length."""
    failures = []
    raw, values = tone_raw(6, 3000, work, "model")
    frames = [values[i:i + 6] for i in range(0, len(values), 6)]
    run(["sox", "-t", "raw", "-e", "signed", "-b", "16", "-L", "-c", "6",
         "-r", "44100", raw, "model.wav"], work)
    runs = [
        (["-m"], lambda f: [[int(sum(x) / 6)] for x in f], 44100),
        (["-v384"], lambda f: [[wrap16(int(384 * v / 256)) for v in x]
                               for x in f], 44100),
        (["-f0"], lambda f: exact(f, 44100, 48000), 48000),
        (["-f4", "-v200"], lambda f: exact(
            [[int(200 * v / 256) for v in x] for x in f], 44100, 22050),
         22050),
        (["-m", "-r8000"], lambda f: exact(
            [[int(sum(x) / 6)] for x in f], 44100, 8000), 8000),
    ]
    for options, model, rate in runs:
        result = rpkt(binary, ["model.wav"] + options + ["out.wav"], work)
        want = [v for frame in model(frames) for v in frame]
        channels, got = decode("sox", os.path.join(work, "out.wav"))
        got = [v >> 16 for v in got]
        rate_got = int(run(["sox", "--i", "-r", "out.wav"], work))
        if (result.returncode != 0 or got != want or rate_got != rate or
                channels != len(model(frames[:1])[0])):
            failures.append("six channels with %s: not the model's" %
                            " ".join(options))
    if band_limited:
        for rate in (96000, 8000):
            result = rpkt(binary, ["-q", "model.wav", "-r%d" % rate,
                                   "q.flac"], work)
            want = (3000 - 1) * rate // 44100 + 1
            got = probe("q.flac", work, "channels,sample_rate")
            frames_got = int(run(["sox", "--i", "-s", "q.flac"], work))
            if (result.returncode != 0 or got != "%d,6" % rate and
                    got != "6,%d" % rate or frames_got != want):
                failures.append("-q to %d Hz at six channels: %s, %d frames"
                                % (rate, got, frames_got))
    return failures


def check_refusals_and_report(binary, work):
    failures = []
    raw9, _ = tone_raw(9, 100, work, "nine")
    run(["sox", "-t", "raw", "-e", "signed", "-b", "16", "-L", "-c", "9",
         "-r", "44100", raw9, "nine.wav"], work)
    run(["sox", "-t", "raw", "-e", "signed", "-b", "16", "-L", "-c", "9",
         "-r", "44100", raw9, "nine.aiff"], work)
    cases = [["flac6.flac", "-s", "no.wav"], ["flac6.flac", "no.S48"],
             ["ff6_pcm_s16be.aiff", "no.P16"], ["ff8_flac.flac", "-s", "no.aif"],
             ["nine.wav", "no.wav"], ["nine.aiff", "-m", "no.wav"]]
    if os.path.exists(os.path.join(work, "sf6.w64")):
        cases.append(["sf6.w64", "-s", "no.aif"])
    for args in cases:
        result = rpkt(binary, args, work)
        made = [n for n in os.listdir(work) if n.startswith("no.")]
        if (result.returncode != 1 or
                not result.stdout.endswith(CHANNEL_TEXT) or made):
            failures.append("%s: status %d, %r, made %r" % (
                " ".join(args), result.returncode, result.stdout[-40:], made))
    env = dict(os.environ, LC_ALL="en_US.UTF-8")
    result = rpkt(binary, ["flac6.flac", "report.wav"], work, env)
    if result.stdout.count(b"\n    6 channels\n") != 2:
        failures.append("the English report: %r" % result.stdout[:120])
    result = rpkt(binary, ["flac6.flac", "-m", "report.wav"], work)
    if b"\n    6ch\n" not in result.stdout or b"monaural" not in result.stdout:
        failures.append("the report: %r" % result.stdout[:120])
    return failures


def main(argv):
    binary = os.path.abspath(argv[1])
    band_limited = argv[2] == "1"
    os.environ["LC_ALL"] = "C"
    missing = [t for t in TOOLS if shutil.which(t) is None]
    if missing:
        print("SKIP: %s missing" % ", ".join(missing))
        return SKIP
    with tempfile.TemporaryDirectory() as work:
        sources = make_sources(binary, work)
        failures = check_pairs(binary, sources, work)
        failures += check_masks(binary, work)
        failures += check_model(binary, band_limited, work)
        failures += check_refusals_and_report(binary, work)
    for failure in failures:
        print("FAIL " + failure)
    print("%d sources of 3 to 8 channels checked, %d failures"
          % (len(sources), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
