#!/usr/bin/env python3
"""What the teacher's live view costs a classroom, on loopback only.

Runs the classroom of web_load.py ROUNDS times over on each of two fresh
servers: SESSIONS students through the menu and item 1 at once, each key
timed to its echo; on the second server TEACHERS signed-in teacher pages
watch throughout. Prints the
students' key-to-echo p50 and p99 both times, the server's CPU time, and
how long after a key its echo reached each teacher page (an echo that the
next screen covered before the next batch reaches no teacher, and is
counted apart); asserts nothing
but that every session went through.

Usage: web_live_load.py --server PATH --run-dir DIR --verbs data/averbs.txt [--sessions 100] [--teachers 2] [--rounds 5]
Exit status 0 when every session went through both times, 1 otherwise.
"""

import os
import re
import socket
import struct
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
sys.path.insert(0, HERE)
from web_harness import Server  # noqa: E402
from web_live_test import LiveTab, sign_in  # noqa: E402
import web_load  # noqa: E402


class TimedStudent(web_load.Student):
    """A student of web_load whose keys are also kept: when sent, on which cell, which character."""

    def __init__(self, *arguments):
        super().__init__(*arguments)
        self.keys = []  # (local port, sent, cell, character byte)

    def type_key(self, tab, character, column, row):
        self.keys.append((tab.socket.getsockname()[1], time.perf_counter(), (row - 1) * 80 + column - 1,
                          character.encode("cp437")[0]))
        super().type_key(tab, character, column, row)


class Watcher(LiveTab):
    """A teacher page that keeps when each session's cells reached it. Batches are only
    kept while the students type, and decoded after, so that the watchers' Python takes
    little from the students' threads."""

    def __init__(self, port, cookie):
        super().__init__(port, cookie)
        self.kept = []  # (arrival, batch)
        self.arrivals = {}  # session id: [(arrival, {cell: character})]
        self.arrival = 0.0

    def apply(self, payload):
        self.kept.append((time.perf_counter(), payload))

    def decode(self):
        for self.arrival, payload in self.kept:
            LiveTab.apply(self, payload)

    def on_screen(self, session, message):
        cells, at = {}, 3
        while at < len(message):
            start, count = struct.unpack_from("<HH", message, at)
            at += 4
            for cell in range(start, start + count):
                cells[cell] = message[at]
                at += 2
        self.arrivals.setdefault(session, []).append((self.arrival, cells))

    def watch(self, stop):
        while not stop.is_set():
            self.socket.settimeout(0.2)
            try:
                self.pump()
            except socket.timeout:
                pass


def run_classroom(arguments, verbs, teachers):
    scratch = tempfile.mkdtemp(prefix="zentrivo-live-load-")
    token = os.urandom(16).hex()
    token_file = os.path.join(scratch, "token")
    with open(token_file, "w") as out:
        out.write(token + "\n")
    server = Server(arguments.server, arguments.run_dir, "--max-sessions", str(len(verbs)), "--store",
                    os.path.join(scratch, "class.sqlite"), "--teacher-token-file", token_file,
                    "--max-teachers", str(max(1, teachers)))
    watchers, threads, stop = [], [], threading.Event()
    try:
        for _ in range(teachers):
            watcher = Watcher(server.port, sign_in(server, token))
            if not watcher.upgraded:
                raise SystemExit(f"a teacher page was refused: {watcher.status}")
            watchers.append(watcher)
            threads.append(threading.Thread(target=watcher.watch, args=(stop,), daemon=True))
            threads[-1].start()
        students, elapsed, cpu = [], 0.0, 0.0
        for _ in range(arguments.rounds):
            deadline = time.monotonic() + web_load.RUN_SECONDS
            start_line, peak, release = threading.Event(), threading.Barrier(len(verbs) + 1), threading.Event()
            round_students = [TimedStudent(server.port, verb, start_line, peak, release, deadline) for verb in verbs]
            for student in round_students:
                student.start()
            cpu_before = server.cpu_seconds()
            began = time.monotonic()
            start_line.set()
            try:
                peak.wait(timeout=max(1.0, deadline - time.monotonic()) - 1)
            except threading.BrokenBarrierError:
                pass
            release.set()
            for student in round_students:
                student.join(timeout=max(1.0, deadline - time.monotonic()))
            elapsed += time.monotonic() - began
            cpu += server.cpu_seconds() - cpu_before
            students += round_students
        time.sleep(0.5)  # the last batches
        stop.set()
        for thread in threads:
            thread.join(timeout=5)
        for watcher in watchers:
            watcher.decode()
        ids = {}
        for line in server.lines:
            found = re.search(r"session (\d+) started for 127\.0\.0\.1:(\d+)", line)
            if found:
                ids[int(found.group(2))] = int(found.group(1))
    finally:
        for watcher in watchers:
            watcher.close()
        server.stop()
    failures = [s.failure for s in students if s.failure] + [f"{s.verb}: still running" for s in students if s.is_alive()]
    return students, watchers, ids, elapsed, cpu, failures


def teacher_delays(students, watchers, ids):
    """For every timed key and teacher page: from the key's sending to the batch that carried its echo."""
    delays, missed = [], 0
    for watcher in watchers:
        for student in students:
            for port, sent, cell, character in student.keys:
                arrivals = watcher.arrivals.get(ids.get(port), [])
                seen = next((arrival for arrival, cells in arrivals if arrival >= sent and cells.get(cell) == character),
                            None)
                if seen is None:
                    missed += 1
                else:
                    delays.append(seen - sent)
    return delays, missed


def milliseconds(values):
    if not values:
        return "no keys"
    return (f"p50 {web_load.percentile(values, 0.5) * 1000:.2f} ms, p99 {web_load.percentile(values, 0.99) * 1000:.2f} ms, "
            f"max {max(values) * 1000:.2f} ms over {len(values)}")


def main():
    parser = web_load.load_arguments()
    parser.add_argument("--teachers", type=int, default=2)
    parser.add_argument("--rounds", type=int, default=5, help="classrooms one after another on each server")
    arguments = parser.parse_args()
    verbs = web_load.one_syllable_verbs(arguments.verbs, max(1, min(arguments.sessions, 200)))
    failed = False
    for teachers in (0, arguments.teachers):
        students, watchers, ids, elapsed, cpu, failures = run_classroom(arguments, verbs, teachers)
        echoes = [t for s in students for t in s.echo_times]
        print(f"{len(verbs)} students x {arguments.rounds} rounds, {teachers} teacher pages: key to echo {milliseconds(echoes)}; "
              f"server CPU {cpu:.2f} s in {elapsed:.1f} s")
        if watchers:
            delays, missed = teacher_delays(students, watchers, ids)
            batches = sum(len(w.batches) for w in watchers)
            print(f"  teacher pages: key to the teacher's echo {milliseconds(delays)}"
                  f"{f', {missed} covered before a batch' if missed else ''}; {batches} batches, "
                  f"{sum(size for w in watchers for _, size in w.batches) / 1024:.0f} KiB in all")
        for failure in failures[:10]:
            print(f"FAILED: {failure}")
        failed = failed or bool(failures)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
