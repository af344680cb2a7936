#!/usr/bin/env python3
"""What the real terminal costs: start-up time and bytes sent to the terminal.

Runs the built tutor on a pty of its own (80x25) and reports, per terminal
type, the median over several runs of:
  - the time from start to the "Press Return " prompt on the banner,
  - the bytes of the banner's paint (the first paint of a blank terminal),
  - the bytes of the first menu paint after the banner,
  - the bytes for one echoed key at the menu prompt,
  - the bytes for a menu redraw (a non-selection, "0" and Return),
  - the bytes for a full repaint of the menu (forced by a resize).
Aims: an echoed key under 32 bytes; a redraw no more than a full repaint.

An output burst ends when the terminal stays quiet for --quiet seconds.

Usage: terminal_bytes.py --binary build/run/zentrivo --run-dir build/run
"""

import argparse
import fcntl
import os
import select
import signal
import statistics
import struct
import subprocess
import sys
import termios
import time

COLUMNS, ROWS = 80, 25


class Run:
    def __init__(self, binary, run_dir, term):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        self.slave = slave
        env = dict(os.environ, TERM=term, LC_ALL="C.UTF-8")

        def controlling_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.started = time.monotonic()
        self.process = subprocess.Popen([binary], cwd=run_dir, stdin=slave, stdout=slave, stderr=slave, env=env,
                                        preexec_fn=controlling_terminal)

    def read_until(self, marker, timeout=30.0):
        """Reads until marker has been seen; returns (bytes, time marker was seen)."""
        data = bytearray()
        deadline = time.monotonic() + timeout
        while marker not in data:
            left = deadline - time.monotonic()
            if left <= 0:
                raise RuntimeError(f"no {marker!r} in {len(data)} bytes")
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                data += os.read(self.master, 65536)
        return data, time.monotonic()

    def read_burst(self, quiet, timeout=30.0):
        """Reads one burst of output: at least one byte, then quiet seconds of silence."""
        data = bytearray()
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.master], [], [], quiet if data else deadline - time.monotonic())
            if not ready:
                if data:
                    return bytes(data)
                continue
            data += os.read(self.master, 65536)
        raise RuntimeError("the tutor sent nothing")

    def write(self, data):
        os.write(self.master, data)

    def resize(self, columns, rows):
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def finish(self):
        self.write(b"X\r")
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.send_signal(signal.SIGTERM)
            self.process.wait()
        os.close(self.master)
        os.close(self.slave)


def measure(binary, run_dir, term, quiet):
    run = Run(binary, run_dir, term)
    try:
        banner, seen = run.read_until(b"Press Return")
        figures = {"start to Press Return (ms)": (seen - run.started) * 1000}
        banner += run.read_burst(quiet) if select.select([run.master], [], [], quiet)[0] else b""
        figures["banner paint (bytes)"] = len(banner)
        run.write(b"\r")
        figures["first menu paint (bytes)"] = len(run.read_burst(quiet))
        run.write(b"0")
        figures["echoed key (bytes)"] = len(run.read_burst(quiet))
        run.write(b"\r")
        figures["menu redraw (bytes)"] = len(run.read_burst(quiet))
        run.resize(COLUMNS + 1, ROWS)
        figures["full menu repaint (bytes)"] = len(run.read_burst(quiet))
        return figures
    finally:
        run.finish()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--run-dir", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--terms", default="screen,xterm-256color")
    parser.add_argument("--quiet", type=float, default=0.15, help="seconds of silence that end a burst")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)

    ok = True
    for term in args.terms.split(","):
        runs = [measure(binary, args.run_dir, term, args.quiet) for _ in range(args.runs)]
        print(f"TERM={term}, {args.runs} runs: median (min-max)")
        for name in runs[0]:
            values = [r[name] for r in runs]
            print(f"  {name:30} {statistics.median(values):8.1f}  ({min(values):.1f}-{max(values):.1f})")
        echo = max(r["echoed key (bytes)"] for r in runs)
        redraw = max(r["menu redraw (bytes)"] for r in runs)
        repaint = min(r["full menu repaint (bytes)"] for r in runs)
        echo_ok, redraw_ok = echo < 32, redraw <= repaint
        ok = ok and echo_ok and redraw_ok
        print(f"  aim: echoed key < 32 bytes: {'met' if echo_ok else 'MISSED'} (largest {echo})")
        print(f"  aim: redraw <= full repaint: {'met' if redraw_ok else 'MISSED'} ({redraw} vs {repaint})")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
