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
When B stops, its sessions leave A's view at once.

Usage: web_cluster_live_test.py --server PATH --run-dir DIR
Exit 0 when every check passes, 77 (skipped) where PostgreSQL or nginx is
not installed and CI is not true, 1 otherwise.
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from web_classroom_test import check, open_at_menu  # noqa: E402
from web_cluster_test import Pair, on_a_cluster  # noqa: E402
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
