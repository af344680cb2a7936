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
  - the bytes for one whole turn of menu item 1 (a verb typed, its RULES
    screen, its chart), beside the cells that changed on the screen,
  - the bytes for the empty form that item 2 restores between two turns,
    beside the cells that changed.
Aims: an echoed key under 32 bytes; a redraw no more than a full repaint;
a section's screens at no more than about 1.1 bytes a changed cell, plus
the cursor moves between the runs of changed cells.

The changed cells are counted on the same keys in tmux, from what the
terminal shows before and after each step.

An output burst ends when the terminal stays quiet for --quiet seconds. The
pty is the end-to-end tests' own (tests/e2e/harness.py).

Usage: terminal_bytes.py --binary build/run/zentrivo --run-dir build/run
"""

import argparse
import atexit
import os
import re
import shlex
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import COLUMNS, ROWS, PtyRun, Tmux  # noqa: E402

# A section's steps: the keys of each step and, to know it has been drawn, a
# text and where the tutor writes it. The setup is not measured.
ITEM1_SETUP = [(b"1\r", "Please enter a verb. Return to quit.  ", 5, 24)]
ITEM1_TURN = [(b"stop", "stop", 43, 24), (b"\r", "Press Return for chart.", 5, 24),
              (b"\r", "will have been stopping", 45, 21)]
ITEM2_SETUP = [(b"2\r", "Enter verb.", 55, 5), (b"walk\r", "Enter Aspect", 59, 3), (b"1\r", "Enter tense", 57, 3),
               (b"1\r", "Enter voice", 55, 5), (b"a\r", "Negate Phrase? (Y/N)", 55, 5),
               (b"y\r", "Enter pronoun", 55, 5), (b"She\r", "Enter separable part", 55, 5),
               (b"\r", "she does not walk", 4, 22)]
ITEM2_RESTORE = [(b"\r", "Return to exit  ", 55, 7)]
SECTIONS = {"item 1 turn": (ITEM1_SETUP, ITEM1_TURN), "item 2 form restored": (ITEM2_SETUP, ITEM2_RESTORE)}


# Cursor positioning: CUP, VPA, CHA, the relative moves, CR, LF and BS.
CURSOR_MOVE = re.compile(rb"\x1b\[[0-9;]*[HfdGABCD]|[\r\n\x08]")


def section_output(binary, run_dir, term, quiet, setup, steps):
    """What the terminal gets for the steps, after the banner, the menu and the setup."""
    run = PtyRun(binary, run_dir, controlling=True, term=term)
    try:
        run.wait_for(b"Press Return")
        run.settle(quiet)
        for keys, *_ in [(b"\r",)] + setup:
            run.write(keys)
            run.next_burst(quiet)
        output = b""
        for keys, *_ in steps:
            run.write(keys)
            output += run.next_burst(quiet)
        return output
    finally:
        run.kill()


def changed_cells(before, after):
    """The cells that differ, and the UTF-8 bytes of their new glyphs: what
    any terminal must be sent at the least."""
    state = lambda cell: (cell.char, cell.fg, cell.bg, cell.bold, cell.blink)  # noqa: E731
    changed = [a for row_b, row_a in zip(before, after) for b, a in zip(row_b, row_a) if state(b) != state(a)]
    return len(changed), sum(len(cell.char.encode()) for cell in changed)


def section_cells(binary, run_dir, setup, steps):
    """The cells that change on a real terminal over the steps, and their glyphs' bytes."""
    workdir = tempfile.mkdtemp(prefix="zentrivo-bench-")
    tmux = Tmux(workdir)
    try:
        pane = tmux.start(shlex.quote(binary), run_dir).pass_the_banner()

        def step(keys, text, column, row):
            typed = keys.decode().rstrip("\r")
            if typed:
                pane.keys("-l", typed)
            if keys.endswith(b"\r"):
                pane.keys("Enter")
            pane.wait_for_text(text, column, row)
            time.sleep(0.2)  # the whole paint, not only the text waited for

        for s in setup:
            step(*s)
        cells, glyph_bytes, before = 0, 0, pane.styled()
        for s in steps:
            step(*s)
            after = pane.styled()
            count, size = changed_cells(before, after)
            cells, glyph_bytes, before = cells + count, glyph_bytes + size, after
        return cells, glyph_bytes
    finally:
        tmux.kill()
        shutil.rmtree(workdir, ignore_errors=True)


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
    # Recording as a student's tutor does, into a scratch file, not the home folder's.
    scratch = tempfile.mkdtemp(prefix="zentrivo-bench-")
    atexit.register(shutil.rmtree, scratch, True)
    os.environ.setdefault("ZENTRIVO_PROGRESS", os.path.join(scratch, "progress.sqlite"))

    ok = True
    cells = {name: section_cells(binary, args.run_dir, *steps) for name, steps in SECTIONS.items()}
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
        for name, steps in SECTIONS.items():
            outputs = [section_output(binary, args.run_dir, term, args.quiet, *steps) for _ in range(args.runs)]
            sent = [len(output) for output in outputs]
            moves = statistics.median(sum(len(m) for m in CURSOR_MOVE.findall(output)) for output in outputs)
            median = statistics.median(sent)
            count, glyph_bytes = cells[name]
            print(f"  {name + ' (bytes)':30} {median:8.1f}  ({min(sent)}-{max(sent)}), {moves:.0f} of them cursor moves")
            print(f"    {count} cells changed, their glyphs {glyph_bytes} bytes in UTF-8: {median / count:.2f} bytes"
                  f" a cell; without the cursor moves {(median - moves) / count:.2f} a cell,"
                  f" {(median - moves) / glyph_bytes:.2f} a glyph byte")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
