"""A test case with a fresh folder of its own, and whole files in and out;
and the exit status of a script's cases for ctest."""

import os
import sys
import tempfile
import unittest

SKIP = 77


class Scratch(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.cwd = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def path(self, name):
        return os.path.join(self.cwd, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()


def run_cases():
    """Runs the cases of the script being run: 1 when one fails, SKIP when
    none fails but one could not run, else 0."""
    result = unittest.main(argv=sys.argv[:1], exit=False).result
    if not result.wasSuccessful():
        return 1
    # A case that could not run leaves the whole test skipped, not passed.
    return SKIP if result.skipped else 0
