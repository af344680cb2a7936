"""The tutor in real terminals: the harness every end-to-end scenario and
the terminal benchmark share.

Two ways to run the built tutor:
  - Tmux: a private tmux server; Tmux.start() runs the tutor in a new 80x25
    pane (any TERM, locale or size) and returns a Pane, which sends keys
    (send-keys) and reads the screen back (capture-pane, text and colours):
    rows(), cell(column, row), cursor(), wait_for_text(), wait_for_exit(),
    check_shell_is_back(), and goes from the banner to the menu and out
    again (pass_the_banner(), leave_from_the_menu()).
  - PtyRun: the tutor on a pty of our own, for what tmux hides: the bytes it
    sends (seen(), next_burst()), when they came, closing the terminal, and
    knowing that a key has been read.
Every wait polls until the expected thing appears, with a generous timeout,
so a loaded machine makes a test slower, not red. check() raises CheckFailed
with a message and, when given, the screen.

A scenario file of your own, say tests/e2e/pform_section_e2e.py:

    #!/usr/bin/env python3
    '''The P-form section end to end.'''
    import os, sys
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from harness import check, check_cell, main, scenario

    @scenario("stop has its forms")
    def stop_has_its_forms(session):
        pane = session.tmux.start(session.quoted_binary, session.run_dir).pass_the_banner()
        pane.keys("1", "Enter")
        ...
        pane.leave_from_the_menu()

    if __name__ == "__main__":
        sys.exit(main(__doc__))

Each scenario takes a Session: tmux (the shared server), binary and
quoted_binary, run_dir (the folder with both verb lists), empty_dir (a
folder with none), workdir (scratch, removed afterwards), and
start_with_pid() for a tutor the test signals. Scenarios run
in the order they are defined; --only NAME runs those whose name contains
NAME. main() returns 0 when all pass, 1 when any fails, 77 (skipped) when
tmux is missing. A scenario that needs a program the machine lacks raises
Skip(reason): it is reported as SKIP and fails nothing, except under
CI=true, where everything must be there.

Register it in tests/e2e/CMakeLists.txt as a CTest test of its own:

    zentrivo_e2e_test(pform_section_e2e pform_section_e2e.py)

and run it alone with ctest -R pform_section_e2e, or directly:
python3 tests/e2e/pform_section_e2e.py --binary build/run/zentrivo --run-dir build/run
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

# Terminal colour numbers as the tutor's screens use them, and its fixed texts.
BLACK, BLUE, CYAN, GREY = 0, 4, 6, 7
BANNER_TITLE = "ALGORITHMIC VERB CONJUGATION PROGRAM (Version 1.0)"
MENU_TITLE = "M A I N    M E N U"
NOT_FOUND = "File sverbs.dat not found.  Press Return. "
SHELL_MARK = "SHELL BEFORE THE TUTOR"
QUIZ_INSTRUCTION = "Enter verb form. Press Return to quit. Enter L for strong verb look up."


def write_quiz_list(folder, words):
    """averbs.dat in folder: one 16-byte record a word (a length byte, then the word)."""
    with open(os.path.join(folder, "averbs.dat"), "wb") as f:
        for word in words:
            data = word.encode("ascii")
            f.write(bytes([len(data)]) + data + bytes(15 - len(data)))


class CheckFailed(Exception):
    pass


class Skip(Exception):
    """Raised by a scenario that cannot run here, with the reason."""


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

    def pass_the_banner(self):
        """Return at the banner; the menu's prompt is then waiting for a key."""
        self.wait_for_text("Press Return ", 5, 22)
        self.keys("Enter")
        self.wait_for_text(MENU_TITLE, 55, 2)
        self.wait_for_cursor(54, 23)
        return self

    def leave_from_the_menu(self):
        """X at the menu ends the tutor with 0 and gives the shell back as it was."""
        self.wait_for_text(MENU_TITLE, 55, 2)
        self.wait_for_cursor(54, 23)
        self.keys("X", "Enter")
        status = self.wait_for_exit()
        check(status == 0, f"X at the menu exits 0, got {status}")
        self.check_shell_is_back("exit status 0")
        self.close()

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



# --- the tutor on a pty of our own ----------------------------------------------


class PtyRun:
    """The tutor on a pty we hold, with its output collected as it comes."""

    def __init__(self, binary, cwd, controlling, term="screen"):
        self.master, self.slave = os.openpty()
        self.set_size(COLUMNS, ROWS)
        env = dict(os.environ, TERM=term, LC_ALL="C.UTF-8")

        def become_session_leader():
            os.setsid()
            if controlling:
                fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.output = bytearray()
        # (time it arrived, output length after it) for every chunk read.
        self.arrivals = []
        self.lock = threading.Lock()
        self.stopping = False
        self.started = time.monotonic()
        self.process = subprocess.Popen([binary], cwd=cwd, stdin=self.slave, stdout=self.slave, stderr=self.slave,
                                        env=env, preexec_fn=become_session_leader)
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
                    self.arrivals.append((time.monotonic(), len(self.output)))

    def _stop_reading(self):
        # Before the descriptors close: a new pty could reuse their numbers.
        self.stopping = True
        self.reader.join()

    def seen(self):
        with self.lock:
            return bytes(self.output)

    def arrival_of(self, end):
        """When the output had first grown to end bytes."""
        with self.lock:
            return next(at for at, length in self.arrivals if length >= end)

    def settle(self, quiet):
        """Waits until no output has come for quiet seconds; returns the length seen."""
        while True:
            with self.lock:
                last = self.arrivals[-1][0] if self.arrivals else self.started
                length = len(self.output)
            left = quiet - (time.monotonic() - last)
            if left <= 0:
                return length
            time.sleep(left)

    def next_burst(self, quiet):
        """The output that comes after what has been seen so far: at least one
        byte, then quiet seconds without any."""
        start = len(self.seen())
        wait_until(lambda: len(self.seen()) > start, "more output")
        return self.seen()[start:self.settle(quiet)]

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


# --- scenarios and the driver ----------------------------------------------------


class Session:
    """What a scenario is given."""

    def __init__(self, tmux, binary, run_dir, empty_dir, workdir):
        self.tmux, self.binary, self.run_dir, self.empty_dir, self.workdir = tmux, binary, run_dir, empty_dir, workdir
        self.quoted_binary = shlex.quote(binary)

    def start_with_pid(self, cwd, name):
        """The tutor in a pane, its pid known: the inner shell becomes the tutor.
        No core file is left behind by the signals that dump one."""
        pid_file = os.path.join(self.workdir, f"pid-{name}")
        pane = self.tmux.start(
            f"sh -c 'ulimit -c 0; echo $$ > \"$1\"; exec \"$0\"' {self.quoted_binary} {shlex.quote(pid_file)}", cwd)
        pid = int(wait_until(lambda: os.path.exists(pid_file) and open(pid_file).read().strip(), "the pid file"))
        return pane, pid


SCENARIOS = []


def scenario(name):
    """Registers the decorated function(session) as a scenario, in order."""
    def register(function):
        SCENARIOS.append((name, function))
        return function
    return register


def main(description=None, scenarios=None):
    """Parses --binary, --run-dir and --only, runs the scenarios and returns
    the exit status: 0 all passed, 1 some failed, 77 tmux is missing."""
    parser = argparse.ArgumentParser(description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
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
    # The tutors record as a student's would, into the scratch folder, never
    # into the home folder of whoever runs the tests.
    os.environ.setdefault("ZENTRIVO_PROGRESS", os.path.join(workdir, "progress.sqlite"))
    empty_dir = os.path.join(workdir, "empty")
    os.mkdir(empty_dir)
    tmux = Tmux(workdir)
    session = Session(tmux, binary, run_dir, empty_dir, workdir)
    failures = 0
    try:
        for name, function in SCENARIOS if scenarios is None else scenarios:
            if args.only and args.only not in name:
                continue
            started = time.monotonic()
            try:
                function(session)
                print(f"PASS  {name} ({time.monotonic() - started:.1f} s)", flush=True)
            except Skip as reason:
                if os.environ.get("CI") == "true":
                    failures += 1
                    print(f"FAIL  {name}: {reason} (under CI everything must be installed)", flush=True)
                else:
                    print(f"SKIP  {name}: {reason}", flush=True)
            except Exception as error:
                failures += 1
                print(f"FAIL  {name}: {error}", flush=True)
                if not isinstance(error, CheckFailed):
                    traceback.print_exc()
    finally:
        tmux.kill()
        shutil.rmtree(workdir, ignore_errors=True)
    return 1 if failures else 0
