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

With --instructions, each program also runs once under callgrind, and the
instructions it has run when it first waits for a key are shown: a start-up
figure that, unlike the time, the machine's load leaves alone.

With --bare-static (the same bare program with the C++ runtime linked in,
as the tutor links it) it also shows the tutor beside that, for what the
tutor adds beyond a floor linked alike; the aims stay those against --bare.

Usage: footprint.py --binary build/run/zentrivo --run-dir build/run
                    --bare build/bench/bare_ncurses
                    [--bare-static build/bench/bare_ncurses_static] [--instructions]
"""

import argparse
import glob
import os
import statistics
import subprocess
import sys
import tempfile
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


def instructions_to_first_key(binary, cwd):
    """Instructions the program has run when it first waits for a key, counted by callgrind."""
    with tempfile.TemporaryDirectory() as scratch:
        wrapper = os.path.join(scratch, "counted")
        with open(wrapper, "w") as f:
            f.write(f"#!/bin/sh\nexec valgrind --tool=callgrind --callgrind-out-file={scratch}/out.%p {binary}\n")
        os.chmod(wrapper, 0o755)
        run = PtyRun(wrapper, cwd, controlling=True)
        try:
            run.wait_for(MARK)
            # valgrind's own pid is the program's; it waits once the screen is out.
            wait_until(lambda: waiting_for_a_key(run.process.pid), "the first key wait")
            subprocess.run(["callgrind_control", "--dump", str(run.process.pid)], capture_output=True, timeout=60)
            dumps = []
            wait_until(lambda: dumps.extend(glob.glob(f"{scratch}/out.*.1")) or dumps, "the callgrind dump")
        finally:
            run.kill()
        with open(dumps[0]) as f:
            return next(int(line.split()[1]) for line in f if line.startswith("summary:"))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True, help="the tutor")
    parser.add_argument("--run-dir", required=True, help="the folder with its verb lists")
    parser.add_argument("--bare", required=True, help="bench/bare_ncurses, built")
    parser.add_argument("--bare-static", help="bench/bare_ncurses_static, built (optional)")
    parser.add_argument("--instructions", action="store_true", help="also count instructions under callgrind")
    parser.add_argument("--runs", type=int, default=30)
    args = parser.parse_args()
    programs = {"tutor": os.path.abspath(args.binary), "bare ncurses": os.path.abspath(args.bare)}
    if args.bare_static:
        programs["bare, runtime linked in"] = os.path.abspath(args.bare_static)

    figures = {name: [] for name in programs}
    for _ in range(args.runs):
        for name, binary in programs.items():
            figures[name].append(measure(binary, args.run_dir))
            time.sleep(0.02)

    print(f"{args.runs} runs each, in turn: median (min-max)")
    print(f"  {'':28}{'tutor':>24}{'bare ncurses':>24}{'ratio':>8}")
    ok = True
    labels = ["peak RSS (KiB)", "start to first screen (ms)"]
    medians = {}
    for index, label in enumerate(labels):
        cells = []
        for name in programs:
            values = [run[index] for run in figures[name]]
            medians[name, index] = statistics.median(values)
            cells.append(f"{medians[name, index]:.1f} ({min(values):.1f}-{max(values):.1f})")
        ratio = medians["tutor", index] / medians["bare ncurses", index]
        ok = ok and ratio <= AIM
        print(f"  {label:28}{cells[0]:>24}{cells[1]:>24}{ratio:8.2f}")
    print(f"  aim: both ratios <= {AIM}: {'met' if ok else 'MISSED'}")
    if args.bare_static:
        name = "bare, runtime linked in"
        for index, label in enumerate(labels):
            values = [run[index] for run in figures[name]]
            ratio = medians["tutor", index] / medians[name, index]
            print(f"  beside the bare program with the C++ runtime linked in: {label} "
                  f"{medians[name, index]:.1f} ({min(values):.1f}-{max(values):.1f}), ratio {ratio:.2f}")
    if args.instructions:
        counted = {name: instructions_to_first_key(binary, args.run_dir) for name, binary in programs.items()}
        for name, count in counted.items():
            print(f"  instructions to the first key wait, {name}: {count:,} "
                  f"(ratio to bare ncurses {count / counted['bare ncurses']:.2f})")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
