#!/usr/bin/env python3
"""Tags carried by rpkt between WAV LIST/INFO, FLAC Vorbis comments and
AIFF text chunks, written and read back by other programs.

- A WAV tagged by ffmpeg (-metadata) becomes a FLAC whose comments metaflac
  lists, and the FLAC a WAV whose tags ffprobe reads, with the RIFF size
  counting the LIST chunk after the samples.
- A FLAC tagged by flac (-T, a lower-case name, DESCRIPTION, a field with
  no INFO id, a picture) becomes a WAV with the mapped fields, and a FLAC
  that keeps every field and the picture; with its picture block damaged,
  it gives the same samples and no tags, and with a picture libFLAC will
  not write, a FLAC without it.
- A hand-laid WAV with a Shift-JIS LIST/INFO after an odd data chunk, one
  value UTF-8 and one neither, becomes a FLAC with the text in UTF-8 and
  the undecodable value dropped.
- An AIFF tagged by ffmpeg (NAME, AUTH, "(c) ", ANNO) becomes a FLAC with
  the four fields.
- A WAV written to a FIFO from a regular file carries its tags; one whose
  length is not known (from a pipe) carries none.

Exits 0 when all is right, 1 on any mismatch, and 77 (skipped) when
ffmpeg, flac or metaflac is missing.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

from flac_tools_test import tiny_png
from wav_decoding import SKIP, ffmpeg, verdict


def run(args, cwd, **kwargs):
    return subprocess.run(args, cwd=cwd, check=True, capture_output=True,
                          **kwargs).stdout


def vorbis(path, work):
    """The FLAC's comments as (NAME, value) pairs, in order."""
    lines = run(["metaflac", "--export-tags-to=-", path], work)
    return [tuple(line.split("=", 1))
            for line in lines.decode("utf-8").splitlines()]


def probed(path, work):
    """The WAV's tags as ffprobe reads them."""
    lines = run(["ffprobe", "-v", "error", "-show_entries", "format_tags",
                 "-of", "default=nw=1", path], work).decode("utf-8")
    return dict(line[4:].split("=", 1) for line in lines.splitlines()
                if line.startswith("TAG:"))


def riff_counts_file(path):
    with open(path, "rb") as f:
        data = f.read()
    return struct.unpack_from("<I", data, 4)[0] == len(data) - 8


def pictures(path, work):
    return run(["metaflac", "--list", "--block-type=PICTURE", path],
               work).count(b"type: 6 (PICTURE)")


def tone(work, name="tone.wav", frames="2205"):
    run(["sox", "-n", "-r", "22050", "-c", "1", "-b", "16", name, "synth",
         frames + "s", "sine", "440"], work)


def chunk(tag, body):
    return tag + struct.pack("<I", len(body)) + body + b"\0" * (len(body) & 1)


def sjis_wav():
    """Mono 8-bit, 3 samples (odd), then LIST/INFO: a Shift-JIS title, a
    UTF-8 artist, a comment of bytes that are neither, ITRK."""
    info = (b"INFO" + chunk(b"INAM", "題名".encode("cp932") + b"\0") +
            chunk(b"IART", "歌手".encode("utf-8") + b"\0") +
            chunk(b"ICMT", b"\x85\x40\0") + chunk(b"ITRK", b"7\0"))
    fmt = struct.pack("<HHIIHH", 1, 1, 22050, 22050, 1, 8)
    body = (b"WAVE" + chunk(b"fmt ", fmt) + chunk(b"data", b"\x80\x90\xa0") +
            chunk(b"LIST", info))
    return b"RIFF" + struct.pack("<I", len(body)) + body


def check_wav_to_flac_and_back(binary, work):
    tone(work)
    run(ffmpeg("-i", "tone.wav", "-metadata", "title=Take one",
               "-metadata", "artist=Someone", "-metadata", "date=2024",
               "-metadata", "comment=A note", "-metadata", "track=3",
               "in.wav"), work)
    run([binary, "in.wav", "out.flac"], work)
    got = dict(vorbis("out.flac", work))
    for name, value in (("TITLE", "Take one"), ("ARTIST", "Someone"),
                        ("DATE", "2024"), ("COMMENT", "A note"),
                        ("TRACKNUMBER", "3")):
        if got.get(name) != value:
            return "WAV to FLAC: %s is %r" % (name, got.get(name))
    run([binary, "out.flac", "back.wav"], work)
    tags = probed("back.wav", work)
    if tags.get("title") != "Take one" or tags.get("track") != "3":
        return "FLAC to WAV: ffprobe reads %r" % tags
    if not riff_counts_file(os.path.join(work, "back.wav")):
        return "the RIFF size does not count the LIST chunk"
    return None


def check_flac_fields(binary, work):
    tone(work)
    with open(os.path.join(work, "cover.png"), "wb") as f:
        f.write(tiny_png())
    run(["flac", "-s", "-f", "-T", "title=Lower", "-T", "DESCRIPTION=Desc",
         "-T", "MOOD=calm", "--picture=3||||cover.png", "-o", "in.flac",
         "tone.wav"], work)
    run([binary, "in.flac", "out.wav"], work)
    tags = probed("out.wav", work)
    if tags.get("title") != "Lower" or tags.get("comment") != "Desc":
        return "FLAC to WAV: ffprobe reads %r" % tags
    if "MOOD" in tags or "mood" in tags:
        return "FLAC to WAV wrote a field INFO has no id for"
    run([binary, "in.flac", "out.flac"], work)
    got = vorbis("out.flac", work)
    if got != [("TITLE", "Lower"), ("DESCRIPTION", "Desc"), ("MOOD", "calm")]:
        return "FLAC to FLAC: comments %r" % got
    if pictures("out.flac", work) != 1:
        return "FLAC to FLAC lost the picture"
    return None


def damage_picture(path):
    """Gives the first PICTURE block a MIME length past the block."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    at = 4
    while True:
        kind, last = data[at] & 0x7F, data[at] & 0x80
        if kind == 6:
            data[at + 8:at + 12] = b"\x7f\xff\xff\xff"
            break
        if last:
            raise RuntimeError("no PICTURE block")
        at += 4 + int.from_bytes(data[at + 1:at + 4], "big")
    with open(path, "wb") as f:
        f.write(data)


def check_damaged_picture(binary, work):
    tone(work)
    with open(os.path.join(work, "cover.png"), "wb") as f:
        f.write(tiny_png())
    run(["flac", "-s", "-f", "-T", "TITLE=Lost", "--picture=3||||cover.png",
         "-o", "in.flac", "tone.wav"], work)
    run([binary, "in.flac", "whole.wav"], work)
    damage_picture(os.path.join(work, "in.flac"))
    run([binary, "in.flac", "damaged.wav"], work)
    with open(os.path.join(work, "whole.wav"), "rb") as f:
        whole = f.read()
    with open(os.path.join(work, "damaged.wav"), "rb") as f:
        damaged = f.read()
    size = struct.unpack_from("<I", whole, 40)[0]
    if damaged[44:] != whole[44:44 + size] or b"LIST" in damaged:
        return "a damaged picture block cost more than the tags"
    return None


def check_unwritable_picture(binary, work):
    """A picture whose MIME type holds a byte libFLAC does not write: the
    FLAC output goes without it, and keeps the comments."""
    tone(work)
    with open(os.path.join(work, "cover.png"), "wb") as f:
        f.write(tiny_png())
    run(["flac", "-s", "-f", "-T", "TITLE=Kept", "--picture=3||||cover.png",
         "-o", "in.flac", "tone.wav"], work)
    path = os.path.join(work, "in.flac")
    with open(path, "rb") as f:
        data = f.read()
    at = data.find(b"image/png")
    with open(path, "wb") as f:
        f.write(data[:at + 5] + b"\x01" + data[at + 6:])
    run([binary, "in.flac", "out.flac"], work)
    if vorbis("out.flac", work) != [("TITLE", "Kept")]:
        return "the comments were not kept"
    if pictures("out.flac", work) != 0:
        return "the picture libFLAC refuses was written"
    return None


def check_sjis_info(binary, work):
    with open(os.path.join(work, "in.wav"), "wb") as f:
        f.write(sjis_wav())
    run([binary, "in.wav", "out.flac"], work)
    got = vorbis("out.flac", work)
    if got != [("TITLE", "題名"), ("ARTIST", "歌手"), ("TRACKNUMBER", "7")]:
        return "Shift-JIS LIST/INFO gave %r" % got
    return None


def check_aiff_texts(binary, work):
    tone(work)
    run(ffmpeg("-i", "tone.wav", "-metadata", "title=T1", "-metadata",
               "author=A1", "-metadata", "copyright=C1", "-metadata",
               "comment=N1", "in.aiff"), work)
    run([binary, "in.aiff", "out.flac"], work)
    got = vorbis("out.flac", work)
    if got != [("TITLE", "T1"), ("ARTIST", "A1"), ("COPYRIGHT", "C1"),
               ("COMMENT", "N1")]:
        return "AIFF text chunks gave %r" % got
    return None


def through_fifo(binary, args, work, stdin_bytes):
    fifo = os.path.join(work, args[-1])
    os.mkfifo(fifo)
    out = os.path.join(work, "taken.wav")
    with open(out, "wb") as f:
        reader = subprocess.Popen(["cat", fifo], stdout=f)
        rpkt = subprocess.Popen([binary] + args, cwd=work,
                                stdin=subprocess.PIPE,
                                stdout=subprocess.DEVNULL)
        rpkt.communicate(stdin_bytes)
        if rpkt.returncode != 0:
            open(fifo, "wb").close()
        reader.wait()
    if rpkt.returncode != 0:
        raise RuntimeError("rpkt exited with %d" % rpkt.returncode)
    return out


def check_streams(binary, work):
    tone(work, frames="2001")
    run(["flac", "-s", "-f", "-T", "TITLE=Streamed", "-o", "in.flac",
         "tone.wav"], work)
    path = through_fifo(binary, ["in.flac", "fifo.wav"], work, b"")
    if probed(path, work).get("title") != "Streamed":
        return "a WAV to a FIFO lost its tags"
    if not riff_counts_file(path):
        return "a WAV to a FIFO: the RIFF size does not count the LIST"
    with open(os.path.join(work, "in.flac"), "rb") as f:
        flac = f.read()
    os.remove(os.path.join(work, "fifo.wav"))
    path = through_fifo(binary, ["-", "fifo.wav"], work, flac)
    with open(path, "rb") as f:
        if b"LIST" in f.read():
            return "a WAV stream of unknown length got a LIST chunk"
    return None


CHECKS = [
    ("WAV to FLAC and back", check_wav_to_flac_and_back),
    ("FLAC fields", check_flac_fields),
    ("damaged FLAC picture", check_damaged_picture),
    ("unwritable FLAC picture", check_unwritable_picture),
    ("Shift-JIS LIST/INFO", check_sjis_info),
    ("AIFF text chunks", check_aiff_texts),
    ("WAV streams", check_streams),
]


def main(argv):
    if len(argv) != 2:
        print("usage: tags_tools_test.py RPKT_BINARY")
        return 2
    # The readers print the tags in the locale's character set, which must
    # hold them, whatever the caller's locale.
    os.environ["LC_ALL"] = "C.UTF-8"
    missing = [t for t in ("ffmpeg", "ffprobe", "flac", "metaflac", "sox")
               if shutil.which(t) is None]
    if missing:
        print("SKIP: %s not available" % ", ".join(missing))
        return SKIP
    binary = os.path.abspath(argv[1])
    failures = 0
    for label, check in CHECKS:
        with tempfile.TemporaryDirectory() as work:
            try:
                failure = check(binary, work)
            except (subprocess.CalledProcessError, RuntimeError) as error:
                failure = "could not be made or read: %s" % error
        if failure:
            failures += 1
            print("FAIL %s: %s" % (label, failure))
    return verdict(len(CHECKS), failures, "tag cases", "carried exactly", "")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
