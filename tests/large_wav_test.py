#!/usr/bin/env python3
"""A WAV output just past what a RIFF header can describe, read by others.

A sparse headerless ".P16" input of 4,294,967,260 bytes (one frame more
than a RIFF header holds) is converted by the rpkt binary named on the
command line, once into a file and once into a FIFO, and each output is
read by ffprobe and by sox: both must find every frame, from the RF64
header's ds64 sizes, and sox the last samples, which only the input's end
holds. The output's header and length are checked byte by byte as well.

The runs move 4 GiB each and the file takes 4 GiB of disk for a moment,
so they run only in an optimised build without sanitizers (the second
argument says which it is). Exits 0 when all match, 1 on any mismatch,
and 77 (skipped) when neither reader is installed or the disk cannot hold
the output or a sparse input.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading

SKIP = 77

FRAME = 4  # 16-bit stereo
DATA = 0xFFFFFFDC  # the RIFF limit, 0xFFFFFFFF - 36, and one byte more
FRAMES = DATA // FRAME
TAIL = bytes((n * 7 + 3) & 0xFF for n in range(4096))
TAIL_FRAMES = len(TAIL) // FRAME


def rf64_header():
    fmt = struct.pack("<IHHIIHH", 16, 1, 2, 44100, 44100 * FRAME, FRAME, 16)
    ds64 = struct.pack("<IQQQI", 28, DATA + 72, DATA, FRAMES, 0)
    return (b"RF64" + struct.pack("<I", 0xFFFFFFFF) + b"WAVE" + b"ds64" +
            ds64 + b"fmt " + fmt + b"data" + struct.pack("<I", 0xFFFFFFFF))


HEADER = rf64_header()


def make_sparse(path):
    """The input: a hole of DATA bytes that ends with TAIL."""
    with open(path, "wb") as f:
        f.truncate(DATA)
        f.seek(DATA - len(TAIL))
        f.write(TAIL)
    return os.stat(path).st_blocks * 512 < (64 << 20)


# Each reader as a command on SOURCE (a path, or "-" for standard input),
# with what its output must be. The two that read the header alone are
# fed only the first MiB of a stream.
def readers():
    found = []
    if shutil.which("ffprobe"):
        found.append(("ffprobe frames", lambda source: [
            "ffprobe", "-v", "error", "-show_entries", "stream=duration_ts",
            "-of", "default=nw=1:nk=1", "-i",
            "pipe:0" if source == "-" else source], b"%d\n" % FRAMES, True))
    if shutil.which("sox") and shutil.which("soxi"):
        found.append(("soxi frames", lambda source: ["soxi", "-s", source],
                      b"%d\n" % FRAMES, True))
        found.append(("sox last samples", lambda source: [
            "sox", "-t", "wav", source, "-t", "raw", "-",
            "trim", "%ds" % (FRAMES - TAIL_FRAMES)], TAIL, False))
    return found


def check_output(label, what, got, expected):
    if got == expected:
        return 0
    shown = got if len(got) < 80 else got[:80] + b"..."
    print("FAIL %s: %s gives %r" % (label, what, shown))
    return 1


def check_file(binary, work, found):
    out = os.path.join(work, "OUT.WAV")
    run = subprocess.run([binary, "BIG.P16", "OUT.WAV"], cwd=work,
                         capture_output=True)
    failures = check_output("file", "the status", b"%d" % run.returncode,
                            b"0")
    size = os.path.getsize(out)
    failures += check_output("file", "the size", b"%d" % size,
                             b"%d" % (len(HEADER) + DATA))
    with open(out, "rb") as f:
        failures += check_output("file", "the header", f.read(80), HEADER)
        f.seek(size - len(TAIL))
        failures += check_output("file", "the end", f.read(), TAIL)
    for what, command, expected, _ in found:
        got = subprocess.run(command(out), capture_output=True).stdout
        failures += check_output("file", what, got, expected)
    os.remove(out)
    return failures


def unblock_reader(fifo, run):
    """Opens and closes the FIFO once rpkt has ended, so that a reader
    still waiting for a writer (rpkt failed before opening it) goes on."""
    run.wait()
    try:
        os.close(os.open(fifo, os.O_WRONLY | os.O_NONBLOCK))
    except OSError:
        pass


def check_stream(binary, work, found):
    fifo = os.path.join(work, "OUT.WAV")
    os.mkfifo(fifo)
    run = subprocess.Popen([binary, "BIG.P16", "OUT.WAV"], cwd=work,
                           stdout=subprocess.DEVNULL)
    threading.Thread(target=unblock_reader, args=(fifo, run),
                     daemon=True).start()
    tools = [(what, subprocess.Popen(command("-"), stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, bufsize=0),
              expected, header_only)
             for what, command, expected, header_only in found]
    # soxi tells the format of a stream by its first read, which must
    # hold more than the header: the readers of the header get the first
    # MiB in one write.
    start, end, total = b"", b"", 0
    with open(fifo, "rb", buffering=0) as stream:
        while True:
            block = stream.read(1 << 20)
            if not block:
                break
            total += len(block)
            end = (end + block)[-len(TAIL):]
            start = start if len(start) >= 1 << 20 else start + block
            for _, tool, _, header_only in tools:
                if header_only and (tool.stdin.closed or len(start) < 1 << 20):
                    continue
                try:
                    tool.stdin.write(start if header_only else block)
                except BrokenPipeError:
                    pass
                if header_only:
                    tool.stdin.close()
    failures = check_output("stream", "the status", b"%d" % run.wait(), b"0")
    failures += check_output("stream", "the length", b"%d" % total,
                             b"%d" % (len(HEADER) + DATA))
    failures += check_output("stream", "the header", start[:80], HEADER)
    failures += check_output("stream", "the end", end, TAIL)
    for what, tool, expected, _ in tools:
        if not tool.stdin.closed:  # a stream shorter than a MiB
            tool.stdin.close()
        failures += check_output("stream", what, tool.stdout.read(), expected)
        tool.wait()
    return failures


def main(argv):
    if len(argv) != 3:
        print("usage: large_wav_test.py RPKT_BINARY optimised|unoptimised")
        return 2
    binary = os.path.abspath(argv[1])
    if argv[2] != "optimised":
        print("SKIP: converts gigabytes: runs only in an optimised build "
              "without sanitizers (the test preset)")
        return SKIP
    found = readers()
    if not found:
        print("SKIP: neither ffprobe nor sox is installed")
        return SKIP
    for tool in ("ffprobe", "sox"):
        if not any(what.startswith(tool) for what, _, _, _ in found):
            print("note: %s is not installed; reading with the other" % tool)
    with tempfile.TemporaryDirectory() as work:
        free = shutil.disk_usage(work).free
        if free < DATA + (1 << 30):
            print("SKIP: needs %d MiB free beside %s for the output"
                  % ((DATA + (1 << 30)) >> 20, work))
            return SKIP
        if not make_sparse(os.path.join(work, "BIG.P16")):
            print("SKIP: the file system beside %s cannot hold a sparse "
                  "4 GiB input" % work)
            return SKIP
        failures = check_file(binary, work, found)
        failures += check_stream(binary, work, found)
    if failures:
        print("%d failure(s) reading rpkt's RF64 outputs" % failures)
        return 1
    print("the RF64 file and stream read whole with %s"
          % ", ".join(what for what, _, _, _ in found))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
