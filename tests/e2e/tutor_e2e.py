#!/usr/bin/env python3
"""The tutor end to end, in real terminals.

Most checks run the built binary in tmux at 80x25 on a private server, send
keys with send-keys and read the screen back with capture-pane (text, and
with -e for colours). The few that must control the terminal itself (closing
it, knowing that a key has been read) run the binary on a pty of our own.

Every wait polls the screen until the expected text appears, with a generous
timeout, so a loaded machine makes the test slower, not red.

Usage: tutor_e2e.py --binary PATH --run-dir DIR   (DIR holds sverbs.dat)
Exit status 0 when every check passes, 1 otherwise, 77 when tmux is missing.
"""

import argparse
import fcntl
import os
import re
import select
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import traceback
import uuid

TIMEOUT = 30.0
KEEPER_SECONDS = 900
POLL = 0.05
COLUMNS, ROWS = 80, 25

# Terminal colour numbers as the tutor's screens use them.
BLACK, BLUE, CYAN, GREY = 0, 4, 6, 7
BANNER_TITLE = "ALGORITHMIC VERB CONJUGATION PROGRAM (Version 1.0)"
MENU_TITLE = "M A I N    M E N U"
NOT_FOUND = "File sverbs.dat not found.  Press Return. "
SHELL_MARK = "SHELL BEFORE THE TUTOR"


class CheckFailed(Exception):
    pass


def check(condition, message, screen=None):
    if not condition:
        raise CheckFailed(message + ("\n--- screen ---\n" + screen if screen else ""))


def wait_until(probe, what, timeout=TIMEOUT):
    """Polls probe() until it returns something true; returns that."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise CheckFailed(f"timed out waiting for {what}" + (f"\n--- last seen ---\n{last}" if last else ""))
        last = getattr(probe, "last", None)
        time.sleep(POLL)


# --- colours in capture-pane -e output -------------------------------------

SGR_OR_CHAR = re.compile(r"\x1b\[([0-9;:]*)m|\x1b[^\[]|(\x0e)|(\x0f)|(.)", re.S)
# capture-pane -e marks the terminal's line-drawing set with SO and SI.
LINE_DRAWING = dict(zip("lkmjqxtuvwn", "┌┐└┘─│├┤┴┬┼"))


class Cell:
    __slots__ = ("char", "fg", "bg", "bold", "blink")

    def __init__(self, char, state):
        self.char = char
        self.fg, self.bg, self.bold, self.blink = state

    def __repr__(self):
        return f"{self.char!r} fg={self.fg} bg={self.bg} bold={self.bold} blink={self.blink}"


def parse_sgr(params, state):
    fg, bg, bold, blink = state
    codes = [int(p) if p else 0 for p in re.split(r"[;:]", params)] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            fg, bg, bold, blink = None, None, False, False
        elif c == 1:
            bold = True
        elif c == 22:
            bold = False
        elif c in (5, 6):
            blink = True
        elif c == 25:
            blink = False
        elif 30 <= c <= 37:
            fg = c - 30
        elif 90 <= c <= 97:
            fg = c - 90 + 8
        elif c == 39:
            fg = None
        elif 40 <= c <= 47:
            bg = c - 40
        elif 100 <= c <= 107:
            bg = c - 100 + 8
        elif c == 49:
            bg = None
        elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            if c == 38:
                fg = codes[i + 2]
            else:
                bg = codes[i + 2]
            i += 2
        i += 1
    return fg, bg, bold, blink


def parse_styled(text):
    """capture-pane -e -N output as rows of cells; the state carries across rows."""
    state = (None, None, False, False)
    line_drawing = False
    rows = []
    for line in text.split("\n"):
        cells = []
        for match in SGR_OR_CHAR.finditer(line):
            if match.group(1) is not None:
                state = parse_sgr(match.group(1), state)
            elif match.group(2) is not None:
                line_drawing = True
            elif match.group(3) is not None:
                line_drawing = False
            elif match.group(4) is not None:
                char = match.group(4)
                cells.append(Cell(LINE_DRAWING.get(char, char) if line_drawing else char, state))
        rows.append(cells)
    return rows


# --- tmux ---------------------------------------------------------------------


class Tmux:
    """A private tmux server; kill() always ends it."""

    def __init__(self, workdir):
        self.socket = f"zentrivo-e2e-{os.getpid()}-{uuid.uuid4().hex[:8]}"
        self.env = dict(os.environ, LC_ALL="C.UTF-8")
        self.env.pop("TMUX", None)
        self.workdir = workdir
        self.count = 0

    def run(self, *args, check_status=True):
        result = subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *args],
                                capture_output=True, text=True, env=self.env, timeout=TIMEOUT)
        if check_status and result.returncode != 0:
            raise CheckFailed(f"tmux {' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    def kill(self):
        try:
            subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", "kill-server"],
                           capture_output=True, env=self.env, timeout=TIMEOUT)
        except Exception:
            pass

    def start(self, command, cwd, term="screen", lang="C.UTF-8", width=COLUMNS, height=ROWS):
        """Runs command in a new pane inside a small shell script that marks
        the screen first and reports the exit status and terminal modes after."""
        if self.count == 0:
            # Keeps the server up between scenarios: one that has just lost
            # its last session is exiting, and refuses the next. It outlives
            # a test killed from outside by at most the test's own timeout.
            self.run("new-session", "-d", "-s", "keeper", f"sleep {KEEPER_SECONDS}")
        self.count += 1
        name = f"s{self.count}"
        folder = os.path.join(self.workdir, name)
        os.mkdir(folder)
        script = os.path.join(folder, "run.sh")
        with open(script, "w") as f:
            f.write(f"""cd {shlex.quote(cwd)} || exit 1
stty -g > {shlex.quote(folder)}/stty-before
export TERM={shlex.quote(term)} LC_ALL={shlex.quote(lang)}
echo "{SHELL_MARK}"
{command}
status=$?
stty -g > {shlex.quote(folder)}/stty-after
echo "exit status $status"
exec sleep 300
""")
        self.run("new-session", "-d", "-s", name, "-x", str(width), "-y", str(height), f"sh {shlex.quote(script)}")
        return Pane(self, name, folder)


class Pane:
    def __init__(self, tmux, name, folder):
        self.tmux, self.name, self.folder = tmux, name, folder

    def keys(self, *keys):
        self.tmux.run("send-keys", "-t", self.name, *keys)

    def text(self):
        return self.tmux.run("capture-pane", "-p", "-N", "-t", self.name)

    def rows(self):
        lines = self.text().split("\n")
        return [(lines[i] if i < len(lines) else "").ljust(COLUMNS) for i in range(ROWS)]

    def styled(self):
        return parse_styled(self.tmux.run("capture-pane", "-p", "-e", "-N", "-t", self.name))

    def cell(self, column, row):
        """The cell at (column, row), 1-based like the tutor's own positions."""
        rows = self.styled()
        return rows[row - 1][column - 1]

    def cursor(self):
        x, y = self.tmux.run("display", "-p", "-t", self.name, "#{cursor_x} #{cursor_y}").split()
        return int(x) + 1, int(y) + 1

    def wait_for_text(self, text, column=None, row=None, what=None):
        def probe():
            rows = self.rows()
            probe.last = "\n".join(rows)
            if row is None:
                return any(text in r for r in rows)
            found = rows[row - 1]
            return found[column - 1:column - 1 + len(text)] == text if column else text in found
        return wait_until(probe, what or repr(text))

    def wait_for_cursor(self, column, row):
        def probe():
            probe.last = f"cursor at {self.cursor()}\n" + "\n".join(self.rows())
            return self.cursor() == (column, row)
        wait_until(probe, f"the cursor at ({column}, {row})")

    def wait_for_exit(self):
        def probe():
            rows = self.rows()
            probe.last = "\n".join(rows)
            for r in rows:
                m = re.match(r"exit status (\d+)", r)
                if m:
                    return m.group(1)
            return None
        return int(wait_until(probe, "the tutor to end"))

    def resize(self, width, height):
        self.tmux.run("resize-window", "-t", self.name, "-x", str(width), "-y", str(height))

    def close(self):
        self.tmux.run("kill-session", "-t", self.name, check_status=False)

    def check_shell_is_back(self, status_line):
        rows = self.rows()
        screen = "\n".join(rows)
        check(rows[0].rstrip() == SHELL_MARK, "the shell's screen is back after the tutor", screen)
        # The shell may note how its child ended ("Terminated") before the status.
        lines = [r.rstrip() for r in rows[1:] if r.strip()]
        check(lines and lines[-1] == status_line, f"then '{status_line}'", screen)
        check(all(line in ("Terminated", "Hangup", status_line) for line in lines),
              "nothing of the tutor is left on screen", screen)
        check(not any(c.bg == BLUE for r in self.styled() for c in r), "no blue is left on screen", screen)
        with open(os.path.join(self.folder, "stty-before")) as a, open(os.path.join(self.folder, "stty-after")) as b:
            check(a.read() == b.read(), "the terminal modes are as they were before the tutor")


def check_cell(pane, column, row, char, fg, bg, bold=None):
    cell = pane.cell(column, row)
    expected = f"{char!r} fg={fg} bg={bg}" + ("" if bold is None else f" bold={bold}")
    ok = cell.char == char and cell.fg == fg and cell.bg == bg and (bold is None or cell.bold == bold)
    check(ok, f"cell ({column}, {row}) should be {expected}, is {cell}", "\n".join(pane.rows()))


# --- scenarios in tmux -----------------------------------------------------------


def scenario_session_from_banner_to_exit(tmux, binary, run_dir):
    """Banner on blue, Return, the menu, typing with editing keys, X."""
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
    pane.wait_for_text(MENU_TITLE, 55, 2)

    pane.keys("X", "Enter")
    check(pane.wait_for_exit() == 0, "X ends the tutor with exit status 0")
    pane.check_shell_is_back("exit status 0")
    pane.close()


def scenario_ctrl_c_at_the_menu(tmux, binary, run_dir):
    pane = tmux.start(shlex.quote(binary), run_dir)
    pane.wait_for_text("Press Return ", 5, 22)
    pane.keys("Enter")
    pane.wait_for_text(MENU_TITLE, 55, 2)
    pane.keys("1")
    pane.wait_for_text("1", 54, 23)
    pane.keys("C-c")
    status = pane.wait_for_exit()
    check(status == 128 + signal.SIGINT, f"Ctrl-C ends the tutor as SIGINT would (status {status})")
    pane.check_shell_is_back(f"exit status {status}")
    pane.close()


def scenario_signals_end_it(tmux, binary, run_dir):
    for sig in (signal.SIGTERM, signal.SIGHUP):
        pid_file = os.path.join(tmux.workdir, f"pid-{sig.name}")
        # The inner shell becomes the tutor, so its pid is the tutor's.
        pane = tmux.start(f"sh -c 'echo $$ > \"$1\"; exec \"$0\"' {shlex.quote(binary)} {shlex.quote(pid_file)}",
                          run_dir)
        pane.wait_for_text("Press Return ", 5, 22)
        pid = int(wait_until(lambda: os.path.exists(pid_file) and open(pid_file).read().strip(), "the pid file"))
        os.kill(pid, sig)
        status = pane.wait_for_exit()
        check(status == 128 + sig, f"{sig.name} ends the tutor as the signal would (status {status})")
        pane.check_shell_is_back(f"exit status {status}")
        pane.close()


def scenario_missing_verb_list(tmux, binary, empty_dir):
    pane = tmux.start(shlex.quote(binary), empty_dir)
    pane.wait_for_text(NOT_FOUND, 1, 1)
    check_cell(pane, 1, 1, "F", GREY, BLUE, bold=True)
    check(pane.rows()[1].strip() == "", "nothing else on screen", "\n".join(pane.rows()))
    pane.wait_for_cursor(len(NOT_FOUND) + 1, 1)
    pane.keys("Enter")
    check(pane.wait_for_exit() == 0, "the missing list ends the tutor with exit status 0")
    pane.check_shell_is_back("exit status 0")
    pane.close()


def scenario_not_a_terminal(tmux, binary, run_dir):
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


def scenario_small_terminal(tmux, binary, run_dir):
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


def scenario_without_utf8(tmux, binary, run_dir):
    """Outside a UTF-8 locale the frame is drawn with the terminal's own lines."""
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
    pane.wait_for_text(MENU_TITLE, 55, 2)
    pane.keys("X", "Enter")
    check(pane.wait_for_exit() == 0, "exit status 0")
    pane.close()


def scenario_sixteen_colours(tmux, binary, run_dir):
    """Where the terminal has bright colours, white is bright white, not bold."""
    pane = tmux.start(shlex.quote(binary), run_dir, term="screen-256color")
    pane.wait_for_text("Press Return ", 5, 22)
    check_cell(pane, 1, 1, "╔", 15, BLUE, bold=False)
    pane.keys("Enter")
    pane.wait_for_text(MENU_TITLE, 55, 2)
    check_cell(pane, 2, 1, "╔", CYAN, BLUE, bold=False)
    pane.keys("X", "Enter")
    check(pane.wait_for_exit() == 0, "exit status 0")
    pane.close()


# --- scenarios on a pty of our own ----------------------------------------------


class PtyRun:
    """The tutor on a pty we hold, with its output collected as it comes."""

    def __init__(self, binary, cwd, controlling):
        self.master, self.slave = os.openpty()
        self.set_size(COLUMNS, ROWS)
        env = dict(os.environ, TERM="screen", LC_ALL="C.UTF-8")

        def become_session_leader():
            os.setsid()
            if controlling:
                fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.process = subprocess.Popen([binary], cwd=cwd, stdin=self.slave, stdout=self.slave, stderr=self.slave,
                                        env=env, preexec_fn=become_session_leader)
        self.output = bytearray()
        self.lock = threading.Lock()
        self.stopping = False
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while not self.stopping:
            try:
                ready, _, _ = select.select([self.master], [], [], 0.1)
                data = os.read(self.master, 65536) if ready else None
            except OSError:
                return
            if data == b"":
                return
            if data:
                with self.lock:
                    self.output += data

    def _stop_reading(self):
        # Before the descriptors close: a new pty could reuse their numbers.
        self.stopping = True
        self.reader.join()

    def seen(self):
        with self.lock:
            return bytes(self.output)

    def wait_for(self, text, after=0):
        def probe():
            probe.last = f"{len(self.seen())} bytes, the tutor {self.state()}: {self.seen()[-300:]!r}"
            return self.seen().find(text, after) >= 0
        wait_until(probe, repr(text))
        return self.seen().find(text, after) + len(text)

    def set_size(self, columns, rows):
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def write(self, data):
        os.write(self.master, data)

    def bytes_read(self):
        """What the tutor has read so far, from any file: once it is idle, the
        terminal is the only thing left for it to read."""
        with open(f"/proc/{self.process.pid}/io") as f:
            return int(next(line for line in f if line.startswith("rchar:")).split()[1])

    def write_and_wait_until_read(self, data):
        # The pty hands written bytes on asynchronously, so an empty input
        # queue does not yet mean they were read; the tutor's read count does.
        before = self.bytes_read()
        self.write(data)
        wait_until(lambda: self.bytes_read() >= before + len(data), "the tutor to read its input")

    def state(self):
        status = self.process.poll()
        return "running" if status is None else f"ended with status {status}"

    def cpu_seconds(self):
        with open(f"/proc/{self.process.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def close_terminal(self):
        self._stop_reading()
        for fd in (self.slave, self.master):
            os.close(fd)
        self.slave = self.master = -1

    def wait(self):
        try:
            return self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise CheckFailed("the tutor did not end")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.master >= 0:
            self.close_terminal()


def scenario_keys_are_ignored_while_too_small(binary, run_dir):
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


def scenario_closed_terminal(binary, run_dir):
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
    # Its controlling terminal: the hangup and the end of input race, and
    # either one ends the tutor at once.
    run = PtyRun(binary, run_dir, controlling=True)
    try:
        run.wait_for(b"Press Return")
        run.close_terminal()
        status = run.wait()
        check(status in (0, -signal.SIGHUP), f"a hangup ends the tutor (got {status})")
    finally:
        run.kill()


# --- driver -------------------------------------------------------------------------


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--run-dir", required=True)
    parser.add_argument("--only", help="run only the scenarios whose name contains this")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    run_dir = os.path.abspath(args.run_dir)
    if shutil.which("tmux") is None:
        print("tmux is not installed: skipping")
        return 77
    if not os.path.exists(os.path.join(run_dir, "sverbs.dat")):
        print(f"no sverbs.dat in {run_dir}: build the verb lists first")
        return 1

    # A stop from outside (a test timeout) still ends the tmux server.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    workdir = tempfile.mkdtemp(prefix="zentrivo-e2e-")
    empty_dir = os.path.join(workdir, "empty")
    os.mkdir(empty_dir)
    tmux = Tmux(workdir)
    scenarios = [
        ("session from banner to exit", lambda: scenario_session_from_banner_to_exit(tmux, binary, run_dir)),
        ("Ctrl-C at the menu", lambda: scenario_ctrl_c_at_the_menu(tmux, binary, run_dir)),
        ("SIGTERM and SIGHUP", lambda: scenario_signals_end_it(tmux, binary, run_dir)),
        ("missing verb list", lambda: scenario_missing_verb_list(tmux, binary, empty_dir)),
        ("not a terminal", lambda: scenario_not_a_terminal(tmux, binary, run_dir)),
        ("small terminal", lambda: scenario_small_terminal(tmux, binary, run_dir)),
        ("without UTF-8", lambda: scenario_without_utf8(tmux, binary, run_dir)),
        ("sixteen colours", lambda: scenario_sixteen_colours(tmux, binary, run_dir)),
        ("keys ignored while too small", lambda: scenario_keys_are_ignored_while_too_small(binary, run_dir)),
        ("closed terminal", lambda: scenario_closed_terminal(binary, run_dir)),
    ]
    failures = 0
    try:
        for name, scenario in scenarios:
            if args.only and args.only not in name:
                continue
            started = time.monotonic()
            try:
                scenario()
                print(f"PASS  {name} ({time.monotonic() - started:.1f} s)", flush=True)
            except Exception as error:
                failures += 1
                print(f"FAIL  {name}: {error}", flush=True)
                if not isinstance(error, CheckFailed):
                    traceback.print_exc()
    finally:
        tmux.kill()
        shutil.rmtree(workdir, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
