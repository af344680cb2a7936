#!/usr/bin/env python3
"""Sessions through nginx over two zentrivo-web servers on one PostgreSQL
database, all started here on loopback (a throw-away cluster, the proxy of
docs/zentrivo-nginx.conf, two servers), and stopped at the end.

Each session answers P-form batches of a one-verb quiz list for the run's
length, one key at a time, timing each typed key until its echo is on its
screen. Printed, never asserted: sessions per server, key-to-echo p50 and
p99, askings written to the database per second, and the CPU each server
used with its session processes.

Usage: web_cluster_load.py --server PATH --run-dir DIR [--sessions 60] [--seconds 30] [--pause 0.3]
Exit 0 when every session went through, 77 where PostgreSQL or nginx is
missing, 1 otherwise.
"""

import argparse
import os
import statistics
import sys
import tempfile
import threading
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "web"))
sys.path.insert(0, os.path.join(here, "..", "tests", "support"))
import pg_cluster  # noqa: E402
from nginx_proxy import Nginx, find_nginx  # noqa: E402
from pg_cluster import free_port  # noqa: E402
from web_load import percentile  # noqa: E402
from web_classroom_test import lists_with_one_quiz_verb, open_at_menu  # noqa: E402
from web_harness import MENU_TITLE, Server  # noqa: E402

WAIT = 60
ANSWERS = ("stops", "stopping", "stopped", "stopped")


def cpu_with_children(pid):
    """Seconds of CPU of the process and of its children it has reaped."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return sum(int(fields[i]) for i in (11, 12, 13, 14)) / os.sysconf("SC_CLK_TCK")


class Student(threading.Thread):
    def __init__(self, port, name, until, pause):
        super().__init__(daemon=True)
        self.port, self.name, self.until, self.pause = port, name, until, pause
        self.echoes = []
        self.batches = 0
        self.failure = None

    def key(self, tab, character):
        if self.pause:
            time.sleep(self.pause)
        column, row = tab.cursor
        sent = time.perf_counter()
        tab.send_text("t" + character)
        tab.wait_for(lambda t: t.row(row)[column - 1] == character, f"the echo of {character!r}", timeout=WAIT)
        self.echoes.append(time.perf_counter() - sent)

    def run(self):
        tab = None
        try:
            tab = open_at_menu(self.port, self.name)
            while time.monotonic() < self.until:
                tab.type_line("4")
                while True:
                    tab.wait_for(lambda t: ("P1, verb stem" in t.row(3) and t.row(24).strip() == "")
                                 or "Continue (Y/N)?" in t.row(24), "a question or the end of the batch", timeout=WAIT)
                    if "Continue (Y/N)?" in tab.row(24):
                        break
                    for answer in ANSWERS:
                        for character in answer:
                            self.key(tab, character)
                        before = tab.cursor
                        tab.send_text("kEnter")
                        tab.wait_for(lambda t: t.cursor != before or "Press Return" in t.row(24), "the next form",
                                     timeout=WAIT)
                    tab.wait_for(lambda t: "Press Return" in t.row(24), "the verdicts", timeout=WAIT)
                    tab.type_line("")
                tab.type_line("n")
                tab.wait_for_text(MENU_TITLE, timeout=WAIT)
                self.batches += 1
        except Exception as error:  # each student reports its own
            self.failure = f"{self.name}: {error}"
        finally:
            if tab:
                tab.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--run-dir", required=True)
    parser.add_argument("--sessions", type=int, default=60)
    parser.add_argument("--seconds", type=float, default=30)
    # A student's think time between keys; 0 types as fast as the echoes come.
    parser.add_argument("--pause", type=float, default=0.3)
    arguments = parser.parse_args()
    reason = pg_cluster.absent_reason() or (None if find_nginx() else "nginx is not installed")
    if reason:
        print(f"skipped: {reason}")
        return 77
    count = max(2, min(arguments.sessions, 400))
    scratch = tempfile.mkdtemp(prefix="zentrivo-cluster-load-")
    lists_with_one_quiz_verb(arguments.run_dir, scratch, "stop")
    cluster = pg_cluster.Cluster()
    servers = []
    proxy = None
    try:
        proxy_port = free_port()
        ports = [free_port(), free_port()]
        for port in ports:
            servers.append(Server(arguments.server, scratch, "--listen", f"127.0.0.1:{port}", "--store", cluster.uri(),
                                  "--allowed-host", f"127.0.0.1:{proxy_port}", "--max-sessions", str(count),
                                  anonymous=False))
        proxy = Nginx(ports, port=proxy_port)
        for server in servers:
            server.wait_for_log("the class's store: ")
        cpu_before = [cpu_with_children(server.process.pid) for server in servers]
        database_before = cluster.cpu_seconds()
        began = time.monotonic()
        students = [Student(proxy.port, f"Student {i:03d}", began + arguments.seconds, arguments.pause) for i in range(count)]
        for student in students:
            student.start()
        for student in students:
            student.join(arguments.seconds + 180)
        # Every asking on its way is in the database before the clock stops.
        elapsed = time.monotonic() - began
        written = int(cluster.psql("SELECT count(*) FROM asking").strip())
        for _ in range(100):
            if all(server.process.poll() is None for server in servers):
                time.sleep(0.1)  # the last sessions' processes are reaped
            now = int(cluster.psql("SELECT count(*) FROM asking").strip())
            if now == written:
                break
            written = now
        cpu = [cpu_with_children(server.process.pid) - before for server, before in zip(servers, cpu_before)]
        database_cpu = cluster.cpu_seconds() - database_before
        per_server = [sum(1 for line in server.lines if " started for " in line) for server in servers]
        echoes = [t for s in students for t in s.echoes]
        failures = [s.failure for s in students if s.failure]
        print(f"pace:            {arguments.pause:g} s between a session's keys")
        print(f"sessions:        {count} through nginx, {per_server[0]} on server A and {per_server[1]} on B; "
              f"{sum(s.batches for s in students)} batches in {elapsed:.1f} s")
        if echoes:
            print(f"key to echo:     p50 {percentile(echoes, 0.5) * 1000:.2f} ms, p99 {percentile(echoes, 0.99) * 1000:.2f} ms,"
                  f" max {max(echoes) * 1000:.2f} ms over {len(echoes)} keys")
        print(f"database writes: {written} askings, {written / elapsed:.1f} a second (one transaction each); "
              f"the database used {database_cpu:.2f} s of CPU, {database_cpu / max(written, 1) * 1000:.3f} ms an asking")
        print(f"CPU per server:  A {cpu[0]:.2f} s, B {cpu[1]:.2f} s (server and its session processes), "
              f"{statistics.mean(cpu) / elapsed * 100:.1f}% of a core each on average")
        if echoes:
            print(f"CPU per key:     {sum(cpu) / len(echoes) * 1000:.3f} ms (both servers' CPU over the keys typed)")
        for failure in failures[:10]:
            print(f"FAILED: {failure}")
        return 1 if failures else 0
    finally:
        for server in servers:
            server.stop()
        if proxy:
            proxy.stop()
        cluster.remove()


if __name__ == "__main__":
    sys.exit(main())
