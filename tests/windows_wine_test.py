#!/usr/bin/env python3
r"""rpkt.exe under Wine, case by case beside the Linux build.

usage: windows_wine_test.py RPKT RPKT_EXE [TEST...]

RPKT is the Linux build's binary; RPKT_EXE the Windows one, whose build
folder also holds libsoxr.dll and the helpers of tests/wine/. TESTs, as
unittest names them ("SeedRuns"), run those alone.

Every whole run of the fuzz seed table (fuzz/make_seeds.py) is made in a
fresh folder by the Linux rpkt and, in a second folder, by rpkt.exe under
wine: standard output byte for byte, the exit status, and every file the
folder holds afterwards must be the same. A seed's file size limit is set
on both processes as a resource limit, so a write fails part way as on a
full disk. Seeds with arguments that are no UTF-8 are left out: a Windows
command line is UTF-16 text, which such bytes cannot reach. A FLAC output
must hold the same samples and STREAMINFO (its MD5 too) but for the frame
sizes, not the same bytes: the two builds of libFLAC choose a frame's
predictors in floating point and round apart, so that the bytes differ at
every width (at 24 and 32 bits most often). The samples of a 'q' run may
be one 16-bit step apart: libsoxr designs its filter in floating point
through the C library's maths functions, whose last bits differ between
glibc and the Windows runtime; every other byte is the same.

Then tables of cases the seeds do not hold: standard input and output as
"-" (standard error too, and standard output as a regular file), against
the Linux run; names with a drive letter, backslashes, the \\?\ form, past
MAX_PATH or in Japanese, and folder outputs, each against the Linux run of
the same case spelt with '/' (in a report a name outside ASCII is code
page 932 on Windows); runs that Windows alone refuses (a read-only output,
a file that another process holds without sharing, the input's name in
other letters, 'q' without libsoxr.dll); W64 and AU files read through
libsndfile-1.dll, from a file and a pipe; and the names that the file layer
hands to CreateFileW for long names (Wine opens a long name in any form,
so only the names show that the \\?\ form is used). Then wildcards, which
rpkt.exe expands itself, each run against the Linux run of the names a
shell would have given. Then a log that cmd
redirects, in one code page, and the README's batch files and one-line
for forms under Wine's cmd. Last, Ctrl-C in the middle of a conversion
(Wine turns SIGINT into one), and rpkt.exe on a console (Wine's, on a
pseudo-terminal), which gets UTF-8 texts and the redrawn progress line.

Exits 0 when all hold, 1 otherwise, 77 (skipped) when wine is missing or
cannot run rpkt.exe.
"""

import hashlib
import math
import os
import re
import resource
import shutil
import signal
import subprocess
import struct
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
# The pseudo-terminal runner, and the seed table of the fuzz targets.
sys.dont_write_bytecode = True
sys.path[:0] = [os.path.join(HERE, "support"), os.path.join(HERE, "..", "fuzz")]
import make_seeds as SEEDS  # noqa: E402
import pseudo_terminal  # noqa: E402

SKIP = 77
RPKT = RPKT_EXE = HELPERS = None
CHUNK = 16384
# Wine reads the command line and file names in the locale's character set,
# LC_CTYPE's; LC_MESSAGES=C keeps rpkt's texts the Shift-JIS bytes on both
# builds, whatever the caller's locale. WINEPREFIX is set to the test's own
# prefix in main.
WINE_ENV = dict({k: v for k, v in os.environ.items()
                 if k not in ("LANG", "LANGUAGE") and not k.startswith("LC_")},
                WINEDEBUG="-all", LC_CTYPE="C.UTF-8", LC_MESSAGES="C")
# Every Wine process starts through this. Root writes to read-only files,
# as Windows lets no one: run as root, Wine loses that power, so that its
# files behave as a user's do.
WINE = ["wine"]


def parse_run_seed(data):
    """A whole-run seed as fuzz/whole_run_fuzz.cpp reads it."""
    count, limit = data[0] % 7, data[1]
    args, at = [], 2
    for _ in range(count):
        if at > len(data):
            break
        end = data.find(b"\0", at)
        end = len(data) if end < 0 else end
        args.append(data[at:end])
        at = end + 1
    file_limit = 0
    if limit:
        file_limit = limit * 8 if limit < 128 else (limit - 128) * 1024
    return args, data[at:], file_limit


def kinds(args):
    """Each argument with what the run takes it for: "name", "long" (a long
    option), "end" (the "--" after which every argument is a name) or
    "run" (an option run)."""
    ended = False
    for arg in args:
        if ended:
            kind = "name"
        elif arg == b"--":
            kind, ended = "end", True
        elif arg.startswith(b"--"):
            kind = "long"
        elif arg.startswith(b"-"):
            kind = "name" if arg == b"-" else "run"
        elif arg.startswith(b"/") and b"/" not in arg[1:] \
                and b"." not in arg[1:]:
            kind = "run"
        else:
            kind = "name"
        yield arg, kind


def names_of(args):
    return [arg for arg, kind in kinds(args) if kind == "name"]


def reads_band_limited(args):
    """True when an option run before the second name holds 'q' or 'Q'
    before anything that ends it (a byte outside '!'..'z', a help letter)."""
    names = 0
    for arg, kind in kinds(args):
        if kind == "name":
            names += 1
            continue
        if names >= 2 or kind != "run":
            continue
        for c in arg[1:]:
            if not 0x21 <= c <= 0x7A or c in b"?hH":
                break
            if c in b"qQ":
                return True
    return False


def limited(file_limit):
    """A pre-exec hook: writes past `file_limit` bytes fail (EFBIG)."""
    if not file_limit:
        return None

    def apply():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (file_limit, file_limit))
    return apply


def run(command, cwd, file_limit=0):
    """Standard input is the bytes of the folder's standard.in where there
    is one, as for a seed whose input is "-". They come through a pipe:
    Wine cannot tell which file a redirected standard input is
    (GetFileInformationByHandle fails on it), so a refusal of the same file
    through standard input cannot be compared."""
    stdin_path = os.path.join(cwd, "standard.in")
    stdin = None
    if os.path.exists(stdin_path):
        with open(stdin_path, "rb") as f:
            stdin = f.read()
    proc = subprocess.run(command, cwd=cwd, env=WINE_ENV, input=stdin,
                          stdin=None if stdin is not None
                          else subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          timeout=120, preexec_fn=limited(file_limit))
    return proc.stdout, proc.returncode


def linux(args, cwd, file_limit=0):
    return run([RPKT] + args, cwd, file_limit)


def wine(args, cwd, file_limit=0):
    return run(WINE + [RPKT_EXE] + args, cwd, file_limit)


def snapshot(folder):
    """Every entry below `folder`: files by their bytes, links by target."""
    entries = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            key = os.path.relpath(path, folder)
            if os.path.islink(path):
                entries[key] = ("link", os.readlink(path))
            elif os.path.isdir(path):
                entries[key] = ("folder",)
            else:
                with open(path, "rb") as f:
                    entries[key] = ("file", f.read())
    return entries


def sjis(text):
    return text.encode("shift_jis")


def copy_program(folder):
    """rpkt.exe into `folder`, with libsndfile-1.dll where the build links
    it: Windows starts no program without the DLLs it imports."""
    shutil.copy(RPKT_EXE, folder)
    dll = os.path.join(os.path.dirname(RPKT_EXE), "libsndfile-1.dll")
    if os.path.exists(dll):
        shutil.copy(dll, folder)


def names_in_code_page_932(out):
    """The Linux run's redirected texts as Windows writes them: each name
    in a report in code page 932, a character it lacks as "?"."""
    for title in ("入力ＰＣＭ", "出力ＰＣＭ"):
        out = re.sub(rb"(?m)^(%s\[)(.*)\]$" % re.escape(sjis(title)),
                     lambda m: m.group(1) + m.group(2).decode().encode(
                         "cp932", "replace") + b"]", out)
    return out


def report(encode, title, name, stereo=True, hz=44100):
    return encode("%s[%s]\n    16Bit\n    %s\n    %d Hz\n    符号付き\n"
                  % (title, name, "stereo" if stereo else "monaural", hz))


class Folders(unittest.TestCase):
    """A fresh folder for the Linux run and one for the Windows run."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="rpkt-wine-")
        self.linux_dir = os.path.join(self.tmp.name, "l")
        self.wine_dir = os.path.join(self.tmp.name, "w")

    def tearDown(self):
        for root, dirs, files in os.walk(self.tmp.name):
            for name in dirs + files:
                path = os.path.join(root, name)
                if not os.path.islink(path):
                    os.chmod(path, 0o755)
        self.tmp.cleanup()

    def fresh(self, prepare):
        for folder in (self.linux_dir, self.wine_dir):
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
            prepare(folder)


# The outputs whose samples come low byte first; the fixed family's come
# high byte first.
LOW_BYTE_FIRST = (".WAV", ".P16")


def wav_layout(data):
    """The offset of a WAV file's samples and the bytes of one sample, from
    its chunks: the header may be 44 bytes or longer (extensible fmt, fact,
    RF64's ds64)."""
    at, width = 12, 2
    while at + 8 <= len(data):
        size = int.from_bytes(data[at + 4:at + 8], "little")
        if data[at:at + 4] == b"fmt ":
            channels = int.from_bytes(data[at + 10:at + 12], "little")
            width = int.from_bytes(data[at + 20:at + 22], "little") // channels
        if data[at:at + 4] == b"data":
            return at + 8, width
        at += 8 + size + (size & 1)
    return len(data), width


def flac_decoded(data):
    """A FLAC file's STREAMINFO but for its frame sizes, which the encoding
    chooses (rate, channels, bits, length, MD5), and its samples as the
    Linux rpkt decodes them into a WAV file, with that run's status."""
    with tempfile.TemporaryDirectory(prefix="rpkt-flac-") as folder:
        with open(os.path.join(folder, "x.flac"), "wb") as f:
            f.write(data)
        proc = subprocess.run([RPKT, "x.flac", "-.WAV"], cwd=folder,
                              env=WINE_ENV, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=120)
    return data[8:12] + data[18:42], proc.stdout, proc.returncode


def assert_same_flac(test, name, got, want):
    """Two FLAC files alike in what they hold: the same STREAMINFO but for
    the frame sizes (the MD5 of the samples too) and the same samples.
    The bytes may differ: the two builds of libFLAC choose the predictors
    of a frame in floating point and round apart."""
    got, want = flac_decoded(got), flac_decoded(want)
    test.assertEqual(got[0], want[0], name + ": STREAMINFO")
    test.assertEqual(got[1:], want[1:], name + ": decoded")


def is_flac(entry):
    return entry[0] == "file" and entry[1].startswith(b"fLaC")


def assert_alike(test, got, want, band_limited):
    """Two snapshots of the same run: the same entries, each of the same
    bytes, but FLAC files, alike as assert_same_flac says, and the samples
    of a band-limited run, a step apart as assert_a_step_apart says."""
    test.assertEqual(got.keys(), want.keys())
    for name in want:
        a, b = got[name], want[name]
        if a == b:
            continue
        if band_limited:
            if is_flac(a) and is_flac(b):
                a = ("file", flac_decoded(a[1])[1])
                b = ("file", flac_decoded(b[1])[1])
                name += ".WAV"
            assert_a_step_apart(test, name, a, b)
        elif is_flac(a) and is_flac(b):
            assert_same_flac(test, name, a[1], b[1])
        else:
            test.assertEqual(a, b, name)


def assert_a_step_apart(test, name, got, want):
    """Entries alike, but for samples that may be one 16-bit step apart (in
    either signedness: the difference is taken modulo the sample's range).
    The two C libraries' maths round libsoxr's filter apart by that much;
    wider samples show the same difference as more of their own steps (up
    to four at 24 bits, measured). A WAV file's header is the same bytes."""
    if got == want or got[0] != "file" or want[0] != "file":
        test.assertEqual(got, want, name)
        return
    got, want = got[1], want[1]
    test.assertEqual(len(got), len(want), name)
    start, width = 0, 2
    if want.startswith((b"RIFF", b"RF64")):
        start, width = wav_layout(want)
    test.assertEqual(got[:start], want[:start], name)
    order = "little" if name.upper().endswith(LOW_BYTE_FIRST) else "big"
    whole = start + (len(want) - start) // width * width
    modulus = 1 << (8 * width)
    allowed = 1 << max(0, 8 * width - 16)
    for at in range(start, whole, width):
        a = int.from_bytes(got[at:at + width], order)
        b = int.from_bytes(want[at:at + width], order)
        step = min((a - b) % modulus, (b - a) % modulus)
        test.assertLessEqual(step, allowed, "%s at byte %d" % (name, at))
    test.assertEqual(got[whole:], want[whole:], name)


def quiet_tones(frames, bits, hz=48000):
    """A stereo WAV file of two quiet tones, low byte first: a signal whose
    FLAC bytes differ between the builds at 24 and 32 bits (measured)."""
    full = 1 << (bits - 1)
    data = bytearray()
    for i in range(frames):
        for f in (1000, 1500):
            value = int(full * 0.01 * math.sin(2 * math.pi * f * i / hz))
            data += value.to_bytes(bits // 8, "little", signed=True)
    return SEEDS.wav_header(2, hz, bits, len(data)) + bytes(data), bytes(data)


class FlacOutputs(Folders):
    """FLAC outputs of each width, and of 'q' at 24 bits, as on Linux: the
    same STREAMINFO but for the frame sizes, with the MD5 of the input's
    own samples, and the same samples (a step apart for 'q'), whatever
    the bytes."""

    def test_flac_outputs_hold_what_linux_writes(self):
        for bits, args in ((16, ["in.WAV", "o.flac"]),
                           (24, ["in.WAV", "o.flac"]),
                           (32, ["in.WAV", "o.flac"]),
                           (24, ["-q", "in.WAV", "-f1", "o.flac"])):
            with self.subTest(bits=bits, args=args):
                wav, samples = quiet_tones(12000, bits)

                def prepare(folder):
                    with open(os.path.join(folder, "in.WAV"), "wb") as f:
                        f.write(wav)
                self.fresh(prepare)
                want = linux(args, self.linux_dir)
                self.assertEqual(wine(args, self.wine_dir), want)
                self.assertEqual(want[1], 0)
                got, want = snapshot(self.wine_dir), snapshot(self.linux_dir)
                if "-q" not in args:
                    md5 = hashlib.md5(samples).digest()
                    self.assertEqual(got["o.flac"][1][26:42], md5)
                    self.assertEqual(want["o.flac"][1][26:42], md5)
                assert_alike(self, got, want, "-q" in args)


class SeedRuns(Folders):
    def test_every_seed_runs_as_on_linux(self):
        compared = 0
        for label, data in SEEDS.whole_run_seeds().items():
            args, input_bytes, file_limit = parse_run_seed(data)
            try:
                texts = [a.decode("utf-8") for a in args]
            except UnicodeDecodeError:
                continue
            with self.subTest(seed=label):
                self.fresh(lambda folder: self.neighbours(folder, args,
                                                          input_bytes))
                out, status = self.joined_as_on_windows(
                    linux(texts, self.linux_dir, file_limit), args)
                got = wine(texts, self.wine_dir, file_limit)
                self.assertEqual(got, (names_in_code_page_932(out), status))
                assert_alike(self, snapshot(self.wine_dir),
                             snapshot(self.linux_dir), reads_band_limited(args))
                compared += 1
        self.assertGreater(compared, 20)

    @staticmethod
    def joined_as_on_windows(run, args):
        """A folder output without its separator is joined with '\\' on
        Windows, where Linux joins it with '/': the output report says so."""
        out, status = run
        names = names_of(args)
        if len(names) == 2 and (names[1] in (b".", b"sub", b"d.PHL")
                                or names[1] == "音楽".encode()):
            out = out.replace(b"[" + names[1] + b"/", b"[" + names[1] + b"\\")
        return out, status

    @staticmethod
    def neighbours(folder, args, input_bytes):
        """The folder whole_run_fuzz.cpp makes for a run."""
        for name in ("d.PHL", "D.WAV", "sub", "音楽"):
            os.mkdir(os.path.join(folder, name))
        os.symlink("in.P16", os.path.join(folder, "same.P16"))
        names = names_of(args)
        if not names:
            return
        # An input named "-" is standard input, made of the seed's bytes.
        name = b"standard.in" if names[0] == b"-" else names[0]
        path = os.path.join(folder.encode(), name)
        try:
            with open(path, "xb") as f:
                f.write(input_bytes)
        except OSError:
            return
        os.link(path, os.path.join(folder, "hard.P16"))


# Windows names, each beside the Linux spelling of the same case. In the
# templates {d} is the run's folder, {x} the same in the \\?\ form, {s} the
# separator, {z} the current folder as a folder output (on Windows "Z:",
# the drive alone): each system spells them its own way. LONG is three
# folders of 100 letters. Each case gives the input file (a relative
# template), the arguments, and the names the two reports show.
LONG = "{s}".join(c * 100 for c in "abc")
NAME_CASES = [
    ("drive letter", "in.S44",
     ["{d}{s}in.S44", "{d}{s}out.WAV"], ["{d}{s}in.S44", "{d}{s}out.WAV"]),
    ("backslashes, derived output", "sub{s}in.S44",
     ["sub{s}in.S44"], ["sub{s}in.S44", "sub{s}in.WAV"]),
    ("\\\\?\\ form", "in.S44",
     ["{x}{s}in.S44", "{x}{s}o.P16"], ["{x}{s}in.S44", "{x}{s}o.P16"]),
    ("\\\\?\\ form, derived output", "in.S44",
     ["{x}{s}in.S44"], ["{x}{s}in.S44", "{x}{s}in.WAV"]),
    ("Japanese name", "音声.S44",
     ["-v128", "音声.S44"], ["音声.S44", "音声.WAV"]),
    ("long relative name", LONG + "{s}take.S44",
     [LONG + "{s}take.S44"], [LONG + "{s}take.S44", LONG + "{s}take.WAV"]),
    ("long names with a drive letter", LONG + "{s}take.S44",
     ["{d}{s}" + LONG + "{s}take.S44", "{d}{s}" + LONG + "{s}o.M22"],
     ["{d}{s}" + LONG + "{s}take.S44", "{d}{s}" + LONG + "{s}o.M22"]),
    ("folder output, its separator", "sub{s}in.S44",
     ["sub{s}in.S44", "sub{s}"], ["sub{s}in.S44", "sub{s}in.WAV"]),
    ("folder output, '/' on both", "sub{s}in.S44",
     ["sub{s}in.S44", "sub/"], ["sub{s}in.S44", "sub/in.WAV"]),
    ("folder output, no separator", "sub{s}in.S44",
     ["sub{s}in.S44", "sub"], ["sub{s}in.S44", "sub{s}in.WAV"]),
    ("folder output with a drive letter", "sub{s}in.S44",
     ["sub{s}in.S44", "{d}{s}sub"], ["sub{s}in.S44", "{d}{s}sub{s}in.WAV"]),
    ("folder output, a drive alone", "sub{s}in.S44",
     ["sub{s}in.S44", "{z}"], ["sub{s}in.S44", "{z}in.WAV"]),
]


def spellings(folder):
    """The template fields as Linux and as Windows spell them for `folder`."""
    windows = "Z:" + folder.replace("/", "\\")
    return ({"d": folder, "x": folder, "s": "/", "z": "./"},
            {"d": windows, "x": "\\\\?\\" + windows, "s": "\\", "z": "Z:"})


def expand(template, fields):
    return template.format(**fields)


class WindowsNames(Folders):
    def test_windows_names_run_as_their_linux_spelling(self):
        samples = SEEDS.tone(10000, 2)
        for label, input_name, args, shown in NAME_CASES:
            with self.subTest(case=label):
                def prepare(folder):
                    path = os.path.join(folder, expand(input_name, {"s": "/"}))
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, "wb") as f:
                        f.write(samples)
                self.fresh(prepare)
                on_linux, _ = spellings(self.linux_dir)
                _, on_windows = spellings(self.wine_dir)
                out, status = linux([expand(a, on_linux) for a in args],
                                    self.linux_dir)
                self.assertEqual(status, 0, out)
                # Among Shift-JIS texts, a Windows name is code page 932.
                for name in shown:
                    out = out.replace(
                        b"[%s]" % expand(name, on_linux).encode(),
                        b"[%s]" % expand(name, on_windows).encode("cp932"))
                got = wine([expand(a, on_windows) for a in args],
                           self.wine_dir)
                self.assertEqual(got, (out, status))
                self.assertEqual(snapshot(self.wine_dir),
                                 snapshot(self.linux_dir))


# Standard input and output as "-": the case, the arguments, what standard
# input holds (a WAV file, other bytes, or nothing), and whether standard
# output is a pipe or a regular file.
STANDARD_CASES = [
    ("WAV from a pipe", ["-", "o.M22"], "wav", "pipe"),
    ("samples to a pipe", ["in.S44", "-"], None, "pipe"),
    ("samples to a file", ["-v128", "in.S44", "-"], None, "file"),
    ("pipe to pipe", ["-", "-s", "-"], "wav", "pipe"),
    ("no WAV from a pipe", ["-", "o.WAV"], "other", "pipe"),
]


def run_standard(command, cwd, stdin_data, to_file):
    """Runs with `stdin_data` piped in; returns standard output (read back
    from a file in the folder when `to_file`), standard error, status."""
    out_path = os.path.join(cwd, "..", os.path.basename(cwd) + ".out")
    with open(out_path, "w+b") as out_file:
        proc = subprocess.run(
            command, cwd=cwd, env=WINE_ENV, input=stdin_data,
            stdout=out_file if to_file else subprocess.PIPE,
            stderr=subprocess.PIPE, timeout=120)
        out_file.seek(0)
        out = out_file.read() if to_file else proc.stdout
    return out, proc.stderr, proc.returncode


class StandardStreams(Folders):
    def test_standard_streams_as_on_linux(self):
        samples = SEEDS.tone(20000, 2)
        wav = SEEDS.wav_header(1, 22050, 16, len(samples)) + samples
        inputs = {"wav": wav, "other": samples, None: b""}
        for label, args, stdin_kind, to in STANDARD_CASES:
            with self.subTest(case=label):
                def prepare(folder):
                    with open(os.path.join(folder, "in.S44"), "wb") as f:
                        f.write(samples)
                self.fresh(prepare)
                data = inputs[stdin_kind]
                want = run_standard([RPKT] + args, self.linux_dir, data,
                                    to == "file")
                got = run_standard(WINE + [RPKT_EXE] + args, self.wine_dir,
                                   data, to == "file")
                self.assertEqual(got, want)
                self.assertEqual(snapshot(self.wine_dir),
                                 snapshot(self.linux_dir))


class Interrupts(Folders):
    """Ctrl-C, as Wine makes it of SIGINT, in the middle of a conversion:
    the run ends after the chunk at hand, with every converted frame
    written, its message, and the status of a program that Ctrl-C ended,
    0xC000013A (of which a Linux parent sees the low byte), where the
    Linux run ends by the signal itself."""

    SIZE = 4 << 30  # a sparse file, far more than is read before the stop

    def interrupted(self, command, cwd):
        proc = subprocess.Popen(command, cwd=cwd, env=WINE_ENV,
                                stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL)
        # The reports, then the first mark: the loop is running.
        out = b""
        while not out.endswith(b"*"):
            piece = proc.stdout.read(1)
            if not piece:
                break
            out += piece
        proc.send_signal(signal.SIGINT)
        try:
            rest, _ = proc.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            proc.kill()
            raise
        return out + rest, proc.returncode

    def test_ctrl_c_stops_the_run_between_chunks(self):
        def prepare(folder):
            with open(os.path.join(folder, "big.S44"), "wb") as f:
                f.truncate(self.SIZE)
        self.fresh(prepare)
        message = b"\n" + sjis("変換を中断しました\n")
        for command, cwd, status in (
                ([RPKT], self.linux_dir, -signal.SIGINT),
                (WINE + [RPKT_EXE], self.wine_dir, 0x3A)):
            with self.subTest(program=command[-1]):
                out, got = self.interrupted(command + ["big.S44", "o.P16"],
                                            cwd)
                self.assertEqual(got, status)
                self.assertTrue(out.endswith(message), out[-80:])
                marks = out[:-len(message)].split(b"\n")[-1]
                self.assertRegex(marks, rb"^\*+$")
                # Whole chunks, far fewer than the input holds.
                written = os.path.getsize(os.path.join(cwd, "o.P16"))
                self.assertEqual(written % CHUNK, 0)
                self.assertLess(written, self.SIZE // 4)


class SndfileInputs(Folders):
    """Containers rpkt.exe reads through libsndfile-1.dll, from a file and
    (AU) from a pipe, as the Linux build reads them through libsndfile."""

    @staticmethod
    def w64(samples, channels, hz):
        def guid(tag, tail=b"\xf3\xac\xd3\x11\x8c\xd1\x00\xc0\x4f\x8e\xdb\x8a"):
            return tag + tail
        riff = guid(b"riff", b"\x2e\x91\xcf\x11\xa5\xd6\x28\xdb\x04\xc1\x00\x00")
        fmt = struct.pack("<HHIIHH", 1, channels, hz, hz * channels * 2,
                          channels * 2, 16)
        body = (guid(b"wave") + guid(b"fmt ") + struct.pack("<Q", 24 + 16) +
                fmt + guid(b"data") + struct.pack("<Q", 24 + len(samples)) +
                samples)
        return riff + struct.pack("<Q", 24 + len(body)) + body

    @staticmethod
    def au(samples, channels, hz):
        return b".snd" + struct.pack(">IIIII", 24, len(samples), 3, hz,
                                     channels) + samples

    def test_libsndfile_containers_read_as_on_linux(self):
        samples = SEEDS.tone(3000, 2)[:12000]
        # A W64 stream is refused: libsndfile reads W64 only by seeking.
        for name, data, args, status in (
                ("in.w64", self.w64(samples, 2, 22050), ["in.w64", "o.WAV"], 0),
                ("in.au", self.au(samples, 1, 8000), ["in.au", "o.P16"], 0),
                ("standard.in", self.au(samples, 2, 16000), ["-", "o.WAV"], 0),
                ("standard.in", self.w64(samples, 1, 44100), ["-", "o.WAV"], 1)):
            with self.subTest(args=args, name=name):
                def prepare(folder):
                    with open(os.path.join(folder, name), "wb") as f:
                        f.write(data)
                self.fresh(prepare)
                want = linux(args, self.linux_dir)
                self.assertEqual(want[1], status)
                self.assertEqual(wine(args, self.wine_dir), want)
                self.assertEqual(snapshot(self.wine_dir),
                                 snapshot(self.linux_dir))


class WindowsRefusals(Folders):
    """Runs that fail on Windows alone, each with its message."""

    def setUp(self):
        super().setUp()
        os.makedirs(self.wine_dir)
        self.samples = SEEDS.tone(5000, 2)
        self.write("in.S44", self.samples)

    def write(self, name, data):
        with open(os.path.join(self.wine_dir, name), "wb") as f:
            f.write(data)

    def assert_refused(self, args, message, with_report):
        before = snapshot(self.wine_dir)
        out, status = wine(args, self.wine_dir)
        head = report(sjis, "入力ＰＣＭ", args[0]) if with_report else b""
        self.assertEqual((out, status), (head + sjis(message), 1))
        self.assertEqual(snapshot(self.wine_dir), before)

    def test_read_only_output(self):
        self.write("out.WAV", b"kept")
        os.chmod(os.path.join(self.wine_dir, "out.WAV"), 0o444)
        self.assert_refused(["in.S44", "out.WAV"], "出力ファイルを開けません\n",
                            True)

    def test_band_limited_conversion_without_the_dll(self):
        # rpkt.exe alone, as a copy without libsoxr.dll beside it: 'q' is
        # refused, even with the DLL in the current folder. (libsndfile-1.dll,
        # which rpkt.exe links, comes along.)
        alone = os.path.join(self.tmp.name, "alone")
        os.makedirs(alone)
        copy_program(alone)
        shutil.copy(os.path.join(os.path.dirname(RPKT_EXE), "libsoxr.dll"),
                    self.wine_dir)
        before = snapshot(self.wine_dir)
        out, status = run(WINE + [os.path.join(alone, "rpkt.exe"), "-q",
                                  "in.S44", "o.M22"], self.wine_dir)
        self.assertEqual((out, status),
                         (sjis("高品質変換はこのビルドにありません\n"), 1))
        self.assertEqual(snapshot(self.wine_dir), before)

    def test_null_device_takes_the_samples(self):
        # NUL is written as it stands, as /dev/null is on Linux: no
        # NUL.WAV is made, nothing appears, and the report names it.
        before = snapshot(self.wine_dir)
        for name in ("NUL", "nul"):
            out, status = wine(["in.S44", name], self.wine_dir)
            self.assertEqual(status, 0, out)
            self.assertTrue(out.startswith(
                report(sjis, "入力ＰＣＭ", "in.S44")
                + report(sjis, "出力ＰＣＭ", name)), out)
        self.assertEqual(snapshot(self.wine_dir), before)

    def test_input_name_in_other_letters(self):
        self.assert_refused(["in.S44", "IN.S44"], "入力と出力が同じファイルです\n",
                            True)

    def test_files_held_without_sharing(self):
        self.write("held.S44", self.samples)
        self.write("held.WAV", b"kept")
        cases = [(["held.S44", "o.WAV"], "held.S44", "入力ファイルを開けません\n",
                  False),
                 (["in.S44", "held.WAV"], "held.WAV", "出力ファイルを開けません\n",
                  True)]
        for args, held, message, with_report in cases:
            with self.subTest(held=held):
                holder = subprocess.Popen(
                    WINE + [os.path.join(HELPERS, "hold_file.exe"), held],
                    cwd=self.wine_dir,
                    env=WINE_ENV, stdin=subprocess.PIPE,
                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                try:
                    self.assertEqual(holder.stdout.readline(), b"held\n")
                    self.assert_refused(args, message, with_report)
                finally:
                    holder.stdin.close()
                    holder.wait(timeout=60)
                    holder.stdout.close()


class LongNames(Folders):
    """The names handed to CreateFileW: a name of MAX_PATH characters or
    more, made absolute, in the \\?\ form; every other name as given."""

    def test_long_names_take_the_extended_form(self):
        os.makedirs(self.wine_dir)
        here = "Z:" + self.wine_dir.replace("/", "\\")
        ext = "\\\\?\\"  # \\?\
        long = "\\".join(c * 100 for c in "abc")
        japanese = "\\".join(["音声" * 60] * 3) + "\\x.S44"
        cases = [
            ("in.S44", "in.S44"),
            ("sub/in.S44", "sub/in.S44"),
            (here + "\\in.S44", here + "\\in.S44"),
            (long.replace("\\", "/"), ext + here + "\\" + long),
            ("x/../" + long, ext + here + "\\" + long),
            (here + "\\" + long, ext + here + "\\" + long),
            (r"\\srv\share" "\\" + long, ext + r"UNC\srv\share" "\\" + long),
            (ext + here + "\\a/b", ext + here + "\\a/b"),
            (r"\\.\NUL", r"\\.\NUL"),
            (japanese, ext + here + "\\" + japanese),
        ]
        check = os.path.join(HELPERS, "wide_names_check.exe")
        out, status = run(WINE + [check] + [name for name, _ in cases],
                          self.wine_dir)
        self.assertEqual(status, 0)
        self.assertEqual(out.decode("utf-8").split("\n")[:-1],
                         [opened for _, opened in cases])


def run_batch(lines, cwd):
    """A batch file of `lines` run by Wine's cmd in `cwd`, with rpkt.exe's
    folder on PATH; its standard output and exit status. The lines are
    ASCII: names outside it come from the folder, through wildcards, as
    Wine (and Windows) hand a command line to cmd in no fixed code page."""
    with open(os.path.join(cwd, "run.bat"), "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("ascii"))
    try:
        return run_cmd(["run.bat"], cwd)
    finally:
        os.remove(os.path.join(cwd, "run.bat"))


# Texts in Japanese and Shift-JIS whatever the host's language, for the
# cases that compare rpkt.exe's texts with Japanese ones: Wine still takes
# UTF-8 for its own character set from LC_CTYPE.
JAPANESE = {"LC_ALL": "", "LC_CTYPE": "C.UTF-8", "LC_MESSAGES": "ja_JP"}


def run_cmd(args, cwd, on_path=True, env=None):
    """`cmd /c ARGS...` under Wine in `cwd`, with rpkt.exe's folder on
    PATH unless not `on_path`; its standard output and exit status. `env`
    replaces variables of WINE_ENV ("" removes one)."""
    env = dict(WINE_ENV, **(env or {}))
    if on_path:
        env["WINEPATH"] = windows_path(os.path.dirname(RPKT_EXE))
    env = {k: v for k, v in env.items() if v != ""}
    proc = subprocess.run(WINE + ["cmd", "/c"] + args, cwd=cwd, env=env,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, timeout=300)
    return proc.stdout, proc.returncode


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


class CommandLines(Folders):
    """rpkt.exe's own split of the command line, as cmd hands it on
    unchanged: a quoted name that ends in \\ keeps it and ends there."""

    def test_a_closing_backslash_is_the_names_own(self):
        os.makedirs(os.path.join(self.wine_dir, "out dir"))
        with open(os.path.join(self.wine_dir, "in.S44"), "wb") as f:
            f.write(SEEDS.tone(3000, 2))
        here = windows_path(self.wine_dir)
        check = windows_path(os.path.join(HELPERS, "wide_names_check.exe"))
        out, status = run_batch([
            "@echo off",
            '"%s" "a b\\" "c\\" x\\"y "p""q" "d\\\\"' % check,
            'rpkt.exe in.S44 "%s\\out dir\\" > nul' % here], self.wine_dir)
        self.assertEqual(status, 0)
        self.assertEqual(out.split(b"\r\n")[0].split(b"\n")[:-1],
                         [b"a b\\", b"c\\", b'x"y', b'p"q', b"d\\"])
        self.assertTrue(os.path.exists(
            os.path.join(self.wine_dir, "out dir", "in.WAV")))


# rpkt.exe's wildcards: the case, the folder's entries (a name that ends
# with "/" is a folder), what is typed (a list of arguments, or a line that
# cmd reads from a batch file after "rpkt.exe ", where quotes reach
# rpkt.exe), the names a shell would have given the Linux run, and how the
# Windows report spells a name the Linux one shows (the folder part as
# typed). Wine's search, as Windows', matches 8.3 aliases too: "*.S44"
# finds "take.S44x", whose alias ends in ".S44".
WILDCARD_LONG = "/".join(c * 100 for c in "abc")
WILDCARD_CASES = [
    ("one take among others",
     ["take.S44", ".hidden.S44", "take.S44x", "notes.txt"],
     ["*.S44"], ["take.S44"], []),
    ("sorted, case ignored, the folder part as typed",
     ["in/B.S44", "in/a.s44"],
     ["-v128", "in/*.S44"], ["-v128", "in/a.s44", "in/B.S44"], []),
    ("a backslash folder part", ["in/take.S44"],
     ["in\\*.S44"], ["in/take.S44"], [("[in/", "[in\\")]),
    ("a drive's current folder", ["take.S44"],
     ["Z:t?ke.S44"], ["take.S44"], [("[take", "[Z:take")]),
    ("three matches", ["a.S44", "b.S44", "c.S44"],
     ["*.S44"], ["a.S44", "b.S44", "c.S44"], []),
    ("no match", ["take.S44"], ["NOPE*.S44"], ["NOPE*.S44"], []),
    ("a folder matches", ["dir.S44/", "take.S44"],
     ["*.S44"], ["dir.S44", "take.S44"], []),
    ("a match that starts with a dash", ["-m.S44"],
     ["*.S44"], ["./-m.S44"], [("[./-m", "[.\\-m")]),
    ("after --", ["-m.S44"], ["--", "-*.S44"], ["--", "-m.S44"], []),
    ("an option run is no pattern", ["take.S44", "-sx.S44"],
     ["-s*", "take.S44"], ["-s*", "take.S44"], []),
    ("a Japanese name", ["録音 三.S44"], ["*.S44"], ["録音 三.S44"], []),
    ("past MAX_PATH", [WILDCARD_LONG + "/take.S44"],
     [WILDCARD_LONG + "/*.S44"], [WILDCARD_LONG + "/take.S44"], []),
    ("quoted", ["take.S44"], '"*.S44"', ["*.S44"], []),
    ("a quoted folder part", ["sub dir/take.S44"],
     '"sub dir"\\*.S44', ["sub dir/take.S44"], [("[sub dir/", "[sub dir\\")]),
]


class Wildcards(Folders):
    """A name with '*' or '?' in its last part runs as the names it matches,
    sorted with case ignored, hidden files (Wine hides a name that starts
    with '.') and 8.3 aliases left out; a quoted pattern, or one that
    matches nothing, stays as it is."""

    def test_patterns_run_as_the_names_a_shell_gives(self):
        samples = SEEDS.tone(3000, 2)
        for label, entries, typed, names, shown in WILDCARD_CASES:
            with self.subTest(case=label):
                def prepare(folder):
                    for entry in entries:
                        path = os.path.join(folder, entry)
                        os.makedirs(os.path.dirname(path), exist_ok=True)
                        if not entry.endswith("/"):
                            with open(path, "wb") as f:
                                f.write(samples)
                self.fresh(prepare)
                out, status = linux(names, self.linux_dir)
                for on_linux, on_windows in shown:
                    out = out.replace(on_linux.encode(), on_windows.encode())
                if isinstance(typed, str):
                    got = run_batch(["@echo off", "rpkt.exe " + typed],
                                    self.wine_dir)
                else:
                    got = wine(typed, self.wine_dir)
                self.assertEqual(got, (names_in_code_page_932(out), status))
                self.assertEqual(snapshot(self.wine_dir),
                                 snapshot(self.linux_dir))

    def test_a_pattern_left_as_it_is_is_named_where_it_fails(self):
        os.makedirs(self.wine_dir)
        env = dict(WINE_ENV, LC_MESSAGES="ja_JP.UTF-8")
        proc = subprocess.run(WINE + [RPKT_EXE, "NOPE*.S44"], cwd=self.wine_dir,
                              env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=120)
        self.assertEqual(proc.returncode, 1)
        self.assertTrue(proc.stdout.startswith(
            "入力ファイルを開けません: NOPE*.S44 (".encode()), proc.stdout)


class Logs(Folders):
    """A report redirected by cmd into a log: the texts and the names in
    one code page, 932, each character it lacks as "?"."""

    def test_a_redirected_log_is_one_valid_shift_jis_text(self):
        os.makedirs(self.wine_dir)
        name = "録音 三♪🎵é.S44"
        with open(os.path.join(self.wine_dir, name), "wb") as f:
            f.write(SEEDS.tone(5000, 2))
        _, status = run_batch(['for %%f in (*.S44) do rpkt.exe "%%f" > log.txt'],
                              self.wine_dir)
        self.assertEqual(status, 0)
        with open(os.path.join(self.wine_dir, "log.txt"), "rb") as f:
            log = f.read()
        shown = "録音 三♪??.S44"
        want = (report(sjis, "入力ＰＣＭ", shown)
                + report(sjis, "出力ＰＣＭ", shown[:-4] + ".WAV") + b"*\n")
        self.assertEqual(log, want)
        self.assertTrue(os.path.exists(
            os.path.join(self.wine_dir, name[:-4] + ".WAV")))


RECIPES = os.path.join(HERE, "..", "examples", "windows")


def as_wine_cmd_echoes(text):
    """The Shift-JIS bytes of `text` as Wine's cmd echoes them after
    reading them with for /f: ASCII kept, each other byte either kept or
    "?" (Wine carries no code page through both ways; Windows' cmd, in
    code page 932 or 437, gives the bytes back). A pattern."""
    return b"".join(re.escape(bytes([b])) if b < 0x80
                    else b"(?:%s|\\?)" % re.escape(bytes([b]))
                    for b in sjis(text))


class Recipes(Folders):
    """The README's Windows recipes (examples/windows/), each run by Wine's
    cmd, with CR LF line ends as the zip ships them, from a folder of their
    own beside rpkt.exe, as the zip holds them, while the current folder is
    another and PATH lacks rpkt.exe. The folder they convert holds a
    Japanese name, names with blanks and with the characters cmd takes for
    its own (%, !, ^, &), a folder below it, a file whose WAV file is there
    already (skipped) and a file that fails (unreadable); the recipes'
    folder has such a name too, but for the per cent sign: Wine's cmd
    expands %~dp0 and then takes a % in what it gave for its own, where
    Windows' cmd expands once."""

    TOP = ["録音 三.S44", "a b.S44", "%TEMP% 50% off.S44",
           "!name! & x^y.S44"]
    CONVERTED = TOP + ["sub/深い 音.S44"]
    DONE, BAD = "done ^& 1%.S44", "bad !x! 5%.S44"
    FAILED = "入力ファイルを開けません"

    def setUp(self):
        super().setUp()
        os.makedirs(os.path.join(self.wine_dir, "in", "sub"))
        self.samples = SEEDS.tone(3000, 2)
        for name in self.CONVERTED + [self.DONE, self.BAD]:
            self.write(os.path.join("in", name), self.samples)
        self.write(os.path.join("in", self.DONE[:-4] + ".WAV"), b"kept")
        os.chmod(os.path.join(self.wine_dir, "in", self.BAD), 0)
        os.makedirs(self.linux_dir)
        with open(os.path.join(self.linux_dir, "x.S44"), "wb") as f:
            f.write(self.samples)
        linux(["x.S44"], self.linux_dir)
        with open(os.path.join(self.linux_dir, "x.WAV"), "rb") as f:
            self.wav = f.read()
        self.tools = os.path.join(self.tmp.name, "tools & ^ !x!")
        os.makedirs(self.tools)
        copy_program(self.tools)
        for name in os.listdir(RECIPES):
            with open(os.path.join(RECIPES, name), "rb") as f:
                text = f.read()
            with open(os.path.join(self.tools, name), "wb") as f:
                f.write(text.replace(b"\n", b"\r\n"))

    def write(self, name, data):
        path = os.path.join(self.wine_dir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def recipe(self, name, *args):
        """The recipe started from a batch file outside both folders, with
        the arguments as typed (quoted where they must be)."""
        line = '@"%s" %s' % (windows_path(os.path.join(self.tools, name)),
                             " ".join(args))
        start = os.path.join(self.tmp.name, "start.bat")
        with open(start, "wb") as f:
            f.write(line.replace("%", "%%").encode("ascii") + b"\r\n")
        return run_cmd([windows_path(start)], self.wine_dir, on_path=False,
                       env=JAPANESE)

    def assert_outputs(self, folder, names):
        """Each of `names` (inputs) converted into `folder`, as Linux
        converts it; the WAV file that was there kept; no WAV file for the
        one that failed."""
        for name in names:
            wav = os.path.join(self.wine_dir, folder, name[:-4] + ".WAV")
            with open(wav, "rb") as f:
                self.assertEqual(f.read(), self.wav, name)
        kept = os.path.join(self.wine_dir, "in", self.DONE[:-4] + ".WAV")
        with open(kept, "rb") as f:
            self.assertEqual(f.read(), b"kept")
        self.assertFalse(os.path.exists(
            os.path.join(self.wine_dir, folder, self.BAD[:-4] + ".WAV")))

    def assert_summary(self, out, status, converted, passed=0):
        """The failure's text for the file that could not be read, the
        exists text for the one converted before, and the summary; each
        file counted where it belongs; errorlevel 1."""
        self.assertEqual(status, 1, out)
        self.assertIn(sjis(self.FAILED), out)
        self.assertIn(sjis("出力ファイルが既に存在します"), out)
        self.assertIn(sjis("変換 %d件、スキップ 1件、失敗 1件、対象外 %d件"
                           % (converted, passed)), out)

    def in_windows(self, name):
        return windows_path(os.path.join(self.wine_dir, "in", name))

    def test_a_folder(self):
        out, status = self.recipe("convert-folder.bat", "in")
        self.assert_summary(out, status, len(self.TOP))
        self.assert_outputs("in", self.TOP)
        self.assertFalse(os.path.exists(
            os.path.join(self.wine_dir, "in", "sub", "深い 音.WAV")))

    def test_no_such_folder(self):
        for name, args in (("convert-folder.bat", ['"no & such"']),
                           ("convert-tree.bat", ['"no & such"']),
                           ("convert-to-folder.bat", ['"no & such"', "out"])):
            with self.subTest(recipe=name):
                self.assertEqual(self.recipe(name, *args)[1], 1)
                self.assertFalse(os.path.exists(
                    os.path.join(self.wine_dir, "out")))

    def test_a_folder_tree(self):
        # The WAV file that was there is passed over by --only.
        out, status = self.recipe("convert-tree.bat", '"%s"'
                                  % self.in_windows(""))
        self.assert_summary(out, status, len(self.CONVERTED), passed=1)
        self.assert_outputs("in", self.CONVERTED)

    def test_into_an_output_folder(self):
        # The folder as typed, quoted, with or without its "\"; made by
        # rpkt.exe with the folders below it. (No per cent sign in the
        # folders, as in the recipes' own.)
        for out_name, typed in (("out", "out"),
                                ("o & !x! ^", '"%s\\"'
                                 % windows_path(os.path.join(
                                     self.wine_dir, "o & !x! ^")))):
            with self.subTest(output=typed):
                self.write(os.path.join(out_name, self.DONE[:-4] + ".WAV"),
                           b"kept")
                out, status = self.recipe("convert-to-folder.bat",
                                          '"%s"' % self.in_windows(""),
                                          typed)
                self.assert_summary(out, status, len(self.CONVERTED),
                                    passed=1)
                self.assert_outputs(out_name, self.CONVERTED)
                self.assertEqual(
                    sorted(os.listdir(os.path.join(self.wine_dir, "in"))),
                    sorted(self.TOP + [self.BAD, self.DONE, "sub",
                                       self.DONE[:-4] + ".WAV"]))

    def test_files_dropped_on_the_batch_file(self):
        # The names stand in the starting batch file, which Wine's cmd
        # reads in no fixed code page, and reach the recipe as %*, which
        # Wine's cmd expands twice: ASCII names without a per cent sign.
        bad, done = "bad & !x!.S44", "done ^ !y!.S44"
        self.write(os.path.join("in", bad), b"")
        os.chmod(os.path.join(self.wine_dir, "in", bad), 0)
        self.write(os.path.join("in", done), self.samples)
        self.write(os.path.join("in", done[:-4] + ".WAV"), b"kept")
        dropped = [self.in_windows(name) for name in
                   (self.TOP[1], bad, done, self.TOP[3])]
        # The window then waits for a key; here standard input is empty.
        out, status = self.recipe("drop-here.bat",
                                  *('"%s"' % name for name in dropped))
        self.assert_summary(out, status, 2)
        self.assert_outputs("in", [self.TOP[1], self.TOP[3]])

    def test_the_one_line_forms(self):
        # As typed at the prompt.
        for line, folder, made in (
                ("rpkt.exe *.S44 .\\", "in", self.TOP),
                ("rpkt.exe --recursive --only=S44 .", "in", self.CONVERTED),
                ("rpkt.exe --recursive --only=S44 . ..\\wav\\", "wav",
                 self.CONVERTED)):
            with self.subTest(line=line):
                for name in made:
                    path = os.path.join(self.wine_dir, "in", name[:-4] + ".WAV")
                    if os.path.exists(path):
                        os.remove(path)
                run_batch(["@echo off", "cd in", line], self.wine_dir)
                self.assert_outputs(folder, made)

    def test_every_recipe_stands_in_the_readme(self):
        with open(os.path.join(HERE, "..", "README.md"), encoding="utf-8") as f:
            readme = f.read()
        for name in sorted(os.listdir(RECIPES)):
            with open(os.path.join(RECIPES, name), encoding="utf-8") as f:
                block = "".join("    " + line if line.strip() else line
                                for line in f.read().splitlines(True))
            self.assertTrue(block in readme, name + " is not in README.md")


def on_console(args, cwd, env=None):
    """rpkt.exe with Wine's console on a pseudo-terminal, and the bytes the
    program wrote: Wine's cursor sequences are dropped and its CR LF line
    ends made LF again. `env` replaces variables of WINE_ENV ("" removes
    one)."""
    env = {k: v for k, v in dict(WINE_ENV, **(env or {})).items() if v != ""}
    out, status = pseudo_terminal.on_terminal(WINE + [RPKT_EXE] + args, cwd,
                                              env, timeout=120)
    out = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", out)
    return out.replace(b"\r\n", b"\n"), status


class Console(Folders):
    def test_console_gets_its_language_and_one_progress_line(self):
        os.makedirs(self.wine_dir)
        with open(os.path.join(self.wine_dir, "in.S44"), "wb") as f:
            f.write(bytes(3 * CHUNK))
        utf8 = lambda text: text.encode("utf-8")
        english = lambda text: utf8(text.replace("入力ＰＣＭ", "input PCM")
                                    .replace("出力ＰＣＭ", "output PCM")
                                    .replace("符号付き", "signed"))
        # Wine takes its own character set from LC_ALL or LC_CTYPE, and
        # hands every variable on to rpkt.exe.
        cases = (
            # No locale variable: the UI language, English.
            ({"LC_MESSAGES": ""}, english,
             "cannot open the input file: none.S44 ("),
            ({"LC_ALL": "", "LC_CTYPE": "C.UTF-8",
              "LC_MESSAGES": "ja_JP.UTF-8"}, utf8,
             "入力ファイルを開けません: none.S44 ("),
            ({"LC_ALL": "", "LC_CTYPE": "C.UTF-8", "LANG": "C"}, utf8,
             "入力ファイルを開けません\n"),
        )
        for env, encode, failure in cases:
            with self.subTest(env=env):
                out, status = on_console(["in.S44", "o.WAV"], self.wine_dir,
                                         env)
                self.assertEqual(status, 0)
                head = (report(encode, "入力ＰＣＭ", "in.S44")
                        + report(encode, "出力ＰＣＭ", "o.WAV"))
                self.assertTrue(out.startswith(head + b"["), out)
                progress = out[len(head):]
                self.assertNotIn(b"*", progress)
                self.assertRegex(progress,
                                 rb"\r\[#{20}\] 100% 0\.0 / 0\.0 MiB +"
                                 rb"[\d.]+ MiB/s\n$")
                out, status = on_console(["none.S44"], self.wine_dir, env)
                self.assertEqual(status, 1)
                if failure.endswith("\n"):
                    self.assertEqual(out, utf8(failure))
                    continue
                # The reason, as FormatMessageW words it, ends the line.
                self.assertTrue(out.startswith(utf8(failure)), out)
                self.assertTrue(out.endswith(b")\n"), out)
                self.assertEqual(out.count(b"\n"), 1, out)

    def test_pipe_gets_the_locale_s_texts(self):
        """Into a pipe as on Linux, and English that the UI language chose
        (no locale variable is set) in UTF-8 with CR LF line ends, the
        usage text's lines too; a name in the texts' character set. The
        name that chose the language gives the character set: Windows reads
        no LC_CTYPE. (Wine reads the command line as LC_CTYPE says, so the
        EUC-JP case takes an ASCII name.)"""
        os.makedirs(self.wine_dir)
        for name in ("録音.S44", "take.S44"):
            with open(os.path.join(self.wine_dir, name), "wb") as f:
                f.write(bytes(4))
        utf8 = lambda text: text.encode()
        euc_jp = lambda text: text.encode("euc_jp")
        english = (b"input PCM[%s]\r\n    16Bit\r\n    stereo\r\n"
                   b"    44100 Hz\r\n    signed\r\n" % "録音.S44".encode())
        cases = (
            ({"LC_MESSAGES": ""}, "録音.S44", english,
             b"cannot open the input file: none.S44 ("),
            ({"LC_MESSAGES": "ja_JP.UTF-8"}, "録音.S44",
             report(utf8, "入力ＰＣＭ", "録音.S44"),
             utf8("入力ファイルを開けません: none.S44 (")),
            ({"LANG": "ja_JP.eucJP", "LC_MESSAGES": ""},
             "take.S44", report(euc_jp, "入力ＰＣＭ", "take.S44"),
             euc_jp("入力ファイルを開けません: none.S44 (")),
        )
        for env, name, head, failure in cases:
            with self.subTest(env=env):
                env = {k: v for k, v in dict(WINE_ENV, **env).items() if v}
                # Made anew: a take's output of its own kind is never
                # replaced.
                output = os.path.join(self.wine_dir, "o.P16")
                if os.path.exists(output):
                    os.remove(output)
                out = []
                for args in ([name, "o.P16"], ["none.S44"], []):
                    proc = subprocess.run(
                        WINE + [RPKT_EXE] + args, cwd=self.wine_dir, env=env,
                        stdin=subprocess.DEVNULL, capture_output=True,
                        timeout=120)
                    out.append((proc.returncode, proc.stdout))
                self.assertEqual(out[0][0], 0)
                self.assertTrue(out[0][1].startswith(head), out[0])
                self.assertEqual(out[1][0], 1)
                self.assertTrue(out[1][1].startswith(failure), out[1])
                end = b")\r\n" if head is english else b")\n"
                self.assertTrue(out[1][1].endswith(end), out[1])
                # The usage text, too, ends its lines so.
                self.assertEqual(out[2][0], 0)
                self.assertTrue(out[2][1].startswith(
                    b" Ripplekit for Nemi" + end[1:]), out[2])


def wine_runs():
    """Why rpkt.exe cannot be tested here, or None when it can."""
    if shutil.which("wine") is None or shutil.which("wineserver") is None:
        return "wine is not installed"
    if os.geteuid() == 0:
        if shutil.which("setpriv") is None:
            return "run as root without setpriv, Wine would write read-only files"
        WINE[:0] = ["setpriv", "--bounding-set",
                    "-dac_override,-dac_read_search"]
    # A server that stays up between the runs, started without their limits.
    subprocess.run(WINE[:-1] + ["wineserver", "-p", "60"], env=WINE_ENV)
    try:
        # The first run also fills the new prefix.
        out, status = run(WINE + [RPKT_EXE], tempfile.gettempdir())
    except subprocess.TimeoutExpired:
        return "wine did not finish a run of rpkt.exe"
    if status != 0 or b"Ripplekit" not in out:
        return "wine cannot run rpkt.exe (status %d)" % status
    return None


def main():
    global RPKT, RPKT_EXE, HELPERS
    if len(sys.argv) < 3:
        sys.exit("usage: windows_wine_test.py RPKT RPKT_EXE [TEST...]")
    RPKT, RPKT_EXE = (os.path.abspath(a) for a in sys.argv[1:3])
    HELPERS = os.path.join(os.path.dirname(RPKT_EXE), "tests", "wine")
    with tempfile.TemporaryDirectory(prefix="rpkt-wineprefix-") as prefix:
        # A prefix and a server of the test's own, gone when it ends.
        WINE_ENV["WINEPREFIX"] = prefix
        try:
            why = wine_runs()
            if why:
                print("windows_wine_test: %s; skipped" % why, file=sys.stderr)
                return SKIP
            program = unittest.main(argv=sys.argv[:1] + sys.argv[3:], exit=False,
                                    verbosity=2)
            return 0 if program.result.wasSuccessful() else 1
        finally:
            if shutil.which("wineserver"):
                subprocess.run(["wineserver", "-k"], env=WINE_ENV)


if __name__ == "__main__":
    sys.exit(main())
