#!/usr/bin/env python3
"""The manual's examples, run as written.

usage: manual_examples_test.py RPKT PAGE FLAC_BUILT SOXR_BUILT

Renders the built manual page PAGE as plain text with groff, takes the
command blocks of its EXAMPLES section and runs each block made of rpkt,
mkdir and cmp commands (an rpkt line may set variables and pipe its
texts to iconv) with bash -e -o pipefail, rpkt on the PATH, in a folder
of its own that holds every input the examples name: SONG.S44 and
LOUD.S44 (stereo 44.1 kHz), TAKE.WAV (24-bit stereo 96 kHz, from
Python's wave module), chord.P16 (mono 22.05 kHz) and the shipped
CHORD.M22. Each block must end with status 0 and leave every input as it
was; a block that compares files (the round trip) checks its own bytes
with cmp.

Exits 0 when all hold, 1 otherwise, 77 (skipped) without groff, or when a
block needs FLAC, -q or iconv and the build or the machine lacks it.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import wave

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "support"))
from scratch import SKIP, Scratch, run_cases  # noqa: E402

RPKT = PAGE = None
FLAC_BUILT = SOXR_BUILT = True
CHORD = os.path.join(HERE, "..", "examples", "CHORD.M22")
RUNNABLE = {"rpkt", "mkdir", "cmp", "iconv"}


def pattern(count, step):
    return [(i * step + i // 97) % 65536 - 32768 for i in range(count)]


def make_inputs(folder):
    """Writes every input the examples name into folder; returns their
    bytes by name."""
    song = struct.pack(">1600h", *pattern(1600, 7919))
    files = {"SONG.S44": song, "LOUD.S44": song[::-1],
             "chord.P16": struct.pack("<800h", *pattern(800, 613))}
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    take = os.path.join(folder, "TAKE.WAV")
    with wave.open(take, "wb") as w:  # 24-bit stereo 96 kHz
        w.setnchannels(2)
        w.setsampwidth(3)
        w.setframerate(96000)
        w.writeframes(b"".join(struct.pack("<i", v << 8)[1:]
                               for v in pattern(1920, 104729)))
    shutil.copy(CHORD, os.path.join(folder, "CHORD.M22"))
    for name in ("TAKE.WAV", "CHORD.M22"):
        with open(os.path.join(folder, name), "rb") as f:
            files[name] = f.read()
    return files


def example_blocks():
    """The indented blocks of the rendered EXAMPLES section, in order."""
    text = subprocess.run(
        ["groff", "-k", "-man", "-Tascii", "-P-cbou", PAGE],
        check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
        env=dict(os.environ, LC_ALL="C.UTF-8")).stdout.decode("ascii")
    section = text.split("\nEXAMPLES\n", 1)[1]
    section = re.split(r"\n(?=\S)", section, 1)[0]
    blocks, current = [], []
    for line in section.split("\n"):
        if line.startswith(" " * 14):
            current.append(line.strip())
        elif line.strip() and current:
            blocks.append(current)
            current = []
    return blocks + ([current] if current else [])


def command_of(stage):
    """The command a pipeline stage runs, after its variable settings."""
    words = stage.split()
    while words and re.match(r"[A-Za-z_]\w*=", words[0]):
        words.pop(0)
    return words[0] if words else ""


class Examples(Scratch):
    def test_every_runnable_example_works_as_written(self):
        blocks = [b for b in example_blocks()
                  if all(command_of(stage) in RUNNABLE
                         for line in b for stage in line.split("|"))]
        self.assertTrue(any("cmp" in line for b in blocks for line in b),
                        "no round trip among the examples: %s" % blocks)
        bin_dir = self.path("bin")
        os.mkdir(bin_dir)
        os.symlink(RPKT, os.path.join(bin_dir, "rpkt"))
        env = dict(os.environ, LC_ALL="C",
                   PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""))
        for index, block in enumerate(blocks):
            script = "\n".join(block) + "\n"
            with self.subTest(example=script):
                self.needs(script)
                folder = self.path("example%d" % index)
                os.mkdir(folder)
                files = make_inputs(folder)
                run = subprocess.run(
                    ["bash", "-e", "-o", "pipefail", "-c", script],
                    cwd=folder, env=env, capture_output=True)
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                for name, data in files.items():
                    with open(os.path.join(folder, name), "rb") as f:
                        self.assertEqual(f.read(), data, "%s changed" % name)

    def needs(self, script):
        if ".flac" in script and not FLAC_BUILT:
            self.skipTest("FLAC is not built")
        if re.search(r"(^| )-q", script, re.M) and not SOXR_BUILT:
            self.skipTest("-q is not built")
        if "iconv" in script and shutil.which("iconv") is None:
            self.skipTest("iconv is not installed")


def main():
    global RPKT, PAGE, FLAC_BUILT, SOXR_BUILT
    if len(sys.argv) != 5:
        sys.exit("usage: manual_examples_test.py RPKT PAGE FLAC_BUILT "
                 "SOXR_BUILT")
    RPKT, PAGE = os.path.abspath(sys.argv[1]), sys.argv[2]
    FLAC_BUILT, SOXR_BUILT = sys.argv[3] == "1", sys.argv[4] == "1"
    if shutil.which("groff") is None:
        print("manual_examples_test: groff is not installed; skipped",
              file=sys.stderr)
        return SKIP
    return run_cases()


if __name__ == "__main__":
    sys.exit(main())
