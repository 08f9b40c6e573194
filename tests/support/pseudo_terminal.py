"""Running a program with its standard output on a raw pseudo-terminal
(raw, so that the bytes arrive as the program wrote them)."""

import os
import pty
import subprocess
import tty


def on_terminal(command, cwd, env, timeout=None, side=1,
                others=subprocess.DEVNULL, during=None):
    """Runs `command` with descriptor `side` (standard output unless told)
    on a fresh raw pseudo-terminal, standard input on /dev/null unless it
    is the terminal, and the other standard descriptors on `others`
    (discarded unless told); `during`, when given, is called with the
    process once it runs. Returns every byte written to the terminal and
    the exit status."""
    master, slave = pty.openpty()
    tty.setraw(slave)
    streams = [subprocess.DEVNULL, others, others]
    streams[side] = slave
    proc = subprocess.Popen(command, cwd=cwd, env=env, stdin=streams[0],
                            stdout=streams[1], stderr=streams[2])
    os.close(slave)
    if during is not None:
        during(proc)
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
