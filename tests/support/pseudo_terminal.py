"""Running a program with its standard output on a raw pseudo-terminal
(raw, so that the bytes arrive as the program wrote them)."""

import os
import pty
import subprocess
import tty


def on_terminal(command, cwd, env, timeout=None):
    """Runs `command` with standard input closed to /dev/null, standard
    output on a fresh raw pseudo-terminal and standard error discarded;
    returns every byte written to the terminal and the exit status."""
    master, slave = pty.openpty()
    tty.setraw(slave)
    proc = subprocess.Popen(command, cwd=cwd, env=env,
                            stdin=subprocess.DEVNULL, stdout=slave,
                            stderr=subprocess.DEVNULL)
    os.close(slave)
    out = b""
    while True:
        try:
            piece = os.read(master, 65536)
        except OSError:  # EIO: every writer has gone
            break
        if not piece:
            break
        out += piece
    os.close(master)
    return out, proc.wait(timeout=timeout)
