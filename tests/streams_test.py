#!/usr/bin/env python3
"""rpkt's WAV streams against independent writers and readers.

Streams in: WAV that ffmpeg writes to a pipe (the streaming sizes) in
several layouts, and WAV that sox writes to a pipe (data size 0x7ffff000,
and its big-endian RIFX form), piped into `rpkt - OUT.S44`, give the bytes that the same WAV gives by
name. Streams out: rpkt's WAV on a pipe, read by ffmpeg, sox, Python's
wave module and flac, holds the samples of the same run into a file; its
header equals that run's final header when the input is a file, and holds
the streaming sizes when the input is a pipe. Streams named "-.EXT" in
every format, written and read by sox, ffmpeg and flac, hold the samples
of the same run between files. Then the README's recipes for pipes, run
as written.

A missing tool is reported and its cases skipped; exits 77 (skipped) when
none of ffmpeg, sox and flac is installed, 1 on any failure, else 0.
"""

import os
import shutil
import struct
import subprocess
import sys
import time
import unittest
import wave
from concurrent.futures import ThreadPoolExecutor

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "support"))
from readme import code_blocks  # noqa: E402
from scratch import Scratch  # noqa: E402

SKIP = 77
RPKT = None
README = None
STREAMING = 0xFFFFFFFF


def have(tool):
    return shutil.which(tool) is not None


def needs(*tools):
    missing = [t for t in tools if not have(t)]
    return unittest.skipIf(missing, "%s not installed" % " ".join(missing))


def ffmpeg(*args):
    return ["ffmpeg", "-nostdin", "-v", "error", "-y"] + list(args)


def source(count):
    """32-bit samples over the whole range, low byte 0, extremes first."""
    values = [((k * 2654435761) % 2 ** 32 - 2 ** 31) & ~0xFF
              for k in range(count)]
    values[:4] = [-2 ** 31, 2 ** 31 - 256, 0, -256]
    return struct.pack("<%di" % count, *values)


def take(size):
    """Bytes of a headerless input that are never silence."""
    return bytes((k * 37 + k // 251 + 11) & 0xFF for k in range(size))


def sizes(wav):
    """The RIFF size and the size of the "data" chunk."""
    at = 12
    while wav[at:at + 4] != b"data":
        at += 8 + struct.unpack_from("<I", wav, at + 4)[0]
        at += at & 1
    return struct.unpack_from("<I", wav, 4)[0], struct.unpack_from(
        "<I", wav, at + 4)[0]


def sh(command, cwd, **kwargs):
    return subprocess.run(["sh", "-c", command], cwd=cwd,
                          stdin=subprocess.DEVNULL, **kwargs)


class Work(Scratch):
    """A scratch folder with rpkt on the PATH."""

    def setUp(self):
        super().setUp()
        bin_dir = os.path.join(self.cwd, "bin")
        os.mkdir(bin_dir)
        os.symlink(RPKT, os.path.join(bin_dir, "rpkt"))
        os.environ["PATH"] = bin_dir + os.pathsep + self.saved_path

    def tearDown(self):
        os.environ["PATH"] = self.saved_path
        super().tearDown()

    @classmethod
    def setUpClass(cls):
        cls.saved_path = os.environ.get("PATH", "")

    def rpkt(self, *args):
        run = subprocess.run(["rpkt", *args], cwd=self.cwd,
                             stdin=subprocess.DEVNULL, capture_output=True)
        self.assertEqual(run.returncode, 0, (args, run.stdout, run.stderr))
        return run.stdout


class StreamsIn(Work):
    def same_as_by_name(self, writer, label):
        """`writer | rpkt - OUT.S44` against the same bytes by name."""
        self.write("src.s32", source(12000))
        stream = sh(writer + " | rpkt - OUT.S44", self.cwd,
                    capture_output=True)
        self.assertEqual(stream.returncode, 0, (label, stream.stdout))
        wav = sh(writer, self.cwd, capture_output=True, check=True).stdout
        self.write("in.wav", wav)
        texts = self.rpkt("in.wav", "NAMED.S44")
        self.assertEqual(stream.stdout,
                         texts.replace(b"[in.wav]", b"[-]").replace(
                             b"[NAMED.S44]", b"[OUT.S44]"), label)
        self.assertEqual(self.read("OUT.S44"), self.read("NAMED.S44"), label)
        self.assertGreater(len(self.read("OUT.S44")), 10000, label)
        return wav

    @needs("ffmpeg")
    def test_ffmpeg_layouts_on_a_pipe(self):
        raw = "-f s32le -ar %d -ac %d -i src.s32"
        for label, rate, channels, options in (
                ("16-bit stereo", 44100, 2, ""),
                ("24-bit stereo", 48000, 2, "-c:a pcm_s24le"),
                ("32-bit mono", 22050, 1, "-c:a pcm_s32le"),
                ("float stereo, extensible", 32000, 2, "-c:a pcm_f32le"),
                ("8-bit mono", 16000, 1, "-c:a pcm_u8"),
                ("tags in LIST", 24000, 2,
                 "-metadata title=Take -metadata artist=Someone")):
            with self.subTest(label):
                writer = "ffmpeg -nostdin -v error %s %s -f wav -" % (
                    raw % (rate, channels), options)
                wav = self.same_as_by_name(writer, label)
                self.assertEqual(sizes(wav), (STREAMING, STREAMING), label)

    @needs("sox")
    def test_sox_on_a_pipe(self):
        # Read from a pipe too, sox knows no length to write.
        raw = "-t raw -e signed-integer -b 32 -r %d -c %d -"
        for label, rate, channels, options in (
                ("16-bit stereo", 44100, 2, "-b 16"),
                ("8-bit mono", 22050, 1, "-b 8"),
                ("big-endian RIFX", 48000, 2, "-B -b 16")):
            with self.subTest(label):
                writer = "cat src.s32 | sox -D -V1 %s %s -t wav -" % (
                    raw % (rate, channels), options)
                wav = self.same_as_by_name(writer, label)
                if not wav.startswith(b"RIFX"):
                    self.assertEqual(sizes(wav)[1], 0x7FFFF000, label)


def decode_ffmpeg(cwd, wav):
    return subprocess.run(ffmpeg("-i", "-", "-f", "s16le", "-"), cwd=cwd,
                          input=wav, capture_output=True, check=True).stdout


def decode_sox(cwd, wav):
    return subprocess.run(["sox", "-V1", "-t", "wav", "-", "-t", "raw", "-"],
                          cwd=cwd, input=wav, capture_output=True,
                          check=True).stdout


def decode_wave(cwd, wav):
    # The module reads the stream forward only, as from a pipe.
    read, write = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(read)
        os.write(write, wav)
        os._exit(0)
    os.close(write)
    with os.fdopen(read, "rb") as stream, wave.open(stream) as w:
        data = w.readframes(1 << 30)
    os.waitpid(pid, 0)
    return data


def decode_flac(cwd, wav):
    subprocess.run(["flac", "-s", "-f", "-o", "out.flac", "-"], cwd=cwd,
                   input=wav, capture_output=True, check=True)
    return subprocess.run(["flac", "-s", "-d", "-c", "--force-raw-format",
                           "--endian=little", "--sign=signed", "out.flac"],
                          cwd=cwd, capture_output=True, check=True).stdout


class StreamsOut(Work):
    def runs(self):
        """(label, command whose standard output is rpkt's WAV, the file
        run's output, whether the header must be the file run's)."""
        self.write("TAKE.S44", take(5 * 16384 + 6))
        self.write("TAKE.M22", take(3 * 16384 + 1))
        self.rpkt("TAKE.S44", "S44.WAV")
        self.rpkt("TAKE.M22", "-s", "-f0", "M22.WAV")
        os.symlink("/dev/stdin", self.path("PIPE.S44"))
        return (("a file", "rpkt TAKE.S44 -", "S44.WAV", True),
                ("a file, rate and channels changed",
                 "rpkt TAKE.M22 -s -f0 -", "M22.WAV", True),
                ("a pipe", "cat TAKE.S44 | rpkt PIPE.S44 -", "S44.WAV",
                 False))

    def read_back(self, decode):
        for label, command, reference, exact in self.runs():
            with self.subTest(label):
                run = sh(command, self.cwd, capture_output=True)
                self.assertEqual(run.returncode, 0, run.stderr)
                want = self.read(reference)
                head = want[:44] if exact else (
                    want[:4] + b"\xff\xff\xff\xff" + want[8:40] +
                    b"\xff\xff\xff\xff")
                self.assertEqual(run.stdout[:44], head)
                self.assertEqual(decode(self.cwd, run.stdout), want[44:])

    @needs("ffmpeg")
    def test_ffmpeg_reads_it(self):
        self.read_back(decode_ffmpeg)

    @needs("sox")
    def test_sox_reads_it(self):
        self.read_back(decode_sox)

    def test_python_wave_reads_it(self):
        self.read_back(decode_wave)

    @needs("flac")
    def test_flac_reads_it(self):
        self.read_back(decode_flac)



def busy(count):
    """`count` processes that keep processors busy until they are killed."""
    return [subprocess.Popen([sys.executable, "-c", "while True: pass"])
            for _ in range(count)]


# Readers that tell a pipe's format from their first read of it, each
# giving the samples as big-endian 16-bit ones.
READERS = {
    "sox": "sox -V1 - -t raw -B -",
    "ffmpeg": " ".join(ffmpeg("-i", "-", "-f", "s16be", "-")),
}


class HeaderWithSamples(Work):
    """A header on a pipe goes out with the first samples, so that sox and
    ffmpeg, reading the format from their first read, find it whole:
    under load, from a tiny input and from one that trickles in."""

    RUNS = 50
    OUTPUTS = ("-", "-.AIFF", "-.flac")

    def pipelines(self, reader):
        """(label, rpkt's arguments, its input when it comes on a pipe,
        the samples the reader must give)."""
        samples = take(3 * 16384 + 8)
        self.write("IN.S44", samples)
        self.write("TINY.S44", samples[:400])
        self.write("FRAME.S44", samples[:4])
        inputs = [("a file", "IN.S44", None, samples),
                  ("a tiny file", "TINY.S44", None, samples[:400]),
                  ("a trickle", "-.S44", samples[:5000], samples[:5000])]
        # sox reads no stream shorter than 256 bytes, though cat sends it.
        if reader != "sox":
            inputs.append(("one frame", "FRAME.S44", None, samples[:4]))
        return [("%s to %s" % (label, output), [name, output], fed, want)
                for output in self.OUTPUTS
                for label, name, fed, want in inputs]

    def one_run(self, reader, args, fed):
        command = "rpkt %s | %s" % (" ".join(args), READERS[reader])
        run = subprocess.Popen(["sh", "-c", command], cwd=self.cwd,
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
        if fed is not None:
            # In pieces, the first long before the samples can go out.
            for at in range(0, len(fed), 1000):
                run.stdin.write(fed[at:at + 1000])
                run.stdin.flush()
                time.sleep(0.02)
        out, err = run.communicate()
        return run.returncode, out, err

    def read_under_load(self, reader):
        cases = self.pipelines(reader)
        load = busy(os.cpu_count() or 4)
        try:
            with ThreadPoolExecutor(4) as pool:
                results = list(pool.map(
                    lambda k: self.one_run(reader, *cases[k % len(cases)][1:3]),
                    range(self.RUNS)))
        finally:
            for process in load:
                process.kill()
                process.wait()
        failed = [(cases[k % len(cases)][0], status, err[-200:])
                  for k, (status, out, err) in enumerate(results)
                  if status != 0 or out != cases[k % len(cases)][3]]
        self.assertEqual(failed, [], "%d of %d runs" % (len(failed),
                                                        self.RUNS))

    @needs("sox")
    def test_sox_reads_the_pipe(self):
        self.read_under_load("sox")

    @needs("ffmpeg")
    def test_ffmpeg_reads_the_pipe(self):
        self.read_under_load("ffmpeg")

    def test_output_shorter_than_the_hold_goes_out_at_the_end(self):
        self.write("EMPTY.S44", b"")
        self.write("IN.S44", take(3 * 16384 + 8))
        self.rpkt("IN.S44", "IN.flac")
        good = self.read("IN.flac")
        frame = good.index(b"\xff\xf8", 42)
        self.write("BAD.flac", good[:frame + 6] + bytes(
            b ^ 0x5A for b in good[frame + 6:frame + 60]) + good[frame + 60:])
        self.rpkt("EMPTY.S44", "EMPTY.WAV")
        self.rpkt("EMPTY.S44", "EMPTY.AIFF")
        self.rpkt("IN.flac", "IN.WAV")
        for label, args, status, want in (
                ("no samples, WAV", ["EMPTY.S44", "-.WAV"], 0,
                 self.read("EMPTY.WAV")),
                ("no samples, AIFF", ["EMPTY.S44", "-.AIFF"], 0,
                 self.read("EMPTY.AIFF")),
                # Its header announced every sample; the run ends at fatal.
                ("an input that fails at its first frame",
                 ["BAD.flac", "-.WAV"], 1, self.read("IN.WAV")[:44])):
            with self.subTest(label):
                run = subprocess.run(["rpkt", *args], cwd=self.cwd,
                                     stdin=subprocess.DEVNULL,
                                     capture_output=True)
                self.assertEqual(run.returncode, status, run.stderr[-80:])
                self.assertEqual(run.stdout, want)


# Every headerless extension, with the options that read it.
HEADERLESS = {ext: [] for ext in (
    "M44", "P44", "S44", "M32", "P32", "S32", "M48", "P48", "S48", "M22",
    "S22", "M16", "S16", "M24", "S24")}
HEADERLESS.update({"PC8": ["-m", "-f4"], "PHL": ["-s", "-f2"],
                   "P16": ["-m", "-f0"]})


def sjis(text):
    return text.encode("shift_jis")


class NamedStreams(Work):
    """"-.EXT": standard input or output in the format of its extension,
    against the same run between files."""

    def shell(self, command):
        return sh(command, self.cwd, capture_output=True)

    def texts(self, *args):
        return subprocess.run(["rpkt", *args], cwd=self.cwd,
                              stdin=subprocess.DEVNULL,
                              capture_output=True).stdout

    def test_every_headerless_extension_both_ways(self):
        self.write("TAKE.S44", take(3 * 16384 + 8))
        self.rpkt("TAKE.S44", "TAKE.WAV")
        for ext, options in HEADERLESS.items():
            with self.subTest(ext=ext):
                self.write("IN." + ext, take(3 * 16384 + 8))
                opts = " ".join(options)
                texts = self.texts(*options, "IN." + ext, "REF.WAV")
                run = self.shell("cat IN.%s | rpkt %s -.%s OUT.WAV"
                               % (ext, opts, ext))
                self.assertEqual(run.returncode, 0, run.stdout)
                self.assertEqual(run.stdout, texts.replace(
                    b"[IN.%s]" % ext.encode(), b"[-.%s]" % ext.encode())
                    .replace(b"[REF.WAV]", b"[OUT.WAV]"))
                self.assertEqual(self.read("OUT.WAV"), self.read("REF.WAV"))
                texts = self.texts("TAKE.WAV", "REF." + ext)
                run = self.shell("rpkt TAKE.WAV -.%s | cat > OUT.%s"
                               % (ext, ext))
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.stderr, texts.replace(
                    b"[REF.%s]" % ext.encode(), b"[-.%s]" % ext.encode()))
                self.assertEqual(self.read("OUT." + ext),
                                 self.read("REF." + ext))

    def test_containers_are_named_not_sniffed(self):
        self.write("IN.S44", take(3 * 16384 + 8))
        self.rpkt("IN.S44", "REF.WAV")
        # A WAV stream both ways, with the exact header of a file's run.
        run = self.shell("rpkt IN.S44 -.WAV | rpkt -.wav OUT.S44")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(self.read("OUT.S44"), self.read("IN.S44"))
        run = self.shell("rpkt IN.S44 -.WAV > OUT.WAV")
        self.assertEqual(self.read("OUT.WAV"), self.read("REF.WAV"))
        if have("flac"):
            run = self.shell("rpkt IN.S44 -.FLA | flac -s -d --force-raw-format"
                           " --endian=big --sign=signed -o OUT.raw -")
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(self.read("OUT.raw"), self.read("IN.S44"))
        run = self.shell("rpkt IN.S44 -.flac | rpkt -.FLA BACK.S44")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(self.read("BACK.S44"), self.read("IN.S44"))
        # Named WAV, a FLAC stream is no WAV header; "-" would sniff it.
        run = self.shell("rpkt IN.S44 -.FLA | rpkt -.WAV OUT.S44")
        self.assertEqual((run.returncode, run.stdout.splitlines()[-1:]),
                         (1, [sjis("WAVふぁいるのヘッダー読み込み失敗")]))

    def test_unknown_extensions_and_the_other_rules_of_standard_names(self):
        self.write("IN.S44", take(3 * 16384 + 8))
        self.rpkt("IN.S44", "REF.WAV")
        # As an input, an unknown extension is refused.
        run = self.shell("rpkt -.xyz OUT.WAV < IN.S44")
        self.assertEqual((run.returncode, run.stdout), (1, sjis(
            "入力ファイルの拡張子がないか、対応してません\n")))
        # As an output, it takes the format "-" gets, and keeps its name.
        plain = self.shell("rpkt REF.WAV -")
        run = self.shell("rpkt REF.WAV -.xyz")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, plain.stdout)
        self.assertEqual(run.stderr, plain.stderr.replace(b"[-]", b"[-.xyz]"))
        # After "--" it is still standard input.
        run = self.shell("rpkt -- -.S44 OUT.WAV < IN.S44")
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertEqual(self.read("OUT.WAV"), self.read("REF.WAV"))
        # Alone, it is a filter, as "-" is: out comes what "-" would give.
        run = self.shell("rpkt -.S44 < IN.S44")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, self.read("REF.WAV"))
        self.assertIn(b"[-.S44]", run.stderr)
        # One file behind both names is refused before it is truncated.
        run = self.shell("rpkt IN.S44 -.S44 >> IN.S44")
        self.assertEqual((run.returncode, run.stderr.splitlines()[-1:]),
                         (1, [sjis("入力と出力が同じファイルです")]))
        self.assertEqual(self.read("IN.S44"), take(3 * 16384 + 8))

    @needs("sox")
    def test_sox_writes_and_reads_raw_samples(self):
        self.write("IN.S44", take(3 * 16384 + 8))
        raw = "-t raw -e signed-integer -b 16 -c 2 -r 44100"
        self.rpkt("IN.S44", "REF.flac")
        run = self.shell("sox %s -B IN.S44 -t raw -B - | rpkt -.S44 OUT.flac"
                         % raw)
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertEqual(self.read("OUT.flac"), self.read("REF.flac"))
        self.rpkt("IN.S44", "REF.P16")
        run = self.shell("rpkt IN.S44 -.P16 | sox %s -L - -t raw -L OUT.raw"
                       % raw)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(self.read("OUT.raw"), self.read("REF.P16"))

    @needs("ffmpeg")
    def test_ffmpeg_writes_and_reads_raw_samples(self):
        self.write("IN.M22", take(3 * 16384 + 8))
        self.rpkt("IN.M22", "REF.WAV")
        run = self.shell(" ".join(ffmpeg("-f", "s16be", "-ar", "22050", "-ac",
                                       "1", "-i", "IN.M22", "-f", "s16be",
                                       "-"))
                       + " | rpkt -.M22 OUT.WAV")
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertEqual(self.read("OUT.WAV"), self.read("REF.WAV"))
        self.rpkt("REF.WAV", "-s", "REF.S48")
        run = self.shell("rpkt REF.WAV -.S48 | " + " ".join(ffmpeg(
            "-f", "s16be", "-ar", "48000", "-ac", "2", "-i", "-", "-f",
            "s16be", "OUT.raw")))
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(self.read("OUT.raw"), self.read("REF.S48"))


class Recipes(Work):
    def setUp(self):
        super().setUp()
        self.blocks = code_blocks(README, "Pipes and standard streams")
        self.assertEqual(len(self.blocks), 3, self.blocks)
        self.write("TAKE.S44", take(4 * 16384 + 4))
        self.rpkt("TAKE.S44", "REF.P16")

    def recipe(self, words):
        block = next(b for b in self.blocks if words in b)
        run = sh(block, self.cwd, capture_output=True)
        self.assertEqual(run.returncode, 0, (block, run.stderr[-400:]))
        return run

    def flac_samples(self, name):
        return subprocess.run(
            ["flac", "-s", "-d", "-c", "--force-raw-format", "--endian=little",
             "--sign=signed", name], cwd=self.cwd, capture_output=True,
            check=True).stdout

    @needs("ffmpeg")
    def test_anything_ffmpeg_reads(self):
        self.write("src.s32", source(30000))
        subprocess.run(ffmpeg("-f", "s32le", "-ar", "48000", "-ac", "2", "-i",
                              "src.s32", "-f", "flac", "any.file"),
                       cwd=self.cwd, check=True)
        self.recipe("any.file")
        subprocess.run(ffmpeg("-i", "any.file", "ref.wav"), cwd=self.cwd,
                       check=True)
        self.rpkt("ref.wav", "REF.M22")
        self.assertEqual(self.read("OUT.M22"), self.read("REF.M22"))

    @needs("flac")
    def test_take_as_flac(self):
        self.recipe("flac -o")
        self.assertEqual(self.flac_samples("take.flac"), self.read("REF.P16"))

    @needs("ffmpeg", "flac")
    def test_fifo_for_a_format_of_its_own(self):
        self.recipe("mkfifo")
        self.assertFalse(os.path.exists(self.path("take.P16")))
        self.assertIn(b"[take.P16]", self.read("rpkt.log"))
        self.assertEqual(self.flac_samples("take.flac"), self.read("REF.P16"))


class RefusedLayouts(Work):
    """A coding rpkt refuses on a stream, converted first by ffmpeg as the
    README's Formats section says."""

    @needs("ffmpeg")
    def test_adpcm_through_ffmpeg(self):
        block = next(b for b in code_blocks(README, "Formats")
                     if "pcm_s16le" in b)
        self.write("src.s16", struct.pack("<2000h", *range(-20000, 20000, 20)))
        subprocess.run(ffmpeg("-f", "s16le", "-ar", "22050", "-ac", "1", "-i",
                              "src.s16", "-c:a", "adpcm_ms", "in.wav"),
                       cwd=self.cwd, check=True)
        # On a pipe, whose bytes cannot be read again for libsndfile.
        refused = subprocess.run([RPKT, "-", "X.M22"], cwd=self.cwd,
                                 input=self.read("in.wav"),
                                 capture_output=True)
        self.assertEqual(refused.returncode, 1)
        run = sh(block, self.cwd, capture_output=True)
        self.assertEqual(run.returncode, 0, (block, run.stderr[-400:]))
        subprocess.run(ffmpeg("-i", "in.wav", "-f", "s16be", "ref.raw"),
                       cwd=self.cwd, check=True)
        self.assertEqual(self.read("OUT.M22"), self.read("ref.raw"))


def main():
    global RPKT, README
    if len(sys.argv) != 3:
        print("usage: streams_test.py RPKT_BINARY README")
        return 2
    RPKT = os.path.abspath(sys.argv[1])
    README = sys.argv[2]
    # The texts compared are the Shift-JIS bytes of the C locale.
    os.environ["LC_ALL"] = "C"
    tools = [t for t in ("ffmpeg", "sox", "flac") if have(t)]
    for tool in ("ffmpeg", "sox", "flac"):
        if tool not in tools:
            print("note: %s is not installed; its cases are skipped" % tool)
    if not tools:
        print("streams_test: none of ffmpeg, sox and flac; skipped")
        return SKIP
    program = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
