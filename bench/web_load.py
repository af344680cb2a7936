#!/usr/bin/env python3
"""zentrivo-web under a classroom's load, on loopback only.

Starts the server on 127.0.0.1 with a free port, opens SESSIONS sessions at
once, and has each type through the menu and item 1 with a verb of its own,
one key at a time, timing each key until its echo is on that session's
screen. Each session must see its own verb; the figures (sessions, memory
per session process, key-to-echo times) are printed, never asserted.

Bounded: at most 200 sessions, each wait 60 s at most, the whole run 180 s.

Usage: web_load.py --server PATH --run-dir DIR --verbs data/averbs.txt [--sessions 100]
Exit status 0 when every session saw its own screens, 1 otherwise.
"""

import argparse
import os
import re
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from web_harness import MENU_TITLE, Server, Tab  # noqa: E402

VERB_PROMPT = "Please enter a verb. Return to quit."
RUN_SECONDS = 180
WAIT_SECONDS = 60


def one_syllable_verbs(path, count):
    """Verbs the tutor never asks about stress: one group of vowels each."""
    verbs = []
    with open(path) as listing:
        for line in listing:
            word = line.split("#")[0].strip().rstrip("*")
            if word.isalpha() and len(re.findall(r"[aeiouy]+", word)) == 1 and word not in verbs:
                verbs.append(word)
    if len(verbs) < count:
        raise SystemExit(f"{path} has only {len(verbs)} one-syllable verbs")
    return verbs[:count]


def kibibytes(pid, field):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as rollup:
            for line in rollup:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


class Student(threading.Thread):
    def __init__(self, port, verb, start, peak, release, deadline):
        super().__init__(daemon=True)
        self.port, self.verb, self.start_line, self.deadline = port, verb, start, deadline
        self.peak, self.release = peak, release
        self.echo_times = []
        self.failure = None
        self.item1 = False

    def wait(self, tab, probe, what):
        tab.wait_for(probe, what, timeout=max(1.0, min(WAIT_SECONDS, self.deadline - time.monotonic())))

    def type_key(self, tab, character, column, row):
        """Sends one key and times it until it shows at (column, row)."""
        sent = time.perf_counter()
        tab.send_text("t" + character)
        self.wait(tab, lambda t: t.row(row)[column - 1] == character, f"the echo of {character!r}")
        self.echo_times.append(time.perf_counter() - sent)

    def run(self):
        tab = None
        try:
            self.start_line.wait()
            tab = Tab(self.port, timeout=WAIT_SECONDS)
            if not tab.upgraded:
                raise RuntimeError(f"refused: {tab.status}")
            self.wait(tab, lambda t: "Press Return" in t.row(22), "the banner")
            tab.send_text("kEnter")
            self.wait(tab, lambda t: MENU_TITLE in t.row(2), "the menu")
            self.type_key(tab, "1", 54, 23)
            tab.send_text("kEnter")
            self.wait(tab, lambda t: VERB_PROMPT in t.row(24) or t.cursor == (54, 23), "item 1 or the menu")
            self.item1 = VERB_PROMPT in tab.row(24)
            if self.item1:
                column, row = tab.cursor
                for offset, character in enumerate(self.verb):
                    self.type_key(tab, character, column + offset, row)
                tab.send_text("kEnter")
                self.wait(tab, lambda t: "Press Return for chart." in t.row(24), "the RULES screen")
                if f"P1, verb stem  {self.verb} " not in tab.row(3):
                    raise RuntimeError(f"typed {self.verb!r}, the RULES screen shows {tab.row(3)!r}")
                tab.send_text("kEnter")
                self.wait(tab, lambda t: "CONJUGATION CHART" in t.row(2) and VERB_PROMPT in t.row(24), "the chart")
                if not any(self.verb in row for row in tab.rows()[5:7]):
                    raise RuntimeError(f"typed {self.verb!r}, the chart shows {tab.rows()[5]!r}")
            else:
                # No item 1 in this tutor: the menu prompt takes the keys instead.
                for offset, character in enumerate(self.verb[:2]):
                    self.type_key(tab, character, 54 + offset, 23)
                for _ in self.verb[:2]:
                    tab.send_text("kBackspace")
                self.wait(tab, lambda t: t.cursor == (54, 23), "the erased prompt")
            self.peak.wait(timeout=max(1.0, self.deadline - time.monotonic()))
            self.release.wait(timeout=max(1.0, self.deadline - time.monotonic()))
            if self.item1:
                tab.send_text("kEnter")
                self.wait(tab, lambda t: MENU_TITLE in t.row(2), "the menu again")
            tab.type_line("x")
            code, reason = tab.wait_for_close(timeout=WAIT_SECONDS)
            if code != 1000:
                raise RuntimeError(f"the end was {code} {reason!r}")
        except Exception as error:  # each student reports its own failure
            self.failure = f"{self.verb}: {error}".splitlines()[0]
        finally:
            if tab:
                tab.close()


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(fraction * (len(ordered) - 1))))]


def load_arguments():
    """What a classroom load takes; a load of its own adds to it."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--run-dir", required=True)
    parser.add_argument("--verbs", required=True)
    parser.add_argument("--sessions", type=int, default=100)
    return parser


def main():
    arguments = load_arguments().parse_args()
    count = max(1, min(arguments.sessions, 200))
    verbs = one_syllable_verbs(arguments.verbs, count)

    server = Server(arguments.server, arguments.run_dir, "--max-sessions", str(count))
    deadline = time.monotonic() + RUN_SECONDS
    start_line = threading.Event()
    peak = threading.Barrier(count + 1)
    release = threading.Event()
    students = [Student(server.port, verb, start_line, peak, release, deadline) for verb in verbs]
    for student in students:
        student.start()
    began = time.monotonic()
    start_line.set()

    # Every session is open at the barrier: measure them all there.
    memory = []
    try:
        peak.wait(timeout=max(1.0, deadline - time.monotonic()) - 1)
    except threading.BrokenBarrierError:
        pass
    pids = [int(m.group(1)) for m in (re.search(r"\(process (\d+),", line) for line in list(server.lines)) if m]
    for pid in pids:
        pss, rss = kibibytes(pid, "Pss"), kibibytes(pid, "Rss")
        if pss is not None and rss is not None:
            memory.append((pss, rss))
    server_rss = kibibytes(server.process.pid, "Rss")
    release.set()

    for student in students:
        student.join(timeout=max(1.0, deadline - time.monotonic()))
    elapsed = time.monotonic() - began
    status = server.stop()

    failures = [s.failure for s in students if s.failure] + [f"{s.verb}: still running" for s in students if s.is_alive()]
    echoes = [t for s in students for t in s.echo_times]
    item1 = sum(s.item1 for s in students)
    print(f"sessions:           {count} at once, {count - len(failures)} went through "
          + ("the menu and item 1, each seeing only its own verb" if item1 == count else
             f"the menu ({item1} had item 1)"))
    if memory:
        print(f"memory per session: {statistics.mean(p for p, _ in memory) / 1024:.2f} MiB PSS, "
              f"{statistics.mean(r for _, r in memory) / 1024:.2f} MiB RSS (mean of {len(memory)} processes); "
              f"server {server_rss / 1024 if server_rss else 0:.2f} MiB RSS")
    if echoes:
        print(f"key to echo:        p50 {percentile(echoes, 0.5) * 1000:.2f} ms, p99 {percentile(echoes, 0.99) * 1000:.2f} ms, "
              f"max {max(echoes) * 1000:.2f} ms over {len(echoes)} keys")
    print(f"wall time:          {elapsed:.1f} s; server exit status {status}")
    for failure in failures[:10]:
        print(f"FAILED: {failure}")
    return 1 if failures or status != 0 else 0


if __name__ == "__main__":
    sys.exit(main())
