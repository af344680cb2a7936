#!/usr/bin/env python3
"""The live view across two zentrivo-web servers on one PostgreSQL database,
behind nginx: the cluster, the proxy and the servers all started here on
private loopback ports, and stopped whatever happens.

A teacher signed in on server A sees, over A's live WebSocket, the screens
of the students on server B, each labelled with B's name, and sees them
change as they type; a session that ends on B leaves A's view. A teacher
through nginx sees the students of both servers, each with its own
server's name. A notice that is not one of ours, sent on the channel by
anyone who can reach the database, changes nothing and stops nothing. The
database is stopped and started again: the view follows B's students again.
A teacher's tab in headless Chromium, signed in on A and then through
nginx, shows the tile of a student on B as she sees her screen, follows
her typing, and reads her askings, as the database holds them, in the
class table. When B stops, its sessions leave A's view at once.

Usage: web_cluster_live_test.py --server PATH --run-dir DIR
Exit 0 when every check passes, 77 (skipped) where PostgreSQL or nginx is
not installed and CI is not true, 1 otherwise.
"""

import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from web_classroom_test import answer_a_pform_batch_with_one_miss, check, open_at_menu  # noqa: E402
from web_cluster_test import Pair, counts, on_a_cluster  # noqa: E402
from web_live_test import LiveTab, sign_in  # noqa: E402

CHANNEL = "zentrivo_live"


def room(name):
    return f"room-{name}.school.example:80"


class NamedPair(Pair):
    """Servers A and B, each with its name for the live view."""

    def start(self, name):
        shared = self.arguments
        self.arguments = shared + ["--server-name", room(name)]
        try:
            super().start(name)
        finally:
            self.arguments = shared


def a_teacher_on_a_sees_b(pair, token, tabs):
    direct = type("Direct", (), {"port": pair.servers["A"].port})
    cookie = sign_in(direct, token)
    live = LiveTab(pair.servers["A"].port, cookie)
    check(live.upgraded, f"A's live view was refused: {live.status}")
    live.wait_for(lambda t: all(t.by_name(n) for n in tabs), f"every student on A's view: {sorted(tabs)}", timeout=20)
    for name, (server, _) in tabs.items():
        got = live.by_name(name)["server"]
        check(got == room(server), f"{name} on {server} is labelled {got!r} on A's view")
    print(f"ok: the teacher on A sees {sorted(tabs)}, each labelled with its server "
          f"({ {n: live.by_name(n)['server'] for n in tabs} })")

    # Ben, on B, types: A's copy of his screen follows, keys and all.
    ben = tabs["Ben"][1]
    ben.type_line("4")
    ben.wait_for(lambda t: "P1, verb stem" in t.row(3), "Ben's quiz")
    live.wait_for_student("Ben", lambda e: "P1, verb stem" in live.screen_text("Ben")[2], "Ben's quiz on A's view")
    typed = "qzx"
    check(not any(typed in row for row in ben.rows()), f"{typed!r} is on Ben's screen before he types it")
    for key in typed:
        ben.send_text("t" + key)
    ben.wait_for(lambda t: any(typed in row for row in t.rows()), "Ben's typing echoed")
    started = time.monotonic()
    live.wait_for_student("Ben", lambda e: any(typed in row for row in live.screen_text("Ben")), "Ben's typing on A")
    seen_in = time.monotonic() - started
    check(live.screen_text("Ben") == ben.rows(), "A's copy of Ben's screen is not Ben's screen:\n" +
          "\n".join(live.screen_text("Ben")) + "\n---\n" + "\n".join(ben.rows()))
    item = live.by_name("Ben")["item"]
    check(item.startswith("item 4"), f"Ben's item on A's view is {item!r}")
    print(f"ok: Ben's typing on B reached A's view {seen_in:.2f} s after B echoed it, the screen cell for cell, in {item!r}")

    # Cy's session on B ends: it leaves A's view, and the others stay.
    tabs["Cy"][1].close()
    live.wait_for(lambda t: t.by_name("Cy") is None, "Cy leaving A's view", timeout=10)
    check(live.by_name("Ben") and live.by_name("Ana"), "the others left A's view with Cy")
    print("ok: a session that ended on B left A's view, and only it")
    return live


def foreign_notices_change_nothing(cluster, live):
    before = {entry["student"] for entry in live.sessions.values()}
    for payload in ["W room-B.school.example:80 1 1 !!!!", "E ' 1 1", "R", "D x 1 2 " + "A" * 40, "W B 9 1 AAAA"]:
        cluster.psql(f"SELECT pg_notify('{CHANNEL}', $n${payload}$n$)")
    # A fresh notice that is well formed but names no session changes nothing either.
    cluster.psql(f"SELECT pg_notify('{CHANNEL}', 'E room-Z.school.example:80 1 1')")
    time.sleep(1.5)
    try:
        while True:
            live.socket.settimeout(0.3)
            live.pump()
    except TimeoutError:  # read all there was
        pass
    after = {e["student"] for e in live.sessions.values()}
    check(after == before, f"notices not ours changed A's view: {sorted(before)} became {sorted(after)}")
    print("ok: notices on the channel that are not ours changed nothing on A's view")


def the_view_mends_once_the_database_is_back(pair, cluster, live, tabs):
    """While the database is away A's view keeps its own sessions; once it is back, the channel
    listens again and B's screens come whole, then change as Ben types."""
    cluster.stop("fast")
    time.sleep(2)
    cluster.start()
    for server in pair.servers.values():
        server.wait_for_log("the live view hears the other servers again", timeout=30)
    ben = tabs["Ben"][1]
    typed = "wv"
    for key in typed:
        ben.send_text("t" + key)
    ben.wait_for(lambda t: any(typed in row for row in t.rows()), "Ben's typing echoed")
    live.wait_for_student("Ben", lambda e: live.screen_text("Ben") == ben.rows(), "Ben's screen on A after the "
                          "database came back")
    check(live.by_name("Ana") is not None, "Ana, on A itself, left A's view while the database was away")
    print("ok: once the database was back, both servers listened again and A's view followed Ben's typing on B")


class TeacherTab:
    """The teacher's tab in headless Chromium (teacher_tab.mjs), one request at a time;
    the token goes in on stdin, never on a command line."""

    def __init__(self, driver, token):
        node, script, chromium = driver.split("|")
        self.token = token
        self.errors = tempfile.TemporaryFile(mode="w+")
        self.process = subprocess.Popen([node, script, "--chromium", chromium], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=self.errors, text=True)
        self.process.stdin.write(token + "\n")
        self.process.stdin.flush()
        self.first = self.process.stdout.readline().strip()

    def ask(self, **request):
        self.process.stdin.write(json.dumps(request) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        check(line, f"the teacher's tab stopped: {self.output()}")
        reply = json.loads(line)
        check(reply["ok"], f"the teacher's tab: {reply.get('error')}")
        return reply

    def output(self):
        self.errors.seek(0)
        return self.errors.read()

    def close(self):
        self.process.stdin.close()
        code = self.process.wait(60)
        said = self.output()
        check(self.token not in said, "the teacher's tab wrote the token to its output")
        check(code == 0, f"the teacher's tab ended with {code}: {said}")


def teacher_tab(token):
    """The teacher's tab when the build gives the browser driver and Chromium is there;
    None, saying why, otherwise (a failure under CI=true, where both must be)."""
    under_ci = os.environ.get("CI") == "true"
    driver = os.environ.get("ZENTRIVO_TEACHER_BROWSER", "")
    if not driver:
        check(not under_ci, "no browser driver in this build under CI=true")
        print("note: no browser driver in this build; the teacher above is a WebSocket client only")
        return None
    tab = TeacherTab(driver, token)
    if tab.first.startswith("skipped: "):
        code = tab.process.wait(60)
        check(code == 77, f"the teacher's tab, {tab.first}, ended with {code}")
        print(f"note: no teacher's tab in Chromium: {tab.first}")
        return None
    check(tab.first == '{"ready":true}',
          f"the teacher's tab did not start: {tab.first} {tab.output()}")
    return tab


def askings_of(teacher, name):
    rows = {row[0]: row for row in teacher.ask(table=True)["rows"]}
    return rows.get(name, [None, None])[1]


def a_teacher_tab_in_chromium(pair, proxy, cluster, token, tabs):
    """A real browser: the teacher's tab on A watches Dot, on B, and reads her askings in A's
    class table once she has answered; then once more through nginx."""
    teacher = teacher_tab(token)
    if teacher is None:
        return
    dot = open_at_menu(pair.servers["B"].port, "Dot")
    try:
        teacher.ask(signin=f"http://127.0.0.1:{pair.servers['A'].port}/")
        teacher.ask(tile="Dot", server=room("B"), rows=dot.rows())
        teacher.ask(tile="Ana", server=room("A"), rows=tabs["Ana"][1].rows())
        print("ok: the teacher's tab in Chromium on A shows Dot, on B, labelled with B's name, at her menu")

        check(askings_of(teacher, "Dot") is None, "A's class table lists Dot before she answered")
        answer_a_pform_batch_with_one_miss(dot)
        deadline = time.monotonic() + 30
        while counts(cluster).get("Dot") != 24:
            check(time.monotonic() < deadline, f"the database holds {counts(cluster)} of Dot's askings")
            time.sleep(0.2)
        stored = counts(cluster)["Dot"]
        shown = askings_of(teacher, "Dot")
        check(shown == str(stored), f"A's class table shows {shown} askings of Dot; the database holds {stored}")
        print(f"ok: once Dot had answered on B, A's class table in Chromium shows her {shown} askings, "
              "as the database holds them")

        teacher.ask(tile="Dot", server=room("B"), rows=dot.rows())
        dot.type_line("4")
        dot.wait_for(lambda t: "P1, verb stem" in t.row(3), "Dot's quiz")
        teacher.ask(tile="Dot", server=room("B"), rows=dot.rows())
        typed = "qzx"
        check(not any(typed in row for row in dot.rows()), f"{typed!r} is on Dot's screen before she types it")
        for key in typed:
            dot.send_text("t" + key)
        dot.wait_for(lambda t: any(typed in row for row in t.rows()), "Dot's typing echoed")
        teacher.ask(tile="Dot", server=room("B"), rows=dot.rows())
        print("ok: Dot's tile on A's tab followed her into the quiz and her typing, cell for cell")

        teacher.ask(signin=f"http://127.0.0.1:{proxy.port}/")
        teacher.ask(tile="Dot", server=room("B"), rows=dot.rows())
        teacher.ask(tile="Ana", server=room("A"), rows=tabs["Ana"][1].rows())
        shown = askings_of(teacher, "Dot")
        check(shown == str(stored), f"the class table through nginx shows {shown} askings of Dot")
        print("ok: through nginx the teacher's tab shows Dot on B and Ana on A, each labelled with its server, "
              f"and Dot's {shown} askings")
    finally:
        dot.close()
        teacher.close()


def through_nginx(proxy, token, tabs):
    through = type("Through", (), {"port": proxy.port})
    cookie = sign_in(through, token)
    live = LiveTab(proxy.port, cookie)
    check(live.upgraded, f"the live view through nginx was refused: {live.status}")
    names = [name for name in tabs if name != "Cy"]
    live.wait_for(lambda t: all(t.by_name(n) for n in names), f"{names} through nginx", timeout=20)
    labels = {name: live.by_name(name)["server"] for name in names}
    check(labels == {name: room(tabs[name][0]) for name in names}, f"through nginx the labels are {labels}")
    print(f"ok: through nginx a teacher sees every student on both servers, labelled {labels}")
    live.close()


def a_server_that_stops_leaves_the_view(pair, live, tabs):
    """B says its sessions have ended as it stops, well before the other servers would give up
    on its silence."""
    check(pair.stop("B") == 0, "server B did not stop cleanly")
    live.wait_for(lambda t: t.by_name("Ben") is None, "Ben leaving A's view as B stops", timeout=8)
    check(live.by_name("Ana") is not None, "Ana, on A, left A's view as B stopped")
    print("ok: as B stopped, its sessions left A's view; A's own stayed")


def the_live_view(pair, proxy, cluster, token):
    tabs = {"Ana": ("A", open_at_menu(pair.servers["A"].port, "Ana"))}
    for name in ("Ben", "Cy"):
        tabs[name] = ("B", open_at_menu(pair.servers["B"].port, name))
    live = a_teacher_on_a_sees_b(pair, token, tabs)
    foreign_notices_change_nothing(cluster, live)
    the_view_mends_once_the_database_is_back(pair, cluster, live, tabs)
    a_teacher_tab_in_chromium(pair, proxy, cluster, token, tabs)
    through_nginx(proxy, token, tabs)
    a_server_that_stops_leaves_the_view(pair, live, tabs)
    live.close()
    for name, (_, tab) in tabs.items():
        if name != "Cy":
            tab.close()


def main():
    def ready(name, cluster):
        return f'this server is "{room(name)}"'
    return on_a_cluster("zentrivo-cluster-live-", NamedPair, ready, the_live_view)

if __name__ == "__main__":
    sys.exit(main())
