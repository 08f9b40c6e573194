#!/usr/bin/env python3
"""rpkt at the edges of a run, through real pipes, FIFOs and signals.

Runs the rpkt binary named on the command line where the host gets in the
way: the reader of its texts goes away, it starts with standard
descriptors closed, a umask makes its output read-only, a FIFO takes its
output, its input stalls and a signal stops it or its output is renamed,
a signal it was started with ignored arrives, its input shrinks after
the header announced its length, and its pipes hold less than it reads
and writes at a time. Each output is compared with the same run between
regular files. Exits 0 when all hold, 1 otherwise, and 77 (skipped) on a host
without /proc, where a stalled run cannot be told apart.
"""

import fcntl
import os
import shutil
import signal
import struct
import subprocess
import sys
import termios
import threading
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "support"))
from scratch import Scratch  # noqa: E402

SKIP = 77
RPKT = None
CHUNK = 16384
INTERRUPTED = "変換を中断しました\n".encode("shift_jis")
READ_FAILED = "入力ファイルを読み込めません\n".encode("shift_jis")


def pattern(size):
    """Stereo 16-bit frames that are never silence."""
    second = bytes((k * 37 + k // 251 + 11) & 0xFF for k in range(65536))
    return (second * (size // len(second) + 1))[:size]


def wav_lengths(data):
    """The RIFF and the data size of a 44-byte header."""
    return struct.unpack_from("<I", data, 4)[0], struct.unpack_from(
        "<I", data, 40)[0]


def pending(fd):
    """Bytes waiting in the pipe behind `fd`."""
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD,
                                          b"\0\0\0\0"))[0]


def wait_until_blocked(proc, fd=None):
    """Until `proc` sleeps, with nothing left in the pipe behind `fd`."""
    deadline = time.monotonic() + 20
    calm = 0
    while time.monotonic() < deadline:
        with open("/proc/%d/stat" % proc.pid) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        drained = fd is None or pending(fd) == 0
        calm = calm + 1 if state == "S" and drained else 0
        if calm == 5:
            return
        time.sleep(0.02)
    raise AssertionError("the run never came to wait")


class Edges(Scratch):

    def reference(self, data, args=("IN.S44", "REF.WAV")):
        """The texts and the output of the run between regular files."""
        self.write(args[0], data)
        run = subprocess.run([RPKT, *args], cwd=self.cwd,
                             stdin=subprocess.DEVNULL, capture_output=True)
        self.assertEqual(run.returncode, 0, run.stdout)
        return run.stdout, self.read(args[-1])

    def test_console_reader_that_goes_away_changes_nothing(self):
        _, want = self.reference(pattern(4 << 20))
        run = subprocess.run(
            ["bash", "-c", '"$0" IN.S44 OUT.WAV | head -c 1 >/dev/null; '
             'exit "${PIPESTATUS[0]}"', RPKT], cwd=self.cwd)
        self.assertEqual(run.returncode, 0)
        self.assertEqual(self.read("OUT.WAV"), want)

    def test_closed_standard_descriptors_keep_the_texts_out(self):
        _, want = self.reference(pattern(CHUNK * 3 + 5))
        for closing in ("0<&- 1>&-", "0<&- 1>&- 2>&-"):
            run = subprocess.run(
                ["sh", "-c", 'exec %s "$0" IN.S44 OUT.WAV' % closing, RPKT],
                cwd=self.cwd)
            self.assertEqual(run.returncode, 0, closing)
            self.assertEqual(self.read("OUT.WAV"), want, closing)
            os.remove(self.path("OUT.WAV"))

    def test_read_only_umask_still_gets_the_final_header(self):
        # Root may write a file it made read-only, so the run needs an
        # unprivileged user for the umask to count.
        _, want = self.reference(pattern(CHUNK * 2 + 8))
        program = self.path("rpkt")
        shutil.copy(RPKT, program)
        os.chmod(program, 0o755)
        os.chmod(self.cwd, 0o777)
        command = ["sh", "-c", 'umask 0222 && exec "$0" IN.S44 OUT.WAV',
                   program]
        if os.geteuid() == 0:
            if shutil.which("setpriv") is None:
                self.skipTest("root, and no setpriv to drop it")
            command = ["setpriv", "--reuid=65534", "--regid=65534",
                       "--clear-groups"] + command
        run = subprocess.run(command, cwd=self.cwd, capture_output=True)
        if os.geteuid() == 0 and b"setpriv" in run.stderr:
            self.skipTest("setpriv cannot drop root here: %r" % run.stderr)
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertEqual(os.stat(self.path("OUT.WAV")).st_mode & 0o222, 0)
        self.assertEqual(self.read("OUT.WAV"), want)

    def test_fifo_output_gets_the_exact_header(self):
        texts, want = self.reference(pattern(CHUNK * 5 + 2))
        os.mkfifo(self.path("OUT.WAV"))
        got = []
        reader = threading.Thread(
            target=lambda: got.append(self.read("OUT.WAV")))
        reader.start()
        run = subprocess.run([RPKT, "IN.S44", "OUT.WAV"], cwd=self.cwd,
                             capture_output=True)
        reader.join()
        self.assertEqual(run.returncode, 0)
        self.assertEqual(run.stdout, texts.replace(b"REF.WAV", b"OUT.WAV"))
        self.assertEqual(got[0], want)

    def stalled_run(self, fed, ignore=None):
        """rpkt reading the FIFO IN.S44, which got `fed` and stalls."""
        os.mkfifo(self.path("IN.S44"))

        def before():
            if ignore is not None:
                signal.signal(ignore, signal.SIG_IGN)

        proc = subprocess.Popen([RPKT, "IN.S44", "OUT.WAV"], cwd=self.cwd,
                                stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, preexec_fn=before)
        feed = os.open(self.path("IN.S44"), os.O_WRONLY)
        os.write(feed, fed)
        wait_until_blocked(proc, feed)
        return proc, feed

    def test_signal_stops_a_stalled_run_with_what_was_read(self):
        fed = pattern(6 * CHUNK + 4003)
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                texts, want = self.reference(fed, ("FILE.S44", "OUT.WAV"))
                os.remove(self.path("OUT.WAV"))
                proc, feed = self.stalled_run(fed)
                proc.send_signal(sig)
                out, _ = proc.communicate(timeout=20)
                os.close(feed)
                os.remove(self.path("IN.S44"))
                self.assertEqual(proc.returncode, -sig)
                self.assertEqual(
                    out, texts.replace(b"FILE.S44", b"IN.S44") + INTERRUPTED)
                got = self.read("OUT.WAV")
                self.assertEqual(wav_lengths(got),
                                 (len(got) - 8, len(got) - 44))
                self.assertEqual(got, want)

    def test_final_header_reaches_a_renamed_output(self):
        # Written through the open file, not by opening the name again.
        data = pattern(6 * CHUNK + 4003)
        _, want = self.reference(data, ("FILE.S44", "OUT.WAV"))
        os.remove(self.path("OUT.WAV"))
        proc, feed = self.stalled_run(data[:CHUNK + 3])
        os.rename(self.path("OUT.WAV"), self.path("MOVED.WAV"))
        os.write(feed, data[CHUNK + 3:])
        os.close(feed)
        proc.communicate(timeout=20)
        self.assertEqual(proc.returncode, 0)
        self.assertFalse(os.path.exists(self.path("OUT.WAV")))
        self.assertEqual(self.read("MOVED.WAV"), want)

    def test_signal_ignored_at_start_stays_ignored(self):
        # As under nohup: a hang-up does not stop the run.
        data = pattern(6 * CHUNK + 4003)
        _, want = self.reference(data, ("FILE.S44", "OUT.WAV"))
        os.remove(self.path("OUT.WAV"))
        proc, feed = self.stalled_run(data[:CHUNK + 3], signal.SIGHUP)
        proc.send_signal(signal.SIGHUP)
        time.sleep(0.2)
        os.write(feed, data[CHUNK + 3:])
        os.close(feed)
        out, _ = proc.communicate(timeout=20)
        self.assertEqual(proc.returncode, 0, out)
        self.assertEqual(self.read("OUT.WAV"), want)

    def stream_out(self, size):
        """rpkt IN.S44 - on a pipe this test reads, with its first header."""
        self.write("IN.S44", pattern(size))
        proc = subprocess.Popen([RPKT, "IN.S44", "-"], cwd=self.cwd,
                                stdin=subprocess.DEVNULL, bufsize=0,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        head = b""
        while len(head) < 44:
            head += proc.stdout.read(44 - len(head))
        wait_until_blocked(proc)
        return proc, head

    def test_stopped_stream_ends_short_of_its_exact_header(self):
        size = 8 << 20
        _, want = self.reference(pattern(size))
        proc, head = self.stream_out(size)
        proc.send_signal(signal.SIGINT)
        out, err = proc.communicate(timeout=20)
        got = head + out
        self.assertEqual(proc.returncode, -signal.SIGINT)
        self.assertTrue(err.endswith(b"*\n" + INTERRUPTED), err[-80:])
        self.assertEqual(head, want[:44])
        self.assertLess(len(got), len(want))
        self.assertEqual(len(out) % 4, 0)
        self.assertEqual(got, want[:len(got)])

    def test_stopped_stream_sends_the_header_it_held(self):
        # Too little came for the header to go out before the stop.
        fed = pattern(100)
        _, want = self.reference(fed, ("FILE.S44", "REF.WAV"))
        os.mkfifo(self.path("IN.S44"))
        proc = subprocess.Popen([RPKT, "IN.S44", "-"], cwd=self.cwd,
                                stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        feed = os.open(self.path("IN.S44"), os.O_WRONLY)
        os.write(feed, fed)
        wait_until_blocked(proc, feed)
        proc.send_signal(signal.SIGINT)
        out, err = proc.communicate(timeout=20)
        os.close(feed)
        self.assertEqual(proc.returncode, -signal.SIGINT)
        self.assertTrue(err.endswith(INTERRUPTED), err[-80:])
        # A FIFO's length is not known: the header has the streaming sizes.
        unknown = b"\xff\xff\xff\xff"
        self.assertEqual(out, want[:4] + unknown + want[8:40] + unknown +
                         want[44:])

    def test_pipes_are_raised_to_four_blocks(self):
        # Both pipes are looked at once samples flow, which is after the
        # run sized them; the header alone may come before.
        most = int(open("/proc/sys/fs/pipe-max-size").read())
        head = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 0, b"WAVE", b"fmt ",
                           16, 1, 2, 44100, 176400, 4, 16, b"data", 0)
        in_r, in_w = os.pipe()
        out_r, out_w = os.pipe()
        proc = subprocess.Popen([RPKT, "-", "-"], stdin=in_r, stdout=out_w,
                                stderr=subprocess.DEVNULL)
        os.close(out_w)

        def feed():
            with os.fdopen(in_w, "wb") as f:
                f.write(head + pattern(8 << 20))

        writer = threading.Thread(target=feed)
        writer.start()
        got = b""
        while len(got) <= 44:
            got += os.read(out_r, 65536)
        sizes = (fcntl.fcntl(in_r, fcntl.F_GETPIPE_SZ),
                 fcntl.fcntl(out_r, fcntl.F_GETPIPE_SZ))
        while os.read(out_r, 65536):
            pass
        writer.join()
        os.close(in_r)
        os.close(out_r)
        self.assertEqual(proc.wait(timeout=20), 0)
        want = min(4 * (256 << 10), most)
        self.assertEqual(sizes, (want, want))

    def test_pipe_that_holds_more_is_left_as_it_is(self):
        # A small input reads in small blocks: four of them are less than
        # the pipe already holds.
        self.write("IN.S44", pattern(CHUNK))
        out_r, out_w = os.pipe()
        most = int(open("/proc/sys/fs/pipe-max-size").read())
        fcntl.fcntl(out_w, fcntl.F_SETPIPE_SZ, most)
        run = subprocess.run([RPKT, "IN.S44", "-"], cwd=self.cwd,
                             stdin=subprocess.DEVNULL, stdout=out_w,
                             stderr=subprocess.DEVNULL)
        os.close(out_w)
        self.assertEqual(run.returncode, 0)
        self.assertEqual(fcntl.fcntl(out_r, fcntl.F_GETPIPE_SZ), most)
        os.close(out_r)

    def test_input_that_shrinks_under_an_exact_header_fails(self):
        size = 8 << 20
        _, want = self.reference(pattern(size))
        proc, head = self.stream_out(size)
        # Past what the run has read while its output pipe filled.
        os.truncate(self.path("IN.S44"), 4 << 20)
        out, err = proc.communicate(timeout=20)
        self.assertEqual(proc.returncode, 1)
        self.assertTrue(err.endswith(READ_FAILED), err[-80:])
        self.assertEqual(head, want[:44])
        self.assertEqual(head + out, want[:44 + (4 << 20)])


def main():
    global RPKT
    RPKT = os.path.abspath(sys.argv[1])
    # The texts compared are the Shift-JIS bytes of the C locale.
    os.environ["LC_ALL"] = "C"
    if not os.path.isdir("/proc/self"):
        print("pipeline_test: no /proc to watch a run wait; skipped")
        return SKIP
    program = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
