#!/usr/bin/env python3
"""The README's commands for converting a whole folder tree, run as written.

Takes the commands from the README's "Converting a whole folder tree"
section and runs them on a small tree with rpkt on the PATH: the tree
beside itself, into a separate tree, with options for other inputs, and
the GNU parallel form, with --sshlogin naming this machine as ":" and,
where this machine has Debian's openssh-server, as a second login through
an sshd of the test's own on the loopback address with a key made for the
test. The tree holds names with blanks, a nested folder, a file --only
leaves alone, one file whose WAV file exists already and one whose output
cannot be created (its folder is read-only: the commands run as an
unprivileged user, through setpriv when the test runs as root). Each run
must convert every other file exactly, leave the existing WAV file alone,
name the bad one with its message, and end with its summary and status 1.
Exits 0 when all hold, 1 otherwise, 77 (skipped) as root without setpriv.
"""

import contextlib
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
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
SSHD = "/usr/sbin/sshd"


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


def summary(converted, skipped, failed, passed):
    return "converted %d, skipped %d, failed %d, passed over %d\n" % (
        converted, skipped, failed, passed)


def is_gnu_parallel():
    if shutil.which("parallel") is None:
        return False
    version = subprocess.run(["parallel", "--version"], capture_output=True,
                             stdin=subprocess.DEVNULL)
    return b"GNU parallel" in version.stdout


@contextlib.contextmanager
def loopback_sshd(folder):
    """An sshd of its own on 127.0.0.1, taking a key made here; yields the
    ssh command that logs in to it, or None where none can be run."""
    if os.geteuid() != 0 or not os.path.exists(SSHD) or \
            shutil.which("ssh-keygen") is None:
        yield None
        return
    os.makedirs("/run/sshd", exist_ok=True)
    host_key = os.path.join(folder, "host_key")
    user_key = os.path.join(folder, "user_key")
    for key in (host_key, user_key):
        subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f",
                        key], check=True)
    shutil.copy(user_key + ".pub", os.path.join(folder, "authorized_keys"))
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    config = os.path.join(folder, "sshd_config")
    with open(config, "w") as f:
        f.write("ListenAddress 127.0.0.1\nPort %d\nHostKey %s\n"
                "AuthorizedKeysFile %s\nStrictModes no\nUsePAM no\n"
                "PasswordAuthentication no\nPermitRootLogin prohibit-password\n"
                "PidFile %s\n" % (port, host_key,
                                  os.path.join(folder, "authorized_keys"),
                                  os.path.join(folder, "sshd.pid")))
    server = subprocess.Popen([SSHD, "-D", "-e", "-f", config],
                              stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    login = ("ssh -p %d -i %s -o BatchMode=yes -o StrictHostKeyChecking=no "
             "-o UserKnownHostsFile=/dev/null -o LogLevel=ERROR root@127.0.0.1"
             % (port, user_key))
    try:
        for _ in range(100):
            if subprocess.run(login.split() + ["true"],
                              capture_output=True).returncode == 0:
                break
            time.sleep(0.05)
        else:
            yield None
            return
        yield login
    finally:
        server.terminate()
        server.wait()


class Recipes(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.tmp.name, "samples")
        self.bin_dir = os.path.join(self.tmp.name, "bin")
        os.makedirs(self.bin_dir)
        os.symlink(RPKT, os.path.join(self.bin_dir, "rpkt"))
        # The commands run in a UTF-8 locale, whose texts are English.
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("LANG", "LANGUAGE")
                    and not k.startswith("LC_")}
        self.env.update(PATH=self.bin_dir + os.pathsep
                        + os.environ.get("PATH", ""),
                        HOME=self.tmp.name, LANG="C.UTF-8")
        blocks = code_blocks(README, "Converting a whole folder tree")
        self.assertEqual(len(blocks), 4, blocks)
        self.beside, self.separate, self.options, self.parallel = blocks
        self.assertIn(":,host1,host2", self.parallel)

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

    def run_script(self, script, as_nobody=True):
        script = script.replace("/srv/samples", self.root).replace(
            "/srv/", self.tmp.name + "/")
        command = ["sh", "-c", script]
        if as_nobody and os.geteuid() == 0:
            # Root would write into the read-only folder.
            for root, dirs, files in os.walk(self.tmp.name):
                for name in [root] + [os.path.join(root, n)
                                      for n in dirs + files]:
                    os.lchown(name, NOBODY, NOBODY)
            command = ["setpriv", "--reuid=%d" % NOBODY,
                       "--regid=%d" % NOBODY, "--clear-groups"] + command
        return subprocess.run(command, cwd=self.tmp.name, env=self.env,
                              capture_output=True, stdin=subprocess.DEVNULL)

    def check_outputs(self, base, outcome, status=1):
        for i, name in enumerate(GOOD):
            with open(self.wav_path(base, name), "rb") as f:
                self.assertEqual(f.read(), wav_of(samples(i)[1]), name)
        with open(self.wav_path(self.root, DONE), "rb") as f:
            self.assertEqual(f.read(), b"kept")
        self.assertFalse(os.path.exists(os.path.join(base, "a", "skip.S44")))
        self.assertEqual(outcome.returncode, status, outcome)

    def test_beside_the_inputs(self):
        self.make_tree()
        outcome = self.run_script(self.beside)
        self.check_outputs(self.root, outcome)
        text = outcome.stdout.decode()
        self.assertIn("cannot open the output file: %s" % self.wav_path(
            self.root, BAD), text)
        self.assertIn("the output file already exists: %s" % self.wav_path(
            self.root, DONE), text)
        self.assertTrue(text.endswith(summary(3, 1, 1, 2)), text)

    def test_into_a_separate_tree(self):
        self.make_tree()
        wav_tree = os.path.join(self.tmp.name, "wav")
        # The tree holds one WAV file already: the first one's.
        first = self.wav_path(wav_tree, GOOD[0])
        os.makedirs(os.path.dirname(first))
        with open(first, "wb") as f:
            f.write(b"kept")
        outcome = self.run_script(self.separate)
        # There the bad file's output has room too.
        self.assertEqual(outcome.returncode, 0, outcome)
        self.assertTrue(outcome.stdout.decode().endswith(summary(4, 1, 0, 2)))
        with open(first, "rb") as f:
            self.assertEqual(f.read(), b"kept")
        for i, name in enumerate(GOOD + [DONE, BAD]):
            if name != GOOD[0]:
                with open(self.wav_path(wav_tree, name), "rb") as f:
                    self.assertEqual(f.read(), wav_of(samples(i)[1]), name)

    def test_options_for_other_inputs(self):
        os.makedirs(os.path.join(self.tmp.name, "pc8", "x y"))
        with open(os.path.join(self.tmp.name, "pc8", "x y", "t.PC8"), "wb") as f:
            f.write(bytes(range(256)) * 4)
        outcome = self.run_script(self.options, as_nobody=False)
        made = os.path.join(self.tmp.name, "flac", "x y", "t.FLAC")
        if b"FLAC" in outcome.stdout and not os.path.exists(made):
            self.skipTest("built without FLAC")
        self.assertEqual(outcome.returncode, 0, outcome)
        with open(made, "rb") as f:
            self.assertEqual(f.read(4), b"fLaC")
        self.assertIn("monaural", outcome.stdout.decode())

    @unittest.skipUnless(is_gnu_parallel(), "GNU parallel is not installed")
    def test_gnu_parallel_on_this_machine(self):
        self.make_tree()
        wav_tree = os.path.join(self.tmp.name, "wav")
        outcome = self.run_script(self.parallel.replace(":,host1,host2", ":"))
        # One batch for each of the folders a, b c and bad; bad's has room.
        self.check_outputs(wav_tree, outcome, status=0)
        self.assertEqual(outcome.stdout.decode().count("converted "), 3)

    @unittest.skipUnless(is_gnu_parallel(), "GNU parallel is not installed")
    def test_gnu_parallel_by_a_second_ssh_login(self):
        with loopback_sshd(self.tmp.name) as login:
            if login is None:
                self.skipTest("no sshd of this test's own can run here")
            self.make_tree(with_bad=False)
            wav_tree = os.path.join(self.tmp.name, "wav")
            # The login's PATH has no rpkt: the machine there has it installed.
            pipeline = self.parallel.replace(":,host1,host2",
                                             "'%s'" % login).replace(
                " rpkt ", " %s " % os.path.join(self.bin_dir, "rpkt"))
            outcome = self.run_script(pipeline, as_nobody=False)
            self.check_outputs(wav_tree, outcome, status=0)
            # The login sets no locale: the texts there are Shift-JIS.
            self.assertEqual(outcome.stdout.count(
                "変換 ".encode("shift_jis")), 2, outcome.stdout)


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
