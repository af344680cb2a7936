#!/usr/bin/env python3
"""Two zentrivo-web servers on one PostgreSQL database, behind nginx: the
cluster, the proxy and the servers all started here on private loopback
ports, from configurations written here, and stopped whatever happens.

Tabs through nginx land on both servers and record into the one database.
Server A is restarted while B's tabs keep answering: B's students lose
nothing, and the class table read through either server is whole. The
database is stopped while students answer: no key waits for it, and every
asking is in the database once it is back. A server taken out of the pool
(SIGQUIT) keeps its tab to the end, takes no new one, and then leaves. The
database's password never reaches a server's output.

Usage: web_cluster_test.py --server PATH --run-dir DIR
Exit 0 when every check passes, 77 (skipped) where PostgreSQL or nginx is
not installed and CI is not true, 1 otherwise.
"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import types

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import pg_cluster  # noqa: E402
from nginx_proxy import Nginx, find_nginx  # noqa: E402
from pg_cluster import free_port  # noqa: E402
from web_classroom_test import answer_a_pform_batch_with_one_miss, check, lists_with_one_quiz_verb, open_at_menu, sign_in, teacher_request  # noqa: E402
from web_harness import Closed, Server, server_arguments  # noqa: E402

ASKINGS_PER_BATCH = 24


class Pair:
    """Servers A and B on fixed ports, so that nginx finds A again after a restart."""

    def __init__(self, binary, lists, store, token_file, proxy_port):
        self.binary = binary
        self.lists = lists
        self.arguments = ["--store", store, "--teacher-token-file", token_file,
                          "--allowed-host", f"127.0.0.1:{proxy_port}"]
        self.ports = {"A": free_port(), "B": free_port()}
        self.servers = {}
        self.logs = []  # every server's lines, restarts included
        for name in self.ports:
            self.start(name)

    def start(self, name):
        self.servers[name] = Server(self.binary, self.lists, "--listen", f"127.0.0.1:{self.ports[name]}",
                                    *self.arguments, anonymous=False)
        self.logs.append(self.servers[name].lines)

    def stop(self, name):
        return self.servers[name].stop()

    def stop_all(self):
        for server in self.servers.values():
            server.stop()

    def server_of(self, student, timeout=10.0):
        """Which server started a session for the student (its log line may be on its way)."""
        deadline = time.monotonic() + timeout
        while True:
            for name, server in self.servers.items():
                if any(f'as "{student}"' in line for line in list(server.lines)):
                    return name
            if time.monotonic() > deadline:
                return None
            time.sleep(0.05)

    def all_lines(self):
        return [line for lines in self.logs for line in lines]


def counts(cluster):
    rows = cluster.psql("SELECT student, count(*) FROM asking GROUP BY student ORDER BY student")
    return {line.split("|")[0]: int(line.split("|")[1]) for line in rows.split() if "|" in line}


def wait_for_counts(cluster, expected, timeout=60.0):
    deadline = time.monotonic() + timeout
    while True:
        try:
            got = counts(cluster)
        except RuntimeError:
            got = None
        if got == expected:
            return got
        if time.monotonic() > deadline:
            raise AssertionError(f"the database holds {got}, not {expected}")
        time.sleep(0.2)


def answering(tabs):
    """Each tab answers a batch in a thread of its own; join() raises what went wrong."""
    failures = []

    def answer(tab):
        try:
            answer_a_pform_batch_with_one_miss(tab)
        except Exception as error:  # reported by join
            failures.append(f"{error!r}")

    threads = [threading.Thread(target=answer, args=(tab,)) for tab in tabs]
    for thread in threads:
        thread.start()

    def join():
        for thread in threads:
            thread.join(120)
        check(not failures, f"a tab failed: {failures}")

    return types.SimpleNamespace(join=join, threads=threads)


def chromium_tabs_through_nginx(pair, proxy):
    """Headless Chromium, when the build gives its driver: two tabs through nginx reach
    the menu, one on each server."""
    driver = os.environ.get("ZENTRIVO_PROXY_BROWSER", "")
    if not driver:
        print("note: no browser driver in this build; the tabs below are WebSocket clients only")
        return
    node, script, chromium = driver.split("|")
    names = ["Ivy", "Jo"]
    result = subprocess.run([node, script, "--url", f"http://127.0.0.1:{proxy.port}/", "--names", ",".join(names),
                             "--chromium", chromium], capture_output=True, text=True, timeout=120)
    if result.returncode == 77:
        print(f"note: {result.stdout.strip()}")
        return
    check(result.returncode == 0, f"Chromium through nginx: {result.stdout}{result.stderr}")
    where = {name: pair.server_of(name) for name in names}
    check(set(where.values()) == {"A", "B"}, f"Chromium's tabs landed on {where}")
    print(f"ok: headless Chromium's tabs through nginx reached the menu, one on each server ({where})")


def tabs_land_on_both_servers(pair, proxy, cluster, names):
    tabs = {name: open_at_menu(proxy.port, name) for name in names}
    where = {name: pair.server_of(name) for name in names}
    check(set(where.values()) == {"A", "B"}, f"the tabs landed on {where}")
    run = answering(tabs.values())
    run.join()
    wait_for_counts(cluster, {name: ASKINGS_PER_BATCH for name in names})
    print(f"ok: tabs through nginx landed on both servers ({where}) and each batch is in the database")
    return tabs, where


def restart_a_while_b_types(pair, proxy, cluster, tabs, where):
    on_a = [name for name in tabs if where[name] == "A"]
    on_b = [name for name in tabs if where[name] == "B"]
    run = answering([tabs[name] for name in on_b])
    check(pair.stop("A") == 0, "server A did not stop cleanly")
    for name in on_a:
        code, _ = tabs[name].wait_for_close(10)
        check(code == 1001, f"{name}'s tab on A was closed with {code}")
    pair.start("A")
    run.join()
    expected = {name: ASKINGS_PER_BATCH * (2 if name in on_b else 1) for name in tabs}
    wait_for_counts(cluster, expected)
    print(f"ok: server A restarted while {on_b} on B answered a batch each; the database holds {expected}")
    return expected


def the_class_is_whole_on_either_server(pair, proxy, token, expected):
    through = types.SimpleNamespace(port=proxy.port)
    for server in ("A", "B"):
        direct = types.SimpleNamespace(port=pair.servers[server].port)
        # Each server checks its own cookies: sign in at the one read.
        status, cookie, _, _ = sign_in(direct, token)
        check(" 200 " in status and cookie, f"signing in at {server}: {status}")
        status, _, body = teacher_request(direct, "GET", "/teacher", cookie=cookie)
        page = body.decode()
        for name, askings in expected.items():
            check(f'<tr><td>{name}</td><td class="n">{askings}</td>' in page, f"{server}'s class table lacks {name} "
                  f"with {askings}: {page}")
        check("dropped while it was away: 0" in page, f"{server}'s page does not show the drop count: {page}")
        status, _, body = teacher_request(direct, "GET", "/teacher/progress.csv", cookie=cookie)
        rows = [line for line in body.decode().split("\r\n")[1:] if line]
        check(len(rows) == sum(expected.values()), f"{server}'s CSV has {len(rows)} rows")
    # Through nginx, too: the proxy keeps Host, so the servers' check passes, and
    # sends one teacher to one server, which knows the cookie it gave.
    status, cookie, _, _ = sign_in(through, token)
    check(" 200 " in status and cookie, f"signing in through nginx: {status}")
    for _ in range(4):
        status, _, body = teacher_request(through, "GET", "/teacher", cookie=cookie)
        check(" 200 " in status and all(f"<td>{name}</td>" in body.decode() for name in expected),
              f"the class table through nginx: {status}")
    print("ok: the class table and the CSV are whole on both servers, and through nginx")


def the_database_goes_away_while_students_answer(pair, proxy, cluster, tabs, expected, token):
    # New tabs, so that every answer of the batch is written while the database is down.
    names = ["Eve", "Fay"]
    fresh = {name: open_at_menu(proxy.port, name) for name in names}
    cluster.stop("fast")
    started = time.monotonic()
    run = answering(fresh.values())
    run.join()
    answered_in = time.monotonic() - started
    # Every key was echoed, and the batches ended, with the database still down.
    check(not cluster.running, "the database came back before the batch ended")
    lines = "\n".join(pair.all_lines())
    check("the class's store cannot be written" in lines, "no server said the store was away")
    time.sleep(2)
    cluster.start()
    for name in names:
        expected[name] = ASKINGS_PER_BATCH
    wait_for_counts(cluster, expected)
    for server in pair.servers.values():
        if any("cannot be written" in line for line in server.lines):
            server.wait_for_log("the class's store is back", timeout=30)
    # Each server's teacher's page reads through a connection the restart cut: it connects again.
    for server in pair.servers.values():
        direct = types.SimpleNamespace(port=server.port)
        _, cookie, _, _ = sign_in(direct, token)
        status, _, body = teacher_request(direct, "GET", "/teacher", cookie=cookie)
        check(" 200 " in status and '<tr><td>Eve</td><td class="n">24</td>' in body.decode(),
              f"the class table after the database came back: {status} {body[:300]!r}")
    print(f"ok: with the database stopped, two tabs answered a batch each in {answered_in:.1f} s; every asking "
          "was written once it was back, and the teacher's pages read it")
    for tab in list(tabs.values()) + list(fresh.values()):
        tab.close()


def a_server_leaves_the_pool_without_cutting_its_tab(pair, proxy):
    tab = open_at_menu(proxy.port, "Gus")
    name = pair.server_of("Gus")
    other = "A" if name == "B" else "B"
    leaving = pair.servers[name]
    leaving.process.send_signal(signal.SIGQUIT)
    leaving.wait_for_log("taken out of the pool on SIGQUIT")
    # Its tab keeps its tutor.
    tab.type_line("4")
    tab.wait_for(lambda t: "P1, verb stem" in t.row(3), "the quiz on the leaving server")
    # A new tab goes to the other server.
    newcomer = open_at_menu(proxy.port, "Hal")
    check(pair.server_of("Hal") == other, f"a new tab went to {pair.server_of('Hal')} after {name} left the pool")
    check(leaving.process.poll() is None, "the leaving server did not wait for its tab")
    tab.close()
    check(leaving.process.wait(15) == 0, "the leaving server did not leave once its tab had gone")
    newcomer.close()
    print(f"ok: server {name}, out of the pool on SIGQUIT, kept its tab, sent a new one to {other}, and left")


def on_a_cluster(prefix, make_pair, ready, scenario):
    """Runs scenario(pair, proxy, cluster, token) on two servers sharing a throw-away
    database behind nginx, each waited for until its log shows ready(name, cluster);
    then checks that no secret reached the servers' output. Everything started is
    stopped whatever happens. Returns the exit code."""
    arguments = server_arguments()
    reason = pg_cluster.absent_reason() or (None if find_nginx() else "nginx is not installed (Debian: nginx)")
    if reason:
        return pg_cluster.missing_exit_code(reason)
    scratch = tempfile.mkdtemp(prefix=prefix)
    cluster = pair = proxy = None
    try:
        lists_with_one_quiz_verb(arguments.run_dir, scratch, "stop")
        token = "district-" + os.urandom(12).hex()
        token_file = os.path.join(scratch, "token")
        with open(token_file, "w") as out:
            out.write(token + "\n")
        cluster = pg_cluster.Cluster()
        proxy_port = free_port()
        pair = make_pair(arguments.server, scratch, cluster.uri(), token_file, proxy_port)
        proxy = Nginx(list(pair.ports.values()), port=proxy_port)
        for name, server in pair.servers.items():
            server.wait_for_log(ready(name, cluster))
        scenario(pair, proxy, cluster, token)
        pair.stop_all()
        leaked = [line for line in pair.all_lines() if cluster.password in line or token in line]
        check(not leaked, f"{len(leaked)} lines of the servers' output hold a secret")
        print("ok: neither the database's password nor the teacher's token is in the servers' output")
    except (AssertionError, TimeoutError, Closed, OSError, RuntimeError):
        traceback.print_exc()
        if proxy:
            print("nginx's errors:\n" + proxy.errors())
        if pair:
            print("the servers' output:\n" + "\n".join(line for line in pair.all_lines()
                                                       if cluster.password not in line))
        return 1
    finally:
        if pair:
            pair.stop_all()
        if proxy:
            proxy.stop()
        if cluster:
            cluster.remove()
    return 0


def the_cluster(pair, proxy, cluster, token):
    chromium_tabs_through_nginx(pair, proxy)
    tabs, where = tabs_land_on_both_servers(pair, proxy, cluster, ["Ana", "Ben", "Cy", "Dee"])
    expected = restart_a_while_b_types(pair, proxy, cluster, tabs, where)
    the_class_is_whole_on_either_server(pair, proxy, token, expected)
    the_database_goes_away_while_students_answer(pair, proxy, cluster, tabs, expected, token)
    a_server_leaves_the_pool_without_cutting_its_tab(pair, proxy)


def main():
    def ready(name, cluster):
        return re.escape(f"the class's store: {cluster.masked()}")
    return on_a_cluster("zentrivo-cluster-", Pair, ready, the_cluster)

if __name__ == "__main__":
    sys.exit(main())
