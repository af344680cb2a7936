#!/usr/bin/env python3
"""The tutor end to end, in real terminals.

Most checks run the built binary in tmux at 80x25 on a private server, send
keys with send-keys and read the screen back with capture-pane (text, and
with -e for colours). The few that must control the terminal itself (closing
it, knowing that a key has been read) run the binary on a pty of our own.
The harness they share is harness.py, beside this file.

Usage: tutor_e2e.py --binary PATH --run-dir DIR [--only NAME]   (DIR holds sverbs.dat)
Exit status 0 when every check passes, 1 otherwise, 77 when tmux is missing.
"""

import os
import shlex
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (BANNER_TITLE, BLUE, COLUMNS, CYAN, GREY, MENU_TITLE, NOT_FOUND, ROWS, TIMEOUT, PtyRun,  # noqa: E402
                     check, check_cell, main, scenario)


# --- scenarios in tmux -----------------------------------------------------------


@scenario("session from banner to exit")
def session_from_banner_to_exit(session):
    """Banner on blue, Return, the menu, typing with editing keys, X."""
    tmux, binary, run_dir = session.tmux, session.binary, session.run_dir
    pane = tmux.start(shlex.quote(binary), run_dir)
    pane.wait_for_text("Press Return ", 5, 22)
    rows = pane.rows()
    screen = "\n".join(rows)
    check(rows[0][:78] == "╔" + "═" * 76 + "╗", "banner row 1 is the top of a double frame", screen)
    check(rows[23][:78] == "╚" + "═" * 76 + "╝", "banner row 24 is the bottom of the frame", screen)
    check(rows[2][21:21 + len(BANNER_TITLE)] == BANNER_TITLE, "the title at (22, 3)", screen)
    # TERM=screen has 8 colours: bright white is white in bold.
    check_cell(pane, 1, 1, "╔", GREY, BLUE, bold=True)
    check_cell(pane, 22, 3, "A", GREY, BLUE, bold=True)
    check_cell(pane, 40, 25, " ", GREY, BLUE)
    pane.wait_for_cursor(18, 22)

    pane.keys("Enter")
    pane.wait_for_text(MENU_TITLE, 55, 2)
    check_cell(pane, 2, 1, "╔", CYAN, BLUE, bold=False)
    check_cell(pane, 79, 25, "╝", CYAN, BLUE, bold=False)
    check_cell(pane, 5, 4, "(", CYAN, BLUE, bold=False)
    check_cell(pane, 40, 22, "E", GREY, BLUE, bold=True)
    check(pane.rows()[3][4:24] == "(1) P-forms of verbs", "menu entry 1 at (5, 4)", "\n".join(pane.rows()))
    pane.wait_for_cursor(54, 23)

    # Keys that are not characters and edit nothing echo nothing; a non-ASCII
    # letter shows as itself.
    pane.keys("a", "b", "Up", "Down", "F1", "F12", "NPage", "C-Up", "M-x", "IC", "é")
    pane.wait_for_text("abé ", 54, 23)
    pane.wait_for_cursor(57, 23)
    check_cell(pane, 56, 23, "é", GREY, BLUE, bold=True)
    pane.keys("BSpace")
    pane.wait_for_cursor(56, 23)
    pane.wait_for_text("ab  ", 54, 23)
    pane.keys("Escape")
    pane.wait_for_cursor(54, 23)
    pane.wait_for_text("      ", 54, 23)

    # A number that is no item: the menu comes back with an empty prompt.
    pane.keys("0")
    pane.wait_for_text("0 ", 54, 23)
    pane.wait_for_cursor(55, 23)
    pane.keys("Enter")
    pane.wait_for_cursor(54, 23)
    pane.wait_for_text("or X to exit      ", 40, 23)
    pane.leave_from_the_menu()


@scenario("Ctrl-C at the menu")
def ctrl_c_at_the_menu(session):
    tmux, binary, run_dir = session.tmux, session.binary, session.run_dir
    pane = tmux.start(shlex.quote(binary), run_dir).pass_the_banner()
    pane.keys("1")
    pane.wait_for_text("1", 54, 23)
    pane.keys("C-c")
    status = pane.wait_for_exit()
    check(status == 128 + signal.SIGINT, f"Ctrl-C ends the tutor as SIGINT would (status {status})")
    pane.check_shell_is_back(f"exit status {status}")
    pane.close()


@scenario("SIGTERM and SIGHUP")
def signals_end_it(session):
    for sig in (signal.SIGTERM, signal.SIGHUP):
        pane, pid = session.start_with_pid(session.run_dir, sig.name)
        pane.wait_for_text("Press Return ", 5, 22)
        os.kill(pid, sig)
        status = pane.wait_for_exit()
        check(status == 128 + sig, f"{sig.name} ends the tutor as the signal would (status {status})")
        pane.check_shell_is_back(f"exit status {status}")
        pane.close()


@scenario("missing verb list")
def missing_verb_list(session):
    tmux, binary, empty_dir = session.tmux, session.binary, session.empty_dir
    pane = tmux.start(shlex.quote(binary), empty_dir)
    pane.wait_for_text(NOT_FOUND, 1, 1)
    check_cell(pane, 1, 1, "F", GREY, BLUE, bold=True)
    check(pane.rows()[1].strip() == "", "nothing else on screen", "\n".join(pane.rows()))
    pane.wait_for_cursor(len(NOT_FOUND) + 1, 1)
    pane.keys("Enter")
    check(pane.wait_for_exit() == 0, "the missing list ends the tutor with exit status 0")
    pane.check_shell_is_back("exit status 0")
    pane.close()


@scenario("not a terminal")
def not_a_terminal(session):
    tmux, binary, run_dir = session.tmux, session.binary, session.run_dir
    # In a terminal, but with standard input (then output) redirected, and
    # in a terminal that cannot place its cursor.
    for prefix, redirect in (("", "< /dev/null"), ("", "> /dev/null"), ("TERM=dumb ", "")):
        err = os.path.join(tmux.workdir, "stderr.txt")
        pane = tmux.start(f"{prefix}{shlex.quote(binary)} {redirect} 2> {shlex.quote(err)}", run_dir)
        status = pane.wait_for_exit()
        check(status == 1, f"exit status 1 with {prefix}{redirect} (got {status})")
        with open(err) as f:
            lines = f.read().splitlines()
        check(len(lines) == 1 and "terminal" in lines[0], f"one line on stderr with {prefix}{redirect}: {lines}")
        pane.check_shell_is_back("exit status 1")
        pane.close()
    # And with no terminal at all, nor arguments it does not take.
    result = subprocess.run([binary], cwd=run_dir, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                            timeout=TIMEOUT)
    check(result.returncode == 1 and len(result.stderr.splitlines()) == 1 and result.stdout == "",
          f"no terminal: status 1 and one line on stderr, got {result.returncode} {result.stderr!r}")
    result = subprocess.run([binary, "--help"], capture_output=True, text=True, timeout=TIMEOUT)
    check(result.returncode == 0 and "sverbs.dat" in result.stdout and "averbs.dat" in result.stdout,
          f"--help prints the usage and exits 0, got {result.returncode} {result.stdout!r}")
    result = subprocess.run([binary, "--frobnicate"], capture_output=True, text=True, timeout=TIMEOUT)
    check(result.returncode == 2 and len(result.stderr.splitlines()) == 1,
          f"an argument: status 2 and one line on stderr, got {result.returncode} {result.stderr!r}")


@scenario("small terminal")
def small_terminal(session):
    tmux, binary, run_dir = session.tmux, session.binary, session.run_dir
    pane = tmux.start(shlex.quote(binary), run_dir, width=70, height=20)
    pane.wait_for_text("70 x 20", what="the size message")
    pane.wait_for_text("80 x 25", what="the size needed")
    pane.resize(80, 25)
    pane.wait_for_text("Press Return ", 5, 22)
    pane.wait_for_text(BANNER_TITLE, 22, 3)
    pane.keys("Enter")
    pane.wait_for_text(MENU_TITLE, 55, 2)
    # Shrinking at the menu shows the message again; growing repaints the menu in full.
    pane.resize(60, 30)
    pane.wait_for_text("60 x 30", what="the size message for 60 x 30")
    pane.resize(80, 25)
    pane.wait_for_text(MENU_TITLE, 55, 2)
    rows = pane.rows()
    screen = "\n".join(rows)
    check(rows[0][1:79] == "╔" + "═" * 76 + "╗" and rows[24][1:79] == "╚" + "═" * 76 + "╝",
          "the whole frame is back after the resize", screen)
    check(all(r[1] in "║╟" and r[78] in "║╢" for r in rows[1:24]), "both sides of the frame are back", screen)
    check_cell(pane, 2, 1, "╔", CYAN, BLUE)
    pane.wait_for_cursor(54, 23)
    pane.keys("X", "Enter")
    check(pane.wait_for_exit() == 0, "X still ends the tutor after resizing")
    pane.close()


@scenario("without UTF-8")
def without_utf8(session):
    """Outside a UTF-8 locale the frame is drawn with the terminal's own lines."""
    tmux, binary, run_dir = session.tmux, session.binary, session.run_dir
    pane = tmux.start(shlex.quote(binary), run_dir, lang="C")
    pane.wait_for_text("Press Return ", 5, 22)
    rows = ["".join(c.char for c in r).ljust(COLUMNS) for r in pane.styled()[:ROWS]]
    screen = "\n".join(rows)
    check(rows[2][21:21 + len(BANNER_TITLE)] == BANNER_TITLE, "the title is unchanged", screen)
    check(rows[0][0] in "┌+" and rows[0][77] in "┐+", "corners in the fallback", screen)
    check(set(rows[0][1:77]) <= {"─", "-"}, "a line in the fallback", screen)
    check(rows[5][0] in "│|", "the side in the fallback", screen)
    check("╔" not in screen and "?" not in screen, "no PC glyph and nothing unshowable", screen)
    pane.keys("Enter")
    pane.leave_from_the_menu()


@scenario("sixteen colours")
def sixteen_colours(session):
    """Where the terminal has bright colours, white is bright white, not bold."""
    tmux, binary, run_dir = session.tmux, session.binary, session.run_dir
    pane = tmux.start(shlex.quote(binary), run_dir, term="screen-256color")
    pane.wait_for_text("Press Return ", 5, 22)
    check_cell(pane, 1, 1, "╔", 15, BLUE, bold=False)
    pane.keys("Enter")
    pane.wait_for_text(MENU_TITLE, 55, 2)
    check_cell(pane, 2, 1, "╔", CYAN, BLUE, bold=False)
    pane.leave_from_the_menu()


# --- scenarios on a pty of our own ----------------------------------------------


@scenario("keys ignored while too small")
def keys_are_ignored_while_too_small(session):
    binary, run_dir = session.binary, session.run_dir
    run = PtyRun(binary, run_dir, controlling=True)
    try:
        run.wait_for(b"Press Return")
        run.write(b"\r")
        at = run.wait_for(b"M A I N")
        run.set_size(70, 20)
        at = run.wait_for(b"70 x 20", at)
        run.write_and_wait_until_read(b"7")
        run.set_size(COLUMNS, ROWS)
        run.wait_for(b"M A I N", at)
        # Had the 7 been taken, "7X" would be the selection, and no exit.
        run.write(b"X\r")
        status = run.wait()
        check(status == 0, f"the key typed while too small was ignored, and X ended the tutor (status {status})")
    finally:
        run.kill()


@scenario("closed terminal")
def closed_terminal(session):
    binary, run_dir = session.binary, session.run_dir
    # Not its controlling terminal: closing it gives end of input, not SIGHUP.
    run = PtyRun(binary, run_dir, controlling=False)
    try:
        run.wait_for(b"Press Return")
        before = run.cpu_seconds()
        time.sleep(1.0)
        idle = run.cpu_seconds() - before
        check(idle < 0.5, f"waiting for a key costs no CPU (used {idle:.2f} s in 1 s)")
        run.close_terminal()
        status = run.wait()
        check(status == 0, f"end of input ends the tutor with status 0 (got {status})")
    finally:
        run.kill()
    # Its controlling terminal: a hangup, which ends the tutor as SIGHUP does,
    # wherever it is, even when the hangup's end of input comes before the signal.
    to_the_menu = (b"\r", b"M A I N")
    for where, steps in [
        ("the banner", []),
        ("the menu", [to_the_menu]),
        ("the P-form quiz", [to_the_menu, (b"4\r", b"Enter verb form.")]),
        ("the phrase quiz", [to_the_menu, (b"5\r", b"Return to exit")]),
    ]:
        run = PtyRun(binary, run_dir, controlling=True)
        try:
            at = run.wait_for(b"Press Return")
            for keys, shown in steps:
                run.write(keys)
                at = run.wait_for(shown, at)
            run.close_terminal()
            status = run.wait()
            check(status == -signal.SIGHUP, f"a hangup at {where} ends the tutor as SIGHUP (got {status})")
            check(not os.path.exists(f"/proc/{run.process.pid}"), f"the tutor is still there after a hangup at {where}")
        finally:
            run.kill()


if __name__ == "__main__":
    sys.exit(main(__doc__))
