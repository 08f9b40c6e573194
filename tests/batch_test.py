#!/usr/bin/env python3
"""The README's recipes for converting a whole folder tree, run as written.

Takes the recipes from the README's "Converting a whole folder tree"
section and runs them on a small tree with rpkt on the PATH: the xargs
script, and the GNU parallel forms (with --sshlogin naming only this
machine) when GNU parallel is installed. The tree holds names with blanks,
a nested folder, a file the pattern leaves alone, one file whose WAV file
exists already and one whose output cannot be created (its folder is
read-only: the recipes run as an unprivileged user, through setpriv when
the test runs as root). Each run must convert every other file exactly,
leave the existing WAV file alone and name its input as skipped, name the
bad one with its message, and end with status 1. A file that cannot be
converted for any other reason than an existing output (a WAV file named
as a take, whose derived name is its own) is a failure too.
Exits 0 when all hold, 1 otherwise, 77 (skipped) as root without setpriv.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "support"))
from readme import code_blocks  # noqa: E402

RPKT = None
README = None

GOOD = ["a/one.S44", "b c/two.s44", "b c/deep/three.S44"]
BAD = "bad/four.S44"
DONE = "a/five.S44"  # its WAV file is there before the run
NOBODY = 65534



def samples(index):
    """Stereo 16-bit frames, high byte first, different for every file."""
    values = [(index * 1000 + k * 37) % 65536 - 32768 for k in range(2 * 300)]
    return struct.pack(">%dh" % len(values), *values), values


def wav_of(values):
    data = struct.pack("<%dh" % len(values), *values)
    header = (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt "
              + struct.pack("<IHHIIHH", 16, 1, 2, 44100, 44100 * 4, 4, 16)
              + b"data" + struct.pack("<I", len(data)))
    return header + data


def is_gnu_parallel():
    if shutil.which("parallel") is None:
        return False
    version = subprocess.run(["parallel", "--version"], capture_output=True,
                             stdin=subprocess.DEVNULL)
    return b"GNU parallel" in version.stdout


class Recipes(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.tmp.name, "samples")
        bin_dir = os.path.join(self.tmp.name, "bin")
        os.makedirs(bin_dir)
        os.symlink(RPKT, os.path.join(bin_dir, "rpkt"))
        # The recipes run in a UTF-8 locale, whose texts are English: they
        # choose the texts they read themselves.
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("LANG", "LANGUAGE")
                    and not k.startswith("LC_")}
        self.env.update(PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""),
                        HOME=self.tmp.name, LANG="C.UTF-8")
        blocks = code_blocks(README, "Converting a whole folder tree")
        self.assertEqual(len(blocks), 4, blocks)
        self.script, parallel, ssh, self.separate = blocks
        self.pipelines = {"parallel": parallel, "sshlogin": ssh}
        self.assertIn(":,host1,host2", ssh)

    def tearDown(self):
        for root, dirs, _ in os.walk(self.tmp.name):
            for name in dirs:
                os.chmod(os.path.join(root, name), 0o755)
        self.tmp.cleanup()

    def make_tree(self, with_bad=True):
        for i, name in enumerate(GOOD + [DONE] + ([BAD] if with_bad else [])):
            path = os.path.join(self.root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(samples(i)[0])
        with open(os.path.join(self.root, "a", "skip.PHL"), "wb") as f:
            f.write(b"\1\2\3\4")
        with open(self.wav_path(self.root, DONE), "wb") as f:
            f.write(b"kept")
        if with_bad:  # no output can be created beside it
            os.chmod(os.path.join(self.root, "bad"), 0o555)

    @staticmethod
    def wav_path(base, name):
        return os.path.join(base, os.path.splitext(name)[0] + ".WAV")

    def run_script(self, script, folder, cwd=None):
        path = os.path.join(self.tmp.name, "rpkt-tree")
        with open(path, "w", encoding="utf-8") as f:
            f.write(script)
        command = ["sh", path, folder]
        if os.geteuid() == 0:  # root would write into the read-only folder
            for root, dirs, files in os.walk(self.tmp.name):
                for name in [root] + [os.path.join(root, n)
                                      for n in dirs + files]:
                    os.lchown(name, NOBODY, NOBODY)
            command = ["setpriv", "--reuid=%d" % NOBODY,
                       "--regid=%d" % NOBODY, "--clear-groups"] + command
        return subprocess.run(command, cwd=cwd or self.tmp.name,
                              env=self.env, capture_output=True,
                              stdin=subprocess.DEVNULL)

    def with_pipeline(self, pipeline):
        lines = self.script.rstrip("\n").split("\n")
        self.assertTrue(lines[-2].startswith("find "), lines)
        return "\n".join(lines[:-2]) + "\n" + pipeline

    def check_outputs(self, base, outcome, with_bad=True):
        for i, name in enumerate(GOOD):
            with open(self.wav_path(base, name), "rb") as f:
                self.assertEqual(f.read(), wav_of(samples(i)[1]), name)
        with open(self.wav_path(base, DONE), "rb") as f:
            self.assertEqual(f.read(), b"kept")
        self.assertFalse(os.path.exists(os.path.join(self.root, "a",
                                                     "skip.S44")))
        lines = sorted(outcome.stderr.decode().splitlines())
        want = [r"^skipped: (.*/)?%s$" % DONE]
        if with_bad:
            want.insert(0, r"^(.*/)?%s: 出力ファイルを開けません$" % BAD)
        self.assertEqual(len(lines), len(want), lines)
        for line, pattern in zip(lines, want):
            self.assertRegex(line, pattern)
        self.assertEqual(outcome.returncode, 1 if with_bad else 0, outcome)

    def test_xargs_with_absolute_and_relative_folders(self):
        for folder, cwd in ((self.root, None), (".", self.root)):
            with self.subTest(folder):
                shutil.rmtree(self.root, ignore_errors=True)
                self.make_tree()
                self.check_outputs(self.root,
                                   self.run_script(self.script, folder, cwd))

    def test_xargs_ends_with_0_when_all_convert(self):
        self.make_tree(with_bad=False)
        self.check_outputs(self.root, self.run_script(self.script, self.root),
                           with_bad=False)

    def test_xargs_counts_a_file_that_names_itself(self):
        # A 44.1 kHz stereo WAV file named as a take derives its own name:
        # no existing output, so a failure, never a skip.
        self.make_tree(with_bad=False)
        own = os.path.join(self.root, "a", "six.S44")
        with open(own, "wb") as f:
            f.write(wav_of(samples(9)[1]))
        outcome = self.run_script(self.script, self.root)
        lines = sorted(outcome.stderr.decode().splitlines())
        self.assertEqual(len(lines), 2, lines)
        self.assertRegex(lines[0], r"^(.*/)?a/six.S44: "
                         r"入力と出力が同じファイルです$")
        self.assertRegex(lines[1], r"^skipped: (.*/)?%s$" % DONE)
        self.assertEqual(outcome.returncode, 1, outcome)
        with open(own, "rb") as f:
            self.assertEqual(f.read(), wav_of(samples(9)[1]))

    def test_separate_tree(self):
        self.make_tree()
        wav_tree = os.path.join(self.tmp.name, "wav")
        head, rest = self.script.split("convert_one='", 1)
        script = (head + self.separate.replace("/srv/wav", wav_tree)
                  + rest.split("exit 1'\n", 1)[1])
        # The tree holds one WAV file already: the first one's.
        first = self.wav_path(wav_tree + self.root, GOOD[0])
        os.makedirs(os.path.dirname(first))
        with open(first, "wb") as f:
            f.write(b"kept")
        outcome = self.run_script(script, self.root)
        # There the bad file's output has room too.
        self.assertEqual(outcome.returncode, 0, outcome)
        self.assertEqual(outcome.stderr.decode(),
                         "skipped: %s\n" % os.path.join(self.root, GOOD[0]))
        with open(first, "rb") as f:
            self.assertEqual(f.read(), b"kept")
        for i, name in enumerate(GOOD + [DONE, BAD]):
            if name == GOOD[0]:
                continue
            with open(self.wav_path(wav_tree + self.root, name), "rb") as f:
                self.assertEqual(f.read(), wav_of(samples(i)[1]), name)

    @unittest.skipUnless(is_gnu_parallel(), "GNU parallel is not installed")
    def test_gnu_parallel_locally_and_by_sshlogin(self):
        for kind, pipeline in self.pipelines.items():
            with self.subTest(kind):
                shutil.rmtree(self.root, ignore_errors=True)
                self.make_tree()
                script = self.with_pipeline(
                    pipeline.replace(":,host1,host2", ":"))
                self.check_outputs(self.root,
                                   self.run_script(script, self.root))


def main():
    global RPKT, README
    RPKT = os.path.abspath(sys.argv[1])
    README = os.path.abspath(sys.argv[2])
    if os.geteuid() == 0 and shutil.which("setpriv") is None:
        print("batch_test: root, and no setpriv to drop it; skipped",
              file=sys.stderr)
        return 77
    program = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
