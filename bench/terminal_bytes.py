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

An output burst ends when the terminal stays quiet for --quiet seconds. The
pty is the end-to-end tests' own (tests/e2e/harness.py).

Usage: terminal_bytes.py --binary build/run/zentrivo --run-dir build/run
"""

import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import COLUMNS, ROWS, PtyRun  # noqa: E402


def measure(binary, run_dir, term, quiet):
    run = PtyRun(binary, run_dir, controlling=True, term=term)
    try:
        seen = run.arrival_of(run.wait_for(b"Press Return"))
        figures = {"start to Press Return (ms)": (seen - run.started) * 1000}
        figures["banner paint (bytes)"] = run.settle(quiet)
        run.write(b"\r")
        figures["first menu paint (bytes)"] = len(run.next_burst(quiet))
        run.write(b"0")
        figures["echoed key (bytes)"] = len(run.next_burst(quiet))
        run.write(b"\r")
        figures["menu redraw (bytes)"] = len(run.next_burst(quiet))
        run.set_size(COLUMNS + 1, ROWS)
        figures["full menu repaint (bytes)"] = len(run.next_burst(quiet))
        run.write(b"X\r")
        run.wait()
        return figures
    finally:
        run.kill()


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
