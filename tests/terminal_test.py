#!/usr/bin/env python3
"""What rpkt prints on a real pseudo-terminal, and through a pipe beside it.

Runs the rpkt binary named on the command line with its standard output on
a pseudo-terminal (in raw mode, so the bytes arrive as written) under
several locales: the locale's language chooses Japanese or English texts,
a Japanese one in the locale's character set (UTF-8, EUC-JP, else
Shift-JIS), and failures then name what failed and why; the C locale, or
none, gives the Japanese texts alone, in the terminal's character set; the
progress line is redrawn in place. A pipe or a file gets the same texts
where the locale chose a language, else exactly the Shift-JIS bytes, and
one '*' per chunk in every language.
When the samples go to standard output, a terminal on standard error gets
the texts by the same rules, and a terminal on the samples' side is
refused; an interrupt ends the progress line where it stood.
Exits 0 when all hold, 1 otherwise, 77 (skipped) without a UTF-8 locale.
"""

import errno
import locale
import os
import pty
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "support"))
import pseudo_terminal  # noqa: E402

SKIP = 77
RPKT = None
CHUNK = 16384

# Japanese in UTF-8, with nothing added: the language is the C locale's,
# the character set UTF-8.
UTF8_ENV = {"LANG": "C", "LC_CTYPE": "C.UTF-8"}

# (environment, the texts' form, whether failures name what failed). A
# locale counts by its name, installed or not; LC_ALL, LC_MESSAGES and
# LANG choose the language, the first that is set and not empty, and the
# character set is chosen by LC_ALL, LC_CTYPE and LANG.
LANGUAGES = (
    ({"LANG": "ja_JP.UTF-8"}, "utf-8", True),
    ({"LC_ALL": "ja_JP.utf8"}, "utf-8", True),
    ({"LANG": "en_US.UTF-8"}, "english", True),
    ({"LANG": "C.UTF-8"}, "english", True),
    ({"LANG": "xx_YY.UTF-8"}, "english", True),
    ({"LANG": "de_DE"}, "english", True),
    ({"LC_ALL": "", "LANG": "en_US.UTF-8"}, "english", True),
    ({"LC_MESSAGES": "ja_JP.UTF-8", "LANG": "en_US.UTF-8"}, "utf-8", True),
    ({"LANG": "ja_JP.SJIS"}, "shift_jis", True),
    ({"LANG": "ja_JP"}, "shift_jis", True),
    ({"LANG": "ja_JP.eucJP"}, "euc_jp", True),
    ({"LC_ALL": "ja_JP.EUC-JP@x"}, "euc_jp", True),
    ({"LANG": "C", "LC_CTYPE": "ja_JP.eucJP"}, "euc_jp", False),
    (UTF8_ENV, "utf-8", False),
    ({"LC_ALL": "C"}, "shift_jis", False),
    ({"LANG": "C.UTF-8", "LC_ALL": "POSIX"}, "shift_jis", False),
    ({"LANG": "POSIX"}, "shift_jis", False),
    ({}, "shift_jis", False),
)
JAPANESE = LANGUAGES[0]
ENGLISH = LANGUAGES[2]
EUC_JP = next(l for l in LANGUAGES if l[1] == "euc_jp")

MESSAGES = {
    "input_open": ("入力ファイルを開けません", "cannot open the input file"),
    "input_read": ("入力ファイルを読み込めません",
                   "cannot read the input file"),
    "output_open": ("出力ファイルを開けません",
                    "cannot open the output file"),
    "too_many": ("ファイル名が多すぎます", "too many file names"),
    "same_file": ("入力と出力が同じファイルです",
                  "the input and the output are the same file"),
    "wav_header": ("WAVふぁいるのヘッダー読み込み失敗",
                   "reading the WAV file header failed"),
    "aiff_header": ("AIFFファイルのヘッダー読み込み失敗",
                    "reading the AIFF file header failed"),
    "aiff_format": ("AIFFのデータ形式が対応外です",
                    "the AIFF data format is not supported"),
    "wav_short": ("WAVファイルのデータが途中で終わっています",
                  "the WAV file's data ends part way"),
    "aiff_short": ("AIFFファイルのデータが途中で終わっています",
                   "the AIFF file's data ends part way"),
    "unknown_option": ("不明なオプションです", "unknown option"),
    "output_exists": ("出力ファイルが既に存在します",
                      "the output file already exists"),
}


def message(form, text, tail=""):
    """A failure's line, `tail` (the name and reason) before its end."""
    japanese, english = MESSAGES[text]
    if form == "english":
        return (english + tail + "\n").encode()
    return (japanese + tail + "\n").encode(form)


def environment(extra):
    env = {k: v for k, v in os.environ.items()
           if k not in ("LANG", "LANGUAGE") and not k.startswith("LC_")}
    env.update(extra)
    return env


def on_terminal(args, cwd, env, **where):
    """Runs rpkt with standard output, or the descriptor `side` names, on a
    raw pseudo-terminal (see pseudo_terminal.on_terminal)."""
    return pseudo_terminal.on_terminal([RPKT] + args, cwd, environment(env),
                                       timeout=60, **where)


def through_pipe(args, cwd, env):
    proc = subprocess.run([RPKT] + args, cwd=cwd, env=environment(env),
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL)
    return proc.stdout, proc.returncode


def into_file(args, cwd, env):
    with tempfile.TemporaryFile() as texts:
        status = subprocess.run([RPKT] + args, cwd=cwd, env=environment(env),
                                stdin=subprocess.DEVNULL, stdout=texts,
                                stderr=subprocess.DEVNULL).returncode
        texts.seek(0)
        return texts.read(), status


def off_terminal(form, named):
    """The form of the texts in a pipe or a file: the terminal's where the
    locale chose a language, else the Shift-JIS bytes."""
    return form if named else "shift_jis"


def report(form, name, side, stereo=True):
    english = form == "english"
    title = ("%s PCM" % side if english
             else {"input": "入力ＰＣＭ", "output": "出力ＰＣＭ"}[side])
    text = ("%s[%s]\n    16Bit\n    %s\n    44100 Hz\n    %s\n"
            % (title, name, "stereo" if stereo else "monaural",
               "signed" if english else "符号付き"))
    return text.encode("ascii" if english else form)


def reports(form, in_name, out_name):
    return report(form, in_name, "input") + report(form, out_name, "output")


class Terminal(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.cwd = self.dir.name

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, size):
        with open(os.path.join(self.cwd, name), "wb") as f:
            f.truncate(size)

    def test_language_and_character_set_choose_the_texts(self):
        self.write("A.PHL", 4)
        missing = os.strerror(errno.ENOENT)
        for env, form, named in LANGUAGES:
            with self.subTest(env=env):
                # Forced: each language's run replaces the last one's B.P16.
                out, status = on_terminal(["--force", "A.PHL", "B.P16"],
                                          self.cwd, env)
                self.assertEqual(status, 0)
                self.assertTrue(
                    out.startswith(reports(form, "A.PHL", "B.P16") + b"\r["),
                    out)
                out, status = on_terminal(["none.PHL"], self.cwd, env)
                tail = ": none.PHL (%s)" % missing if named else ""
                self.assertEqual((out, status),
                                 (message(form, "input_open", tail), 1))

    def test_pipe_and_file_get_the_locale_s_texts_and_the_marks(self):
        self.write("A.PHL", 2 * CHUNK + 4)
        missing = os.strerror(errno.ENOENT)
        for env, form, named in LANGUAGES:
            form = off_terminal(form, named)
            for runner in (through_pipe, into_file):
                with self.subTest(env=env, runner=runner.__name__):
                    # Forced: each run replaces the last one's B.P16.
                    out, status = runner(["--force", "A.PHL", "B.P16"],
                                         self.cwd, env)
                    self.assertEqual(status, 0)
                    self.assertEqual(out, reports(form, "A.PHL", "B.P16")
                                     + b"***\n")
                    out, status = runner(["none.PHL"], self.cwd, env)
                    tail = ": none.PHL (%s)" % missing if named else ""
                    self.assertEqual((out, status),
                                     (message(form, "input_open", tail), 1))
        # The texts on standard error, when the samples go to standard
        # output, follow the same rule.
        for env, form, named in (JAPANESE, ENGLISH, EUC_JP, LANGUAGES[-1]):
            with self.subTest(env=env, side="standard error"):
                proc = subprocess.run(
                    [RPKT, "A.PHL", "-"], cwd=self.cwd, env=environment(env),
                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                    stderr=subprocess.PIPE)
                self.assertEqual(proc.returncode, 0)
                self.assertEqual(proc.stderr,
                                 reports(off_terminal(form, named), "A.PHL",
                                         "-") + b"***\n")

    def test_failures_name_what_failed_and_why(self):
        self.write("A.PHL", 4)
        self.write("H.WAV", 20)
        self.write("H.aif", 20)
        with open(os.path.join(self.cwd, "F.aif"), "wb") as f:
            comm = struct.pack(">4sIHIH10s4s", b"COMM", 22, 2, 0, 16,
                               b"\x40\x0e\xac\x44" + bytes(6), b"QDM2")
            f.write(b"FORM" + struct.pack(">I", 4 + len(comm) + 16) + b"AIFC"
                    + comm + b"SSND" + struct.pack(">III", 8, 0, 0))
        # Real sizes of 1,000 sample bytes, of which 4 are there.
        with open(os.path.join(self.cwd, "C.WAV"), "wb") as f:
            f.write(b"RIFF" + struct.pack("<I", 1036) + b"WAVEfmt "
                    + struct.pack("<IHHIIHH", 16, 1, 2, 44100, 176400, 4, 16)
                    + b"data" + struct.pack("<I", 1000) + bytes(4))
        with open(os.path.join(self.cwd, "C.aif"), "wb") as f:
            comm = struct.pack(">4sIHIH10s", b"COMM", 18, 2, 250, 16,
                               b"\x40\x0e\xac\x44" + bytes(6))
            f.write(b"FORM" + struct.pack(">I", 4 + len(comm) + 1016) + b"AIFF"
                    + comm + b"SSND" + struct.pack(">III", 1008, 0, 0)
                    + bytes(4))
        os.mkdir(os.path.join(self.cwd, "D.PHL"))
        self.write("A.S44", 4)
        # (arguments, text, name, the system's reason)
        cases = (
            (["none.PHL", "X.P16"], "input_open", "none.PHL", errno.ENOENT),
            (["D.PHL", "X.P16"], "input_open", "D.PHL", errno.EISDIR),
            (["A.PHL", "no/X.P16"], "output_open", "no/X.P16", errno.ENOENT),
            (["A.PHL", "B.P16", "C.P16"], "too_many", "C.P16", None),
            (["--verbose", "A.PHL"], "unknown_option", "--verbose", None),
            (["A.PHL"], "output_exists", "A.S44", None),
            (["A.PHL", "./A.PHL"], "same_file", "./A.PHL", None),
            (["H.WAV"], "wav_header", "H.WAV", None),
            (["H.aif"], "aiff_header", "H.aif", None),
            (["F.aif", "X.P16"], "aiff_format", "F.aif", None),
            (["C.WAV", "X.P16"], "wav_short", "C.WAV", None),
            (["C.aif", "X.P16"], "aiff_short", "C.aif", None),
        )
        for (env, form, _), runner in (
                (JAPANESE, on_terminal), (ENGLISH, on_terminal),
                (JAPANESE, through_pipe), (ENGLISH, into_file),
                (EUC_JP, through_pipe)):
            for args, text, name, code in cases:
                with self.subTest(env=env, runner=runner.__name__, args=args):
                    out, status = runner(args, self.cwd, env)
                    tail = ": " + name
                    if code is not None:
                        tail += " (%s)" % os.strerror(code)
                    self.assertEqual(status, 1)
                    self.assertTrue(
                        out.endswith(message(form, text, tail)), out)

    def test_unreadable_input_names_the_permission(self):
        # root reads every file: then the run is made as nobody.
        self.write("U.PHL", 4)
        os.chmod(os.path.join(self.cwd, "U.PHL"), 0)
        os.chmod(self.cwd, 0o755)
        prefix = []
        if os.geteuid() == 0:
            if shutil.which("setpriv") is None:
                self.skipTest("root without setpriv reads every file")
            prefix = ["setpriv", "--reuid=65534", "--regid=65534",
                      "--clear-groups"]
        tail = ": U.PHL (%s)" % os.strerror(errno.EACCES)
        for env, form, _ in (JAPANESE, ENGLISH):
            out, status = pseudo_terminal.on_terminal(
                prefix + [RPKT, "U.PHL", "X.P16"], self.cwd, environment(env),
                timeout=60)
            self.assertEqual((out, status),
                             (message(form, "input_open", tail), 1))

    def test_progress_is_one_line_ending_at_100_percent(self):
        size = 128 * 1024 * 1024
        chunks = size // CHUNK + 1
        self.write("BIG.PHL", size)
        started = time.monotonic()
        out, status = on_terminal(["BIG.PHL", "BIG.P16"], self.cwd, UTF8_ENV)
        seconds = time.monotonic() - started
        self.assertEqual(status, 0)
        head = reports("utf-8", "BIG.PHL", "BIG.P16")
        self.assertTrue(out.startswith(head), out[:200])
        progress = out[len(head):]
        # Far fewer bytes than one mark per chunk, one line, and no marks.
        self.assertLess(len(progress), chunks // 2, progress)
        self.assertEqual(progress.count(b"\n"), 1, progress)
        self.assertTrue(progress.endswith(b"\n"), progress)
        self.assertNotIn(b"*", progress)
        draws = progress[:-1].split(b"\r")[1:]
        # The first draw, about ten a second, and the last.
        self.assertGreaterEqual(len(draws), 2, progress)
        self.assertLessEqual(len(draws), 10 * seconds + 3, progress)
        for draw in draws:
            self.assertRegex(draw, rb"^\[[#-]{20}\] +\d+% +[\d.]+ / 128\.0 MiB"
                                   rb" +[\d.]+ MiB/s$")
            self.assertEqual(len(draw), len(draws[-1]), progress)
        self.assertRegex(draws[0], rb"^\[-{20}\] +0% ")
        self.assertRegex(draws[-1], rb"^\[#{20}\] 100% 128\.0 / 128\.0 MiB ")

    def test_unknown_size_shows_bytes_and_rate_without_percent(self):
        fifo = os.path.join(self.cwd, "F.PHL")
        os.mkfifo(fifo)

        def feed():
            with open(fifo, "wb") as f:
                f.write(b"\0" * (3 * CHUNK))

        feeder = threading.Thread(target=feed)
        feeder.start()
        out, status = on_terminal(["F.PHL", "O.P16"], self.cwd, UTF8_ENV)
        feeder.join()
        self.assertEqual(status, 0)
        progress = out[len(reports("utf-8", "F.PHL", "O.P16")):]
        self.assertTrue(progress.endswith(b"\n"), progress)
        last = progress[:-1].split(b"\r")[-1]
        self.assertRegex(last, rb"^ +0\.0 MiB +[\d.]+ MiB/s$")
        self.assertNotIn(b"%", progress)
        with open(os.path.join(self.cwd, "O.P16"), "rb") as f:
            self.assertEqual(len(f.read()), 3 * CHUNK)

    def test_failure_message_starts_on_a_fresh_line(self):
        with open(os.path.join(self.cwd, "d.PHL"), "wb") as f:
            f.write(bytes(4 * 16384))
        os.symlink("/dev/full", os.path.join(self.cwd, "d.S44"))
        out, status = on_terminal(["d.PHL", "d.S44"], self.cwd, UTF8_ENV)
        self.assertEqual(status, 1)
        message = "出力ファイルに書き込めません\n".encode()
        head = reports("utf-8", "d.PHL", "d.S44")
        self.assertTrue(out.startswith(head + b"\r"), out)
        self.assertTrue(out.endswith(b"MiB/s\n" + message), out)


class StandardStreams(unittest.TestCase):
    """Terminals beside "-": the texts' terminal is standard error when the
    samples go to standard output, and samples are never taken from or
    sent to a terminal."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.cwd = self.dir.name
        with open(os.path.join(self.cwd, "A.PHL"), "wb") as f:
            f.write(bytes(range(256)) * 16)

    def tearDown(self):
        self.dir.cleanup()

    def test_texts_on_standard_error_choose_their_form_there(self):
        for env, encoding, _ in (JAPANESE, ENGLISH, ({"LC_ALL": "C"},
                                                     "shift_jis", False)):
            path = os.path.join(self.cwd, "out.S44")
            with open(path, "wb") as samples:
                out, status = on_terminal(["A.PHL", "-"], self.cwd, env,
                                          side=2, others=samples)
            self.assertEqual(status, 0, env)
            # The progress line too, as on any terminal.
            self.assertTrue(
                out.startswith(reports(encoding, "A.PHL", "-") + b"\r["),
                (env, out))
            # ".PHL" and ".S44" hold the same bytes.
            with open(path, "rb") as f:
                self.assertEqual(f.read(), bytes(range(256)) * 16, env)

    def test_terminal_is_refused_as_the_samples_side(self):
        # The FIFO has no writer: opening it would wait for ever, so the
        # refusal must come before the input is touched.
        os.mkfifo(os.path.join(self.cwd, "F.S44"))
        for side, args, message in (
                (0, ["-", "O.S44"], "入力ファイルを開けません\n"),
                (0, ["-.S44", "O.S44"], "入力ファイルを開けません\n"),
                (1, ["F.S44", "-"], "出力ファイルを開けません\n"),
                (1, ["F.S44", "-.M22"], "出力ファイルを開けません\n")):
            with tempfile.TemporaryFile() as texts:
                out, status = on_terminal(args, self.cwd, UTF8_ENV,
                                          side=side, others=texts)
                texts.seek(0)
                self.assertEqual((status, out), (1, b""), args)
                self.assertEqual(texts.read(), message.encode("shift_jis"),
                                 args)
            self.assertFalse(os.path.exists(os.path.join(self.cwd, "O.S44")))

    def test_terminal_named_as_the_output_is_refused(self):
        # By its own name, not "-": a terminal is a device, and refused as
        # the samples side all the same, before a byte reaches it.
        master, slave = pty.openpty()
        try:
            name = os.ttyname(slave)
            out, status = through_pipe(["A.PHL", name], self.cwd,
                                       {"LC_ALL": "C"})
            self.assertEqual((status, out),
                             (1, report("shift_jis", "A.PHL", "input")
                              + message("shift_jis", "output_open")))
            os.set_blocking(master, False)
            with self.assertRaises(BlockingIOError):
                os.read(master, 1)
        finally:
            os.close(master)
            os.close(slave)

    def test_interrupt_ends_the_line_where_it_stood(self):
        with open(os.path.join(self.cwd, "BIG.PHL"), "wb") as f:
            f.truncate(64 * 1024 * 1024)
        fifo = os.path.join(self.cwd, "O.P16")
        os.mkfifo(fifo)
        reader = {}

        def read_slowly():
            with open(fifo, "rb") as f:
                f.read(1024 * 1024)
                reader["paused"].wait(30)
                while f.read(1 << 20):
                    pass

        def interrupt(proc):
            # The run blocks on the FIFO that is not read; it is stopped
            # there, then the FIFO is drained.
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                with open("/proc/%d/stat" % proc.pid) as f:
                    if f.read().rsplit(")", 1)[1].split()[0] == "S":
                        break
                time.sleep(0.05)
            time.sleep(0.3)
            proc.send_signal(signal.SIGINT)
            reader["paused"].set()

        reader["paused"] = threading.Event()
        thread = threading.Thread(target=read_slowly)
        thread.start()
        out, status = on_terminal(["BIG.PHL", "O.P16"], self.cwd, UTF8_ENV,
                                  during=interrupt)
        thread.join()
        self.assertEqual(status, -signal.SIGINT)
        message = "変換を中断しました\n".encode()
        self.assertTrue(out.endswith(b"MiB/s\n" + message), out[-200:])
        last = out[:-len(message) - 1].split(b"\r")[-1]
        self.assertRegex(last, rb"^\[[#-]{20}\] +\d+% ")
        self.assertNotRegex(last, rb"100%")


class Help(unittest.TestCase):
    """"--help" in the locale's language, on a terminal or through a pipe;
    the help letters keep the usage text everywhere."""

    # Every option, every extension and both stream names.
    MENTIONED = ("-s", "-m", "-f0", "-f5", "-rN", "-bN", "-vN", "-q",
                 "-h -H -?", "--help",
                 "--version", "--force", "--  ", "-.S44", ".M44 .P44 .S44",
                 ".M32 .P32 .S32", ".M48 .P48 .S48", ".M22 .S22", ".M16 .S16",
                 ".M24 .S24", ".PC8", ".PHL", ".P16", ".WAV", ".FLA")

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.cwd = self.dir.name

    def tearDown(self):
        self.dir.cleanup()

    def test_help_in_the_locale_s_language_everywhere(self):
        piped, status = through_pipe(["--help"], self.cwd, {"LC_ALL": "C"})
        self.assertEqual(status, 0)
        japanese = piped.decode("shift_jis")
        for env, form, named in LANGUAGES:
            for runner, form in ((on_terminal, form),
                                 (through_pipe, off_terminal(form, named))):
                with self.subTest(env=env, runner=runner.__name__):
                    out, status = runner(["--help"], self.cwd, env)
                    self.assertEqual(status, 0)
                    if form != "english":
                        self.assertEqual(out, japanese.encode(form))
                        continue
                    english = out.decode("ascii")
                    self.assertTrue(english.startswith("rpkt: "), english)
                    self.assertNotEqual(english, japanese)
                    for word in self.MENTIONED:
                        self.assertIn(word, english)
        for word in self.MENTIONED:
            self.assertIn(word, japanese)
        self.assertIn("-.拡張子", japanese)

    def test_help_letters_print_the_usage_text_everywhere(self):
        usage, status = through_pipe([], self.cwd, {})
        self.assertEqual(status, 0)
        self.assertTrue(usage.startswith(b" Ripplekit for Nemi\n"), usage)
        for arg in ("-h", "-H", "-?"):
            for env, _, _ in (JAPANESE, ENGLISH, ({}, None, None)):
                with self.subTest(arg=arg, env=env):
                    self.assertEqual(on_terminal([arg], self.cwd, env),
                                     (usage, 0))
                    self.assertEqual(through_pipe([arg], self.cwd, env),
                                     (usage, 0))


def main():
    global RPKT
    RPKT = os.path.abspath(sys.argv[1])
    try:
        locale.setlocale(locale.LC_ALL, "C.UTF-8")
    except locale.Error:
        print("terminal_test: no C.UTF-8 locale; skipped", file=sys.stderr)
        return SKIP
    locale.setlocale(locale.LC_ALL, "C")
    program = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
