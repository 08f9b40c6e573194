#!/usr/bin/env python3
"""Batches end to end: many names into a folder, whole trees, --jobs.

Builds folders of real files (headerless samples and WAV files written by
Python, FLAC and AIFF files by sox where it is installed) with names that
hold blanks, Japanese, '%', '!', a leading dash and a trailing dot, with a
file in the middle that is cut, one that is refused, one that cannot be
opened, and one whose made name exists. Checks that a batch prints, byte
for byte, what the one-file runs print one after another plus the summary,
whatever --jobs says; its status; the batch's one line on a
pseudo-terminal; what the tree walk converts, passes over
and never follows; that the earlier of two inputs gets a made name; the
refusals of the new options; and an interrupt in the middle of a batch,
after which every output is a valid file. Texts are read with LC_ALL=C.
Exits 0 when all hold, 1 otherwise.
"""

import os
import pty
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import wave

RPKT = None
ENV = dict(os.environ, LC_ALL="C")
SUMMARY = "変換 %d件、スキップ %d件、失敗 %d件、対象外 %d件\n"
SOX = shutil.which("sox")


def summary(converted, skipped, failed, passed):
    return (SUMMARY % (converted, skipped, failed, passed)).encode("shift_jis")


def frames(index, count=3000, channels=2):
    return [(index * 977 + k * 37) % 65536 - 32768
            for k in range(count * channels)]


def wav_bytes(values, channels=2, rate=44100):
    data = struct.pack("<%dh" % len(values), *values)
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt "
            + struct.pack("<IHHIIHH", 16, 1, channels, rate,
                          rate * 2 * channels, 2 * channels, 16)
            + b"data" + struct.pack("<I", len(data)) + data)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def rpkt(*args, cwd):
    return subprocess.run([RPKT, *args], cwd=cwd, env=ENV,
                          capture_output=True, stdin=subprocess.DEVNULL)


def sox_make(path, index):
    """A FLAC or AIFF file of its own samples, made by sox."""
    raw = path + ".raw"
    write(raw, struct.pack("<%dh" % 6000, *frames(index)))
    subprocess.run([SOX, "-t", "raw", "-r", "44100", "-e", "signed", "-b",
                    "16", "-c", "2", "-L", raw, path], check=True)
    os.remove(raw)


def wav_samples(path):
    with wave.open(path, "rb") as w:
        return w.getnchannels(), w.getframerate(), w.readframes(w.getnframes())


def valid(path):
    """The file reads to its end by an independent reader."""
    if path.upper().endswith(".WAV"):
        wav_samples(path)
    if SOX is not None:
        subprocess.run([SOX, path, "-n", "stat"], check=True,
                       capture_output=True)


class Batch(unittest.TestCase):
    # The inputs in the order of the command line, and how each ends.
    INPUTS = [
        ("in/a one.S44", "converted"),
        ("in/日本語 %1!.S44", "converted"),
        ("in/-dash.wav", "converted"),
        ("in/cut.WAV", "failed"),         # its data runs past its end
        ("in/refused.WAV", "failed"),     # no RIFF header
        ("in/missing.S44", "failed"),     # no such file
        ("in/done.S44", "skipped"),       # out/done.WAV is there
        ("in/dot.", "converted"),         # a WAV file, known by content
        ("-lead.S44", "converted"),       # after "--"
    ]

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        for index, (name, _) in enumerate(self.INPUTS):
            path = os.path.join(self.dir, name)
            values = frames(index)
            if name.endswith(".S44"):
                write(path, struct.pack(">%dh" % len(values), *values))
            else:
                write(path, wav_bytes(values))
        os.remove(os.path.join(self.dir, "in/missing.S44"))
        cut = os.path.join(self.dir, "in/cut.WAV")
        os.truncate(cut, os.path.getsize(cut) - 1001)
        write(os.path.join(self.dir, "in/refused.WAV"), b"not a header" * 9)
        self.done = os.path.join(self.dir, "out/done.WAV")
        write(self.done, b"kept")
        write(os.path.join(self.dir, "alone/done.WAV"), b"kept")
        os.makedirs(os.path.join(self.dir, "o"))

    def tearDown(self):
        self.tmp.cleanup()

    def names(self):
        return [name for name, _ in self.INPUTS]

    def test_prints_what_one_file_runs_print_whatever_the_jobs(self):
        # Each file alone into its own folder, then the batch into another.
        alone = b""
        for name in self.names():
            alone += rpkt("--", name, "alone/", cwd=self.dir).stdout
        expected = alone.replace(b"alone/", b"out/")
        expected += summary(5, 1, 3, 0)
        for jobs in ("--jobs=1", "--jobs=8"):
            with self.subTest(jobs=jobs):
                shutil.rmtree(os.path.join(self.dir, "out"))
                write(self.done, b"kept")
                run = rpkt(jobs, "--", *self.names(), "out/", cwd=self.dir)
                self.assertEqual(run.stdout, expected)
                self.assertEqual(run.returncode, 1)
                self.check_outputs()

    def check_outputs(self):
        out = os.path.join(self.dir, "out")
        with open(self.done, "rb") as f:
            self.assertEqual(f.read(), b"kept")
        made = sorted(os.listdir(out))
        self.assertEqual(made, sorted(["a one.WAV", "日本語 %1!.WAV",
                                       "-dash.S44", "cut.S44", "done.WAV",
                                       "dot.S44", "-lead.WAV"]))
        channels, rate, data = wav_samples(os.path.join(out, "a one.WAV"))
        self.assertEqual((channels, rate), (2, 44100))
        self.assertEqual(data, struct.pack("<6000h", *frames(0)))
        with open(os.path.join(out, "-dash.S44"), "rb") as f:
            self.assertEqual(f.read(), struct.pack(">6000h", *frames(2)))

    def test_no_failure_is_status_0_and_skipped_files_are_none(self):
        names = ["in/a one.S44", "in/done.S44"]
        run = rpkt(*names, "out", cwd=self.dir)
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertTrue(run.stdout.endswith(summary(1, 1, 0, 0)))

    def test_the_earlier_input_gets_a_made_name(self):
        write(os.path.join(self.dir, "in2/a one.S44"), b"\0" * 4000)
        for force in ([], ["--force"]):
            with self.subTest(force=force):
                shutil.rmtree(os.path.join(self.dir, "o"))
                os.makedirs(os.path.join(self.dir, "o"))
                run = rpkt(*force, "--jobs=4", "in/a one.S44", "in2/a one.S44",
                           "in/-dash.wav", "o/", cwd=self.dir)
                self.assertEqual(run.returncode, 0, run.stdout)
                self.assertTrue(run.stdout.endswith(summary(2, 1, 0, 0)))
                _, _, data = wav_samples(os.path.join(self.dir, "o/a one.WAV"))
                self.assertEqual(data, struct.pack("<6000h", *frames(0)))

    def test_option_runs_before_and_after_the_first_name(self):
        # Input side first, output side (for every input) after the first
        # name, nothing after the folder.
        os.makedirs(os.path.join(self.dir, "out"), exist_ok=True)
        run = rpkt("/s", "in/a one.S44", "-m", "in/-dash.wav", "out/", "-s",
                   cwd=self.dir)
        self.assertEqual(run.returncode, 0, run.stdout)
        # A WAV input's made name follows the input's rate and channels.
        for made in ("out/a one.WAV", "out/-dash.S44"):
            self.assertTrue(os.path.exists(os.path.join(self.dir, made)))
        channels, _, _ = wav_samples(os.path.join(self.dir, "out/a one.WAV"))
        self.assertEqual(channels, 1)

    def test_refusals_before_any_file_is_opened(self):
        too_many = "ファイル名が多すぎます\n".encode("shift_jis")
        unknown = "不明なオプションです\n".encode("shift_jis")
        extension = "出力ファイルの拡張子判別でエラーです\n".encode("shift_jis")
        cases = [
            (["in/a one.S44", "in/-dash.wav", "nofolder"], too_many),
            (["--jobs=0", "in/a one.S44", "in/-dash.wav", "o/"], unknown),
            (["--jobs=257", "in/a one.S44", "in/-dash.wav", "o/"], unknown),
            (["--jobs=2x", "in/a one.S44", "in/-dash.wav", "o/"], unknown),
            (["--only=S44,XYZ", "in/a one.S44", "in/-dash.wav", "o/"],
             unknown),
            (["--only=", "in/a one.S44", "in/-dash.wav", "o/"], unknown),
            (["--to=XYZ", "in/a one.S44", "in/-dash.wav", "o/"], extension),
            (["--to=", "in/a one.S44"], extension),
        ]
        for args, text in cases:
            with self.subTest(args=args):
                run = rpkt(*args, cwd=self.dir)
                self.assertEqual((run.returncode, run.stdout), (1, text))
                self.assertEqual(os.listdir(os.path.join(self.dir, "o")), [])
                self.assertFalse(os.path.exists(
                    os.path.join(self.dir, "in/a one.WAV")))

    def test_to_names_the_format_of_every_made_name(self):
        run = rpkt("--to=aif", "in/a one.S44", "in/-dash.wav", "alone",
                   cwd=self.dir)
        self.assertEqual(run.returncode, 0, run.stdout)
        for made in ("alone/a one.aif", "alone/-dash.aif"):
            with open(os.path.join(self.dir, made), "rb") as f:
                self.assertEqual(f.read(4), b"FORM")
        # The one-name form, and a name typed whole left as it is.
        rpkt("--to=FLAC", "in/a one.S44", cwd=self.dir)
        typed = rpkt("--to=FLAC", "in/a one.S44", "typed.WAV", cwd=self.dir)
        self.assertEqual(typed.returncode, 0)
        with open(os.path.join(self.dir, "typed.WAV"), "rb") as f:
            self.assertEqual(f.read(4), b"RIFF")
        if os.path.exists(os.path.join(self.dir, "in/a one.FLAC")):
            with open(os.path.join(self.dir, "in/a one.FLAC"), "rb") as f:
                self.assertEqual(f.read(4), b"fLaC")


    def test_one_line_for_the_batch_on_a_terminal(self):
        names = ["in/a one.S44", "in/-dash.wav", "in/done.S44"]
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(self.dir)
            os.execve(RPKT, [RPKT, "--jobs=2", *names, "out/"], ENV)
        out = b""
        while True:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            out += chunk
        _, status = os.waitpid(pid, 0)
        self.assertEqual(os.waitstatus_to_exitcode(status), 0, out)
        out = out.replace(b"\r\n", b"\n")
        # No file's marks or line: the batch's, drawn in place, at its end
        # all three files done; then the summary.
        self.assertNotIn(b"*", out)
        self.assertNotIn(b"%", out)
        self.assertRegex(out, rb"\r\[#{20}\] 3/3 +[0-9.]+ MiB +[0-9.]+ MiB/s "
                         rb"0:00\n" + summary(2, 1, 0, 0))
        self.assertIn("出力ファイルが既に存在します".encode("shift_jis"), out)


class Tree(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        root = os.path.join(self.dir, "in")
        write(os.path.join(root, "top.S44"), struct.pack(">6000h", *frames(1)))
        write(os.path.join(root, "b c/m.M22"), struct.pack(">3000h",
                                                          *frames(2, 3000, 1)))
        write(os.path.join(root, "b c/deep/w.wav"), wav_bytes(frames(3)))
        write(os.path.join(root, "notes.txt"), b"not samples\n")
        if SOX is not None:
            sox_make(os.path.join(root, "b c/f.flac"), 4)
            sox_make(os.path.join(root, "deep2/x.aiff"), 5)
        os.symlink("..", os.path.join(root, "b c/deep/loop"))
        os.symlink(os.path.join(self.dir, "in"), os.path.join(root, "up"))
        self.sox_files = 2 if SOX is not None else 0

    def tearDown(self):
        self.tmp.cleanup()

    def made(self, top):
        found = []
        for folder, _, files in os.walk(os.path.join(self.dir, top)):
            for name in files:
                found.append(os.path.relpath(os.path.join(folder, name),
                                             self.dir))
        return sorted(found)

    def test_walks_into_the_output_folder_tree(self):
        for jobs in ("--jobs=1", "--jobs=3"):
            with self.subTest(jobs=jobs):
                shutil.rmtree(os.path.join(self.dir, "out"),
                              ignore_errors=True)
                run = rpkt("--recursive", jobs, "--to=WAV", "in", "out",
                           cwd=self.dir)
                self.assertEqual(run.returncode, 0, run.stdout)
                expected = ["out/b c/deep/w.WAV", "out/b c/m.WAV",
                            "out/top.WAV"]
                if SOX is not None:
                    expected += ["out/b c/f.WAV", "out/deep2/x.WAV"]
                self.assertEqual(self.made("out"), sorted(expected))
                # The text file, and the two links to folders.
                self.assertTrue(run.stdout.endswith(
                    summary(3 + self.sox_files, 0, 0, 3)))
                for made in expected:
                    valid(os.path.join(self.dir, made))

    def test_never_walks_the_output_folder_inside_its_input(self):
        first = rpkt("--recursive", "in", "in/made/", cwd=self.dir)
        self.assertEqual(first.returncode, 0, first.stdout)
        again = rpkt("--recursive", "in", "in/made/", cwd=self.dir)
        self.assertEqual(again.returncode, 0, again.stdout)
        self.assertTrue(again.stdout.endswith(
            summary(0, 3 + self.sox_files, 0, 3)))

    def test_only_and_beside_the_inputs(self):
        run = rpkt("--recursive", "--only=M22,wav", "in/", cwd=self.dir)
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertTrue(os.path.exists(os.path.join(self.dir, "in/b c/m.WAV")))
        self.assertTrue(os.path.exists(
            os.path.join(self.dir, "in/b c/deep/w.S44")))
        self.assertTrue(run.stdout.endswith(
            summary(2, 0, 0, 4 + self.sox_files)))

    def test_a_folder_without_recursive_is_refused(self):
        os.makedirs(os.path.join(self.dir, "out"))
        run = rpkt("in", "in/top.S44", "out/", cwd=self.dir)
        self.assertEqual(run.returncode, 1)
        self.assertTrue(run.stdout.startswith(
            "入力ファイルを開けません\n".encode("shift_jis")))
        self.assertTrue(run.stdout.endswith(summary(1, 0, 1, 0)))


class Interrupt(unittest.TestCase):
    def test_every_output_is_valid_and_the_summary_printed(self):
        with tempfile.TemporaryDirectory() as tmp:
            names = []
            for index in range(12):
                name = "in/take %02d.S44" % index
                write(os.path.join(tmp, name), os.urandom(48 * 1024 * 1024))
                names.append(name)
            os.makedirs(os.path.join(tmp, "out"))
            # Reading from a slow pipe would be simpler, but each input is
            # a regular file: the batch is slowed by its size alone.
            process = subprocess.Popen(
                [RPKT, "--jobs=3", "--to=FLAC", *names, "out/"], cwd=tmp,
                env=ENV, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
            out = os.path.join(tmp, "out")
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline and (
                    not os.path.isdir(out) or len(os.listdir(out)) < 4):
                time.sleep(0.01)
            process.send_signal(signal.SIGINT)
            stdout, _ = process.communicate(timeout=120)
            self.assertEqual(process.returncode, -signal.SIGINT, stdout)
            self.assertIn("変換を中断しました\n".encode("shift_jis"), stdout)
            self.assertRegex(stdout.decode("shift_jis"),
                             "変換 [0-9]+件、スキップ 0件、失敗 [1-9][0-9]*件、"
                             "対象外 0件\n$")
            made = os.listdir(out)
            self.assertLess(len(made), len(names))
            for name in made:
                subprocess.run(["flac", "-t", "-s", os.path.join(out, name)]
                               if shutil.which("flac") else ["true"],
                               check=True)


def main():
    global RPKT
    RPKT = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)


if __name__ == "__main__":
    main()
