#!/usr/bin/env python3
"""--info, --json and --check on files that other tools wrote or read.

Each file of the table, written by sox, ffmpeg, flac or sndfile-convert,
must be described by --json as the reader named beside it (sox --i,
ffprobe or metaflac) describes it: rate, channels, frames, bits and, where
the writer set them, tags. Files of 4 to 8 channels from ffmpeg, and flac's
encodings of some, give the channel mask of the layout ffprobe names,
in --json as a number and in --info's channels line with the speakers;
a 6-channel AIFF file names none. --info's text for the same files gives the
format line in the English texts and in the Shift-JIS texts of the C
locale, and the labels and the duration in the latter. A name that is not UTF-8 comes back with U+FFFD and its bytes in
hex; a missing file gives its "error" and the names after it are still
described, the run ending with status 1. --check on headerless files of
a generated signal prints the wrongly named ones alone, each with the
finding its fault gives, and with --recursive walks a tree for them.
--jobs=1 and --jobs=8 print the same bytes on all of these together.
SIGINT while large headerless inputs are read prints the inputs
described before it whole and the interrupt's text, and ends the
process by the signal, writing nothing.

usage: info_test.py RPKT
Exits 0 when all is right, 1 on any mismatch, and 77 (skipped) when a
tool is missing.
"""

import json
import math
import os
import random
import re
import shutil
import signal as signals
import struct
import subprocess
import sys
import tempfile

SKIP = 77
TOOLS = ["sox", "ffmpeg", "ffprobe", "flac", "metaflac", "sndfile-convert",
         "sndfile-info"]

# (name, command writing it, reader, tags the writer set, --info's format
# line in the English texts and in the Japanese ones)
FILES = [
    ("sox24.wav", ["sox", "-n", "-r", "44100", "-c", "2", "-b", "24",
                   "sox24.wav", "synth", "1.5", "sine", "440"],
     "sox", {}, "WAV, 24-bit integer, little-endian",
     "WAV、24ビット整数、リトルエンディアン"),
    ("ff16.wav", ["ffmpeg", "-v", "quiet", "-f", "lavfi", "-i",
                  "sine=f=440:d=1.25", "-ar", "48000", "-ac", "1",
                  "-metadata", "title=Take one", "-metadata", "artist=Me",
                  "-c:a", "pcm_s16le", "ff16.wav"],
     "ffprobe", {"TITLE": "Take one", "ARTIST": "Me"},
     "WAV, 16-bit integer, little-endian",
     "WAV、16ビット整数、リトルエンディアン"),
    ("ff24.aif", ["ffmpeg", "-v", "quiet", "-f", "lavfi", "-i",
                  "sine=f=300:d=0.5", "-ar", "22050", "-ac", "2",
                  "-c:a", "pcm_s24be", "ff24.aif"],
     "ffprobe", {}, "AIFF, 24-bit integer, big-endian",
     "AIFF、24ビット整数、ビッグエンディアン"),
    ("tagged.flac", ["flac", "-s", "--tag=TITLE=Grüße", "--tag=ARTIST=Me",
                     "-o", "tagged.flac", "sox24.wav"],
     "metaflac", {"TITLE": "Grüße", "ARTIST": "Me"}, "FLAC, 24-bit",
     "FLAC、24ビット"),
    ("sf.aiff", ["sndfile-convert", "-pcm16", "ff16.wav", "sf.aiff"],
     "sox", {}, "AIFF, 16-bit integer, big-endian",
     "AIFF、16ビット整数、ビッグエンディアン"),
    ("u8.wav", ["sox", "-n", "-r", "8000", "-c", "1", "-b", "8", "-e",
                "unsigned", "u8.wav", "synth", "0.5", "sine", "440"],
     "sox", {}, "WAV, 8-bit integer, unsigned", "WAV、8ビット整数、符号無し"),
    ("f32.wav", ["ffmpeg", "-v", "quiet", "-f", "lavfi", "-i", "sine=d=0.5",
                 "-c:a", "pcm_f32le", "f32.wav"],
     "ffprobe", {}, "WAV, 32-bit float, little-endian",
     "WAV、32ビット浮動小数点、リトルエンディアン"),
    # WAV codings that libsndfile decodes in rpkt's place: a WAV still, of
    # the frames libsndfile gives, and a container libsndfile alone reads.
    ("ima.wav", ["sox", "-n", "-r", "8000", "-c", "1", "-e", "ima-adpcm",
                 "ima.wav", "synth", "0.2", "sine", "440"],
     "sndfile-info", {}, "WAV, 16-bit", "WAV、16ビット"),
    ("gsm.wav", ["sox", "-n", "-r", "8000", "-c", "1", "-e", "gsm-full-rate",
                 "gsm.wav", "synth", "0.2", "sine", "440"],
     "sndfile-info", {}, "WAV, 16-bit", "WAV、16ビット"),
    ("sox.w64", ["sox", "-n", "-r", "16000", "-c", "2", "-b", "16",
                 "sox.w64", "synth", "0.3", "sine", "440"],
     "sndfile-info", {}, "W64, 16-bit", "W64、16ビット"),
]

def lavfi(name, coding, layout):
    return ["ffmpeg", "-v", "quiet", "-f", "lavfi", "-i", "sine=d=0.2",
            "-af", "aformat=channel_layouts=" + layout, "-c:a", coding, name]


# (name, command writing it, whether it names its speakers as ffprobe reads
# them): WAV files of layouts that cover every speaker with a name, and
# flac's encodings keeping the mask in a comment or, for its own 5.1(side),
# in none.
MASKS = [
    ("ff51.wav", lavfi("ff51.wav", "pcm_s16le", "5.1"), True),
    ("side.wav", lavfi("side.wav", "pcm_s24le", "5.1(side)"), True),
    ("front.wav", lavfi("front.wav", "pcm_s16le", "6.0(front)"), True),
    ("ff61.wav", lavfi("ff61.wav", "pcm_s16le", "6.1"), True),
    ("ff71.wav", lavfi("ff71.wav", "pcm_s16le", "7.1"), True),
    ("top.wav", lavfi("top.wav", "pcm_s16le", "FL+FR+TFL+TFR"), True),
    ("top7.wav", lavfi("top7.wav", "pcm_f32le",
                       "FL+FR+TC+TFC+TBL+TBC+TBR"), True),
    ("ff51.flac", ["flac", "-s", "-o", "ff51.flac", "ff51.wav"], True),
    ("side.flac", ["flac", "-s", "-o", "side.flac", "side.wav"], True),
    ("front.flac", ["flac", "-s", "--channel-map=none", "-o", "front.flac",
                    "front.wav"], True),
    ("ff51.aif", lavfi("ff51.aif", "pcm_s16be", "5.1"), False),
]


def speakers():
    """ffmpeg's channel names in WAV's mask order, and its layouts' names
    with the channels they hold."""
    lines = run(["ffmpeg", "-v", "quiet", "-layouts"]).decode().splitlines()
    split = lines.index("Standard channel layouts:")
    names = [line.split()[0] for line in lines[2:split] if line.strip()]
    layouts = dict(line.split() for line in lines[split + 2:] if line.strip())
    return names, layouts


def ffprobe_layout(name, layouts):
    """The channels ffprobe reads, and those of its layout: a standard one
    by its name, another as "4 channels (FL+FR+TFL+TFR)"."""
    stream = json.loads(run(["ffprobe", "-v", "quiet", "-show_entries",
                             "stream=channels,channel_layout", "-of", "json",
                             name]))["streams"][0]
    layout = stream["channel_layout"]
    if "(" in layout and layout not in layouts:
        layout = layout[layout.index("(") + 1:-1]
    return stream["channels"], layouts.get(layout, layout).split("+")


def blocks(text):
    """--info's blocks by their names, each from its first line."""
    found = {}
    for block in re.split(r"^\[", text, flags=re.M)[1:]:
        name, _, rest = block.partition("]\n")
        found[name] = rest
    return found


def run(args, **kw):
    return subprocess.run(args, capture_output=True, check=True, **kw).stdout


def sox_says(name):
    said = {k: int(run(["sox", "--i", flag, name]))
            for k, flag in [("rate", "-r"), ("channels", "-c"),
                            ("frames", "-s"), ("bits", "-b")]}
    return said, None


def ffprobe_says(name):
    d = json.loads(run(["ffprobe", "-v", "quiet", "-show_streams",
                        "-show_format", "-of", "json", name]))
    s = d["streams"][0]
    said = {"rate": int(s["sample_rate"]), "channels": s["channels"],
            "frames": s["duration_ts"], "bits": s["bits_per_sample"]}
    tags = {k.upper(): v for k, v in d["format"].get("tags", {}).items()}
    return said, tags


def metaflac_says(name):
    said = {k: int(run(["metaflac", flag, name]))
            for k, flag in [("rate", "--show-sample-rate"),
                            ("channels", "--show-channels"),
                            ("frames", "--show-total-samples"),
                            ("bits", "--show-bps")]}
    lines = run(["metaflac", "--export-tags-to=-", name]).decode()
    tags = dict(line.split("=", 1) for line in lines.splitlines())
    return said, tags


def sndfile_says(name):
    """libsndfile's own view, for the codings rpkt reads through it (no bits
    for those: they are decoded)."""
    lines = run(["sndfile-info", name]).decode().splitlines()
    fields = dict(line.split(":", 1) for line in lines if " : " in line)
    fields = {k.strip(): v.strip() for k, v in fields.items()}
    said = {k: int(fields[field])
            for k, field in [("rate", "Sample Rate"), ("channels", "Channels"),
                             ("frames", "Frames")]}
    return said, None


READERS = {"sox": sox_says, "ffprobe": ffprobe_says,
           "metaflac": metaflac_says, "sndfile-info": sndfile_says}


def signal(frames, channels, seed):
    """Two tones and a little noise, as 16-bit values, interleaved."""
    rng = random.Random(seed)
    out = []
    for i in range(frames):
        for c in range(channels):
            t = i / 44100
            v = 6000 * math.sin(2 * math.pi * (220 + 110 * c) * t)
            v += 3000 * math.sin(2 * math.pi * 1375 * t) + rng.gauss(0, 300)
            out.append(int(v))
    return out


def wav_bytes(samples):
    """A 16-bit stereo 44.1 kHz WAV file holding `samples`."""
    fmt = struct.pack("<HHIIHH", 1, 2, 44100, 44100 * 4, 4, 16)
    body = (b"WAVEfmt " + struct.pack("<I", len(fmt)) + fmt + b"data" +
            struct.pack("<I", len(samples)) + samples)
    return b"RIFF" + struct.pack("<I", len(body)) + body


# (name, bytes, the finding --check must give, or None for a right file)
def headerless_cases():
    stereo = signal(44100 * 2, 2, 1)
    mono = signal(44100 * 2, 1, 2)
    be = lambda v: struct.pack(">%dh" % len(v), *v)
    le = lambda v: struct.pack("<%dh" % len(v), *v)
    offset = bytes(b ^ 0x80 if i % 2 == 0 else b
                   for i, b in enumerate(be(mono)))
    twice = [v for v in mono for _ in range(2)]
    return [
        ("right.S44", be(stereo), None),
        ("right.M44", be(mono), None),
        ("swapped.S44", le(stereo), "byte_order"),
        ("offset.M44", offset, "sign"),
        ("twice.S44", be(twice), "dual_mono"),
        ("header.S44", bytes(4000) + wav_bytes(le(stereo)), "signature"),
    ]


def check(cond, what, failures):
    if not cond:
        failures.append(what)


def same_whatever_jobs(rpkt, names, env, failures):
    """Each mode prints the same bytes and status with one thread as with
    eight."""
    for mode in (["--info"], ["--json"], ["--check"], ["--check", "--json"]):
        runs = [subprocess.run([rpkt, *mode, jobs, *names],
                               capture_output=True, env=env)
                for jobs in ("--jobs=1", "--jobs=8")]
        one, eight = runs
        check(one.returncode == 1 and one.stdout and
              (one.returncode, one.stdout) == (eight.returncode, eight.stdout),
              "%s: --jobs=8 printed otherwise than --jobs=1:\n%r\n%r" % (
                  " ".join(mode), one.stdout, eight.stdout), failures)


def interrupted(rpkt, env, failures):
    """SIGINT once the first of eight 64 MiB headerless inputs is printed,
    two read at a time."""
    size = 64 << 20
    block = os.urandom(1 << 20)
    os.makedirs("big")
    names = []
    for index in range(8):
        names.append("big/take%d.S44" % index)
        with open(names[-1], "wb") as f:
            for _ in range(size // len(block)):
                f.write(block)
    before = sorted(os.listdir("big"))
    process = subprocess.Popen([rpkt, "--json", "--jobs=2", *names],
                               stdout=subprocess.PIPE,
                               stdin=subprocess.DEVNULL, env=env)
    first = process.stdout.readline()
    process.send_signal(signals.SIGINT)
    rest, _ = process.communicate(timeout=60)
    stop = "変換を中断しました\n".encode("shift_jis")
    check(process.returncode == -signals.SIGINT, "interrupted status %d"
          % process.returncode, failures)
    check(rest.endswith(stop), "no interrupt's text at the end: %r"
          % rest[-80:], failures)
    lines = (first + rest[:-len(stop)]).splitlines()
    printed = [json.loads(line) for line in lines]
    check(1 <= len(printed) < len(names), "%d of %d inputs printed"
          % (len(printed), len(names)), failures)
    for name, info in zip(names, printed):
        check(info["name"] == name and info["frames"] == size // 4,
              "a whole description of %s in its place: %r" % (name, info),
              failures)
    check(sorted(os.listdir("big")) == before and
          all(os.path.getsize(name) == size for name in names),
          "the interrupted run wrote into big/", failures)


def main():
    rpkt = os.path.abspath(sys.argv[1])
    missing = [t for t in TOOLS if shutil.which(t) is None]
    if missing:
        print("info_test: skipped, missing " + ", ".join(missing))
        return SKIP
    failures = []
    env = dict(os.environ, LC_ALL="C")
    with tempfile.TemporaryDirectory() as tmp:
        os.chdir(tmp)
        for name, command, *_ in FILES + MASKS:
            run(command)

        names = [f[0] for f in FILES]
        out = subprocess.run([rpkt, "--json"] + names, capture_output=True,
                             env=env)
        check(out.returncode == 0, "--json status %d" % out.returncode,
              failures)
        objects = [json.loads(line) for line in out.stdout.splitlines()]
        check(len(objects) == len(FILES), "one object per file", failures)
        for (name, _, reader, tags, *_), got in zip(FILES, objects):
            said, said_tags = READERS[reader](name)
            for key, value in said.items():
                check(got.get(key) == value and type(got.get(key)) is int,
                      "%s: %s %r, %s says %r" % (name, key, got.get(key),
                                                  reader, value), failures)
            got_tags = {t["name"]: t["value"] for t in got["tags"]}
            for key, value in tags.items():
                check(got_tags.get(key) == value, "%s: tag %s %r" % (
                    name, key, got_tags.get(key)), failures)
                if said_tags is not None:
                    check(said_tags.get(key) == value, "%s: %s reads tag %s"
                          % (name, reader, key), failures)
            check(got["duration"] == said["frames"] / said["rate"],
                  "%s: duration %r" % (name, got["duration"]), failures)
            check(got["channel_mask"] == [4, 3][got["channels"] - 1],
                  "%s: mask %r" % (name, got["channel_mask"]), failures)

        text = subprocess.run([rpkt, "--info"] + names, capture_output=True,
                              env=env).stdout.decode("shift_jis")
        english = subprocess.run([rpkt, "--info"] + names,
                                 capture_output=True,
                                 env=dict(env, LC_ALL="en_US.UTF-8"))
        english = english.stdout.decode()
        for name, _, _, _, line, japanese in FILES:
            check("[%s]\n    format: %s\n" % (name, line) in english,
                  "--info's English format line of " + name, failures)
            check("[%s]\n    形式: %s\n" % (name, japanese) in text,
                  "--info's format line of " + name, failures)
        for want in ["チャンネル: 2\n", "サンプリングレート: 48000 Hz\n",
                     "フレーム数: 66150\n", "長さ: 0:00:01.500\n",
                     "長さ: 0:00:01.250\n", "タグ: TITLE=Take one\n"]:
            check(want in text, "--info gives " + want.strip(), failures)

        names = [m[0] for m in MASKS]
        out = subprocess.run([rpkt, "--json"] + names, capture_output=True,
                             env=env)
        masks = {o["name"]: o["channel_mask"]
                 for o in map(json.loads, out.stdout.splitlines())}
        text = blocks(subprocess.run([rpkt, "--info"] + names,
                                     capture_output=True,
                                     env=env).stdout.decode("shift_jis"))
        order, layouts = speakers()
        for name, _, named in MASKS:
            channels, said = ffprobe_layout(name, layouts)
            bits = sorted(order.index(s) for s in said) if named else []
            mask = sum(1 << bit for bit in bits) or None
            check(masks.get(name, 0) == mask, "%s: mask %r, ffprobe %r" % (
                name, masks.get(name, 0), said), failures)
            line = "%d" % channels
            if mask:
                line += " (0x%X: %s)" % (mask, " ".join(order[bit]
                                                        for bit in bits))
            check("    チャンネル: %s\n" % line in text.get(name, ""),
                  "%s: --info's channels %r" % (name, text.get(name)),
                  failures)

        # A name that is not UTF-8, a missing file, and one after them.
        odd = b"take\xff.M44"
        with open(odd, "wb") as f:
            f.write(bytes(4000))
        out = subprocess.run([rpkt.encode(), b"--info", b"--json", odd,
                              b"missing.wav", b"sox24.wav"],
                             capture_output=True, env=env)
        check(out.returncode == 1, "status %d with a missing file"
              % out.returncode, failures)
        lines = [json.loads(line) for line in out.stdout.splitlines()]
        check(len(lines) == 3, "three objects, the run going on", failures)
        if len(lines) == 3:
            check(lines[0]["name"] == "take\ufffd.M44" and
                  lines[0].get("name_hex") == odd.hex() and
                  lines[0]["frames"] == 2000, "the non-UTF-8 name: %r"
                  % lines[0], failures)
            check(lines[1] == {"name": "missing.wav",
                               "error": "入力ファイルを開けません"},
                  "the missing file: %r" % lines[1], failures)
            check(lines[2].get("rate") == 44100, "the file after", failures)
        text = subprocess.run([rpkt, "--info", "missing.wav", "sox24.wav"],
                              capture_output=True, env=env)
        check(text.returncode == 1 and text.stdout.decode("shift_jis") ==
              "[missing.wav]\n    入力ファイルを開けません\n" +
              "[sox24.wav]\n" + text.stdout.decode("shift_jis").split(
                  "[sox24.wav]\n", 1)[-1], "--info's failure in place",
              failures)

        cases = headerless_cases()
        for name, data, _ in cases:
            with open(name, "wb") as f:
                f.write(data)
        out = subprocess.run([rpkt, "--check", "--json"] +
                             [c[0] for c in cases], capture_output=True,
                             env=env)
        check(out.returncode == 0, "--check status %d" % out.returncode,
              failures)
        found = {o["name"]: [f["kind"] for f in o["findings"]]
                 for o in map(json.loads, out.stdout.splitlines())}
        wanted = {name: kind for name, _, kind in cases if kind}
        check(sorted(found) == sorted(wanted), "--check printed %s"
              % sorted(found), failures)
        for name, kind in wanted.items():
            check(kind in found.get(name, []), "%s: %s not among %r" % (
                name, kind, found.get(name)), failures)
        # A tree with --recursive: the wrong file under a folder alone,
        # the right one and a file of no format left out.
        os.makedirs("tree/sub")
        shutil.copy("swapped.S44", "tree/sub/")
        shutil.copy("right.S44", "tree/")
        with open("tree/notes.txt", "w") as f:
            f.write("notes\n")
        out = subprocess.run([rpkt, "--check", "--json", "--recursive",
                              "tree"], capture_output=True, env=env)
        walked = [json.loads(line)["name"] for line in out.stdout.splitlines()]
        check(out.returncode == 0 and walked == ["tree/sub/swapped.S44"],
              "--check --recursive gave %r" % walked, failures)
        swapped = subprocess.run([rpkt, "--check", "swapped.S44",
                                  "right.S44"], capture_output=True,
                                 env=dict(env, LC_ALL="en_US.UTF-8",
                                          LANG="en_US.UTF-8")).stdout.decode()
        check("right.S44" not in swapped and
              "little-endian, stereo, 44100 Hz)" in swapped,
              "--check's text: " + swapped, failures)
        # The same words in the Shift-JIS texts of the C locale.
        offset = subprocess.run([rpkt, "--check", "offset.M44"],
                                capture_output=True, env=env)
        offset = offset.stdout.decode("shift_jis")
        check("    形式: ヘッダーなし M44: 16ビット符号付き、ビッグエンディアン\n"
              in offset and "(合う形式: 16ビット符号無し、ビッグエンディアン、"
              "モノラル、44100 Hz)\n" in offset, "--check's text: " + offset,
              failures)

        same_whatever_jobs(rpkt, names + [c[0] for c in cases] +
                           [odd, "missing.wav", "tree/sub/swapped.S44"],
                           env, failures)
        interrupted(rpkt, env, failures)

    for f in failures:
        print("info_test: " + f)
    print("info_test: %d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
