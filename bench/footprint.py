#!/usr/bin/env python3
"""The tutor's footprint beside a bare ncurses program's.

Runs the tutor and bench/bare_ncurses (one screen drawn, one key waited
for), each on a pty of its own (80x25), up to the moment it first waits
for a key, and reports for each, over repeated runs taken in turn:
  - the peak resident memory (VmHWM of /proc/PID/status, read while the
    program waits for the key), in KiB,
  - the time from starting the program to its first screen ("Press Return "
    seen on the terminal), in ms,
with the tutor's figure over the bare program's. Aims: both ratios at most
1.1. The tutor's first key wait is the banner's "Press Return ", after the
strong verb list has loaded.

A program waits for a key when it sleeps in a read, poll or select
(/proc/PID/syscall) with all of its first screen sent.

Usage: footprint.py --binary build/run/zentrivo --run-dir build/run
                    --bare build/bench/bare_ncurses
"""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import PtyRun, wait_until  # noqa: E402

MARK = b"Press Return "
# read, poll, select, pselect6, ppoll on x86-64.
WAITING_CALLS = {0, 7, 23, 270, 271}
AIM = 1.1


def waiting_for_a_key(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        with open(f"/proc/{pid}/syscall") as f:
            call = f.read().split()
    except OSError:
        return False
    return state == "S" and call and call[0].isdigit() and int(call[0]) in WAITING_CALLS


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        line = next(line for line in f if line.startswith(field + ":"))
    return int(line.split()[1])


def measure(binary, cwd):
    """(peak KiB, ms to the first screen) of one run."""
    run = PtyRun(binary, cwd, controlling=True)
    try:
        seen = run.arrival_of(run.wait_for(MARK))
        pid = run.process.pid
        wait_until(lambda: waiting_for_a_key(pid), "the first key wait")
        return status_kib(pid, "VmHWM"), (seen - run.started) * 1000
    finally:
        run.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True, help="the tutor")
    parser.add_argument("--run-dir", required=True, help="the folder with its verb lists")
    parser.add_argument("--bare", required=True, help="bench/bare_ncurses, built")
    parser.add_argument("--runs", type=int, default=30)
    args = parser.parse_args()
    programs = {"tutor": os.path.abspath(args.binary), "bare ncurses": os.path.abspath(args.bare)}

    figures = {name: [] for name in programs}
    for _ in range(args.runs):
        for name, binary in programs.items():
            figures[name].append(measure(binary, args.run_dir))
            time.sleep(0.02)

    print(f"{args.runs} runs each, in turn: median (min-max)")
    print(f"  {'':28}{'tutor':>24}{'bare ncurses':>24}{'ratio':>8}")
    ok = True
    for index, label in enumerate(["peak RSS (KiB)", "start to first screen (ms)"]):
        cells, medians = [], []
        for name in programs:
            values = [run[index] for run in figures[name]]
            medians.append(statistics.median(values))
            cells.append(f"{medians[-1]:.1f} ({min(values):.1f}-{max(values):.1f})")
        ratio = medians[0] / medians[1]
        ok = ok and ratio <= AIM
        print(f"  {label:28}{cells[0]:>24}{cells[1]:>24}{ratio:8.2f}")
    print(f"  aim: both ratios <= {AIM}: {'met' if ok else 'MISSED'}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
