#!/usr/bin/env python3
"""The tutor under signals and bad verb lists, in a real terminal: after
every way it ends, the shell's screen and the terminal's modes are back."""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import BLUE, MENU_TITLE, NOT_FOUND, SHELL_MARK, CheckFailed, check, main, scenario  # noqa: E402

ENDING = ("SIGHUP", "SIGINT", "SIGQUIT", "SIGTERM", "SIGPIPE", "SIGALRM",
          "SIGUSR1", "SIGUSR2", "SIGXCPU", "SIGXFSZ", "SIGVTALRM", "SIGPROF")
CRASHES = ("SIGSEGV", "SIGBUS", "SIGFPE", "SIGILL", "SIGABRT")
TOO_MANY = "File sverbs.dat holds more than 100000 verbs.  Press Return. "


def check_terminal_restored(pane, status):
    """The shell's screen is back with nothing of the tutor on it (the shell
    may note how its child died), and the modes are as before."""
    rows = [r.rstrip() for r in pane.rows()]
    screen = "\n".join(rows)
    check(rows[0] == SHELL_MARK, "the shell's screen is back after the tutor", screen)
    lines = [r for r in rows[1:] if r]
    check(lines and lines[-1] == f"exit status {status}", f"then 'exit status {status}'", screen)
    check(not any(MENU_TITLE in r or "Press Return" in r or "verb" in r for r in rows),
          "nothing of the tutor is left on screen", screen)
    check(not any(c.bg == BLUE for r in pane.styled() for c in r), "no blue is left on screen", screen)
    with open(os.path.join(pane.folder, "stty-before")) as a, open(os.path.join(pane.folder, "stty-after")) as b:
        check(a.read() == b.read(), "the terminal modes are as they were before the tutor")


def signal_at_the_menu(session, names):
    for name in names:
        number = getattr(signal, name)
        pane, pid = session.start_with_pid(session.run_dir, name)
        pane.pass_the_banner()
        os.kill(pid, number)
        try:
            status = pane.wait_for_exit()
        except CheckFailed as failure:
            raise CheckFailed(f"{name}: {failure}") from None
        check(status == 128 + number, f"{name} ends the tutor as the signal would (status {status})")
        check_terminal_restored(pane, status)
        pane.close()


@scenario("every signal that ends a process by default")
def every_ending_signal(session):
    # SIGQUIT, SIGUSR1 and SIGPIPE once left the terminal raw on the alternate screen.
    signal_at_the_menu(session, ENDING)


@scenario("crash signals")
def crash_signals(session):
    signal_at_the_menu(session, CRASHES)


def folder_with_list(session, name, make):
    folder = os.path.join(session.workdir, name)
    os.mkdir(folder)
    make(os.path.join(folder, "sverbs.dat"))
    return folder


def sparse_file(size):
    def make(path):
        with open(path, "wb") as f:
            f.truncate(size)
    return make


@scenario("lists that once hung the tutor")
def lists_that_hung(session):
    # A link to /dev/zero spun for ever and a FIFO blocked in open, both deaf
    # to Ctrl-C; a huge file was read into memory behind a blank screen.
    cases = (
        ("link to /dev/zero", lambda path: os.symlink("/dev/zero", path), NOT_FOUND),
        ("link to /dev/urandom", lambda path: os.symlink("/dev/urandom", path), NOT_FOUND),
        ("FIFO", os.mkfifo, NOT_FOUND),
        ("folder", os.mkdir, NOT_FOUND),
        ("480 MB file", sparse_file(480 * 1024 * 1024), TOO_MANY),
    )
    for name, make, message in cases:
        folder = folder_with_list(session, name.replace(" ", "_").replace("/", "_"), make)
        pane, _ = session.start_with_pid(folder, name.replace(" ", "_").replace("/", "_"))
        pane.wait_for_text(message, 1, 1, what=f"{name}: {message!r}")
        pane.keys("Enter")
        status = pane.wait_for_exit()
        check(status == 0, f"{name}: the message and Return end the tutor with status 0 (status {status})")
        check_terminal_restored(pane, status)
        pane.close()


@scenario("Ctrl-C at the missing list message")
def interrupt_at_the_message(session):
    folder = folder_with_list(session, "fifo_then_ctrl_c", os.mkfifo)
    pane, _ = session.start_with_pid(folder, "fifo_then_ctrl_c")
    pane.wait_for_text(NOT_FOUND, 1, 1)
    pane.keys("C-c")
    status = pane.wait_for_exit()
    check(status == 128 + signal.SIGINT, f"Ctrl-C ends the tutor as SIGINT would (status {status})")
    check_terminal_restored(pane, status)
    pane.close()


if __name__ == "__main__":
    sys.exit(main(__doc__))
