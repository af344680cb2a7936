#!/usr/bin/env python3
"""zentrivo-web against bad requests, bad pages and failing session processes.

Each check gives its clear answer, and a tab opened at the start keeps
working through all of them: the server goes on serving the other sessions.
Everything runs on 127.0.0.1 only.

Usage: web_bad_input_test.py --server PATH --run-dir DIR [--sanitized]
Exit status 0 when every check passes, 1 otherwise.
"""

import argparse
import contextlib
import os
import re
import resource
import signal
import socket
import struct
import sys
import threading
import time
import traceback

from web_harness import MENU_TITLE, PROCESS_GONE, Closed, Server, Tab, get, http_request, process_exists


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def open_at_menu(port, **tab_options):
    tab = Tab(port, **tab_options)
    check(tab.upgraded, f"the upgrade was refused: {tab.status}")
    tab.wait_for_text("Press Return")
    tab.type_line("")
    tab.wait_for_text(MENU_TITLE)
    return tab


def still_serving(tab, text):
    """The tab's tutor still echoes what is typed at the menu's prompt, and erases it."""
    prompt = 54  # the column after "or X to exit  "
    for character in text:
        tab.send_text("t" + character)
    tab.wait_for(lambda t: t.row(23)[prompt - 1 : prompt - 1 + len(text)] == text, f"the echo of {text!r}")
    for _ in text:
        tab.send_text("kBackspace")
    tab.wait_for(lambda t: t.cursor == (prompt, 23) and t.row(23)[prompt - 1] == " ", "the echo erased")


def other_paths_are_not_found(server, witness):
    for path in ["/index.html", "/sverbs.dat", "/../sverbs.dat", "/%2e%2e/sverbs.dat", "//etc/passwd",
                 "/session/", "/favicon.ico"]:
        status, _, _ = get(server.port, path)
        check(" 404 " in status, f"{path} answered {status}")
    status, headers, body = get(server.port, "/")
    check(" 200 " in status and b"<!DOCTYPE html>" in body, f"/ answered {status}")
    check("default-src 'none'" in headers.get("content-security-policy", ""), "the page has no security policy")
    status, _, _ = get(server.port, "/session")
    check(" 400 " in status, f"/session without an upgrade answered {status}")
    status, headers, _ = http_request(
        server.port, f"POST / HTTP/1.1\r\nHost: 127.0.0.1:{server.port}\r\nContent-Length: 0\r\n\r\n".encode())
    check(" 405 " in status and headers.get("allow") == "GET, HEAD", f"POST / answered {status}")
    status, _, _ = http_request(server.port, b"NONSENSE\r\n\r\n")
    check(" 400 " in status, f"a broken request answered {status}")
    huge = f"GET / HTTP/1.1\r\nHost: 127.0.0.1:{server.port}\r\nX-Filler: {'a' * 20000}\r\n\r\n".encode()
    status, _, _ = http_request(server.port, huge)
    check(" 400 " in status, f"a 20 kB request head answered {status}")
    still_serving(witness, "p")
    print("ok: every other path is 404, other methods 405, broken requests 400")


def foreign_origins_are_refused(server, witness):
    for origin in ["http://evil.example", f"http://127.0.0.1:{server.port + 1}", "null", ""]:
        tab = Tab(server.port, origin=origin)
        check(" 403 " in tab.status, f"an upgrade from origin {origin!r} answered {tab.status}")
        tab.close()
    check(not any(" started for " in line and "session 2 " in line for line in server.lines),
          "a refused upgrade started a session")
    still_serving(witness, "o")
    print("ok: an upgrade from a foreign origin, or from none, is refused with 403")


def foreign_hosts_are_misdirected(server, witness):
    """A page of another site whose name was rebound to this machine gets nothing."""
    port = server.port
    evil = f"evil.example:{port}"
    status, _, body = http_request(port, f"GET / HTTP/1.1\r\nHost: {evil}\r\n\r\n".encode())
    check(" 421 " in status and b"<!DOCTYPE" not in body, f"a foreign Host answered {status}")
    tab = Tab(port, host=evil, origin=f"http://{evil}")
    check(" 421 " in tab.status, f"an upgrade with a foreign Host and its own Origin answered {tab.status}")
    tab.close()
    for what, head in [
        ("two Host fields", f"Host: 127.0.0.1:{port}\r\nHost: 127.0.0.1:{port}\r\n"),
        ("our Host, then a foreign one", f"Host: 127.0.0.1:{port}\r\nHost: {evil}\r\n"),
        ("no Host", ""),
        ("an empty Host", "Host:\r\n"),
    ]:
        status, _, body = http_request(port, f"GET / HTTP/1.1\r\n{head}\r\n".encode())
        check(" 400 " in status and b"<!DOCTYPE" not in body, f"{what} answered {status}")
    status, _, _ = http_request(port, f"GET / HTTP/1.1\r\nHost: localhost:{port}\r\nConnection: close\r\n\r\n".encode())
    check(" 200 " in status, f"localhost answered {status}")
    check(not any(" started for " in line and "session 2 " in line for line in server.lines),
          "a misdirected upgrade started a session")
    still_serving(witness, "h")
    print("ok: a foreign Host gets 421 even with its own Origin, and no Host or two get 400")


def bad_messages_close_their_session(server, witness):
    cases = [
        ("an oversized frame", lambda tab: tab.send_text("t" + "x" * 300), 1009, "A message from the page was too long."),
        ("a huge frame", lambda tab: tab.send_text("t" + "x" * 200_000), 1009, "A message from the page was too long."),
        ("a malformed message", lambda tab: tab.send_text("zzz"), 1007, "A message from the page was malformed."),
        ("an unknown key", lambda tab: tab.send_text("kF13"), 1007, "A message from the page was malformed."),
        ("bad UTF-8", lambda tab: tab.send_text(b"t\xff\xfe"), 1007, "A message from the page was not valid UTF-8."),
        ("an unmasked frame", lambda tab: tab.socket.sendall(b"\x81\x02tx"), 1002,
         "The page broke the WebSocket protocol."),
        ("a control character", lambda tab: tab.send_text("t\x1b[2J"), 1007, "A message from the page was malformed."),
        ("a binary frame", lambda tab: tab.send_frame(0x2, b"tx"), 1003,
         "The page sent a message the tutor does not take."),
    ]
    for what, send, code, reason in cases:
        before = len(server.lines)
        tab = open_at_menu(server.port)
        send(tab)
        got_code, got_reason = tab.wait_for_close()
        check(got_code == code and got_reason == reason,
              f"{what} closed with {got_code} {got_reason!r}, expected {code} {reason!r}")
        tab.close()
        server.wait_for_log(r"session \d+ ended after", after=before)
    still_serving(witness, "s")
    print("ok: an oversized, malformed, binary or unmasked message, or bad UTF-8, closes its own session "
          "with a clear reason")


def a_silent_client_is_dropped(server, witness):
    silent = socket.create_connection(("127.0.0.1", server.port), timeout=30)
    started = time.monotonic()
    still_serving(witness, "t")  # served while the silent one waits
    silent.settimeout(30)
    check(silent.recv(1) == b"", "the silent connection got an answer")
    waited = time.monotonic() - started
    check(waited < 20, f"the silent connection was kept {waited:.1f} s")
    silent.close()
    print(f"ok: a client that connects and sends nothing is dropped after {waited:.1f} s, others served meanwhile")


def a_killed_session_process_ends_only_its_session(server, witness, session):
    tab = open_at_menu(server.port)
    pid = server.session_pid(session)
    os.kill(pid, signal.SIGKILL)
    code, reason = tab.wait_for_close()
    check((code, reason) == (1011, "The tutor stopped unexpectedly."), f"the page was told {code} {reason!r}")
    tab.close()
    server.wait_for_log(rf"session {session} ended after \d+ s: the tutor stopped unexpectedly "
                        r"\(its process was ended by signal 9\)")
    still_serving(witness, "o")
    print("ok: a session process killed under the server ends its session alone, and the page is told")


def a_lingering_session_process_is_killed(server, witness, session):
    tab = open_at_menu(server.port)
    pid = server.session_pid(session)
    os.kill(pid, signal.SIGSTOP)  # it can no longer leave by itself
    tab.close()
    closed = time.monotonic()
    server.wait_for_log(rf"session {session} ended after \d+ s: the page.* "
                        r"\(its process did not leave in time and was killed\)")
    waited = time.monotonic() - closed
    check(not process_exists(pid), f"process {pid} is still there")
    check(2 <= waited < 10, f"the lingering process was killed after {waited:.1f} s")
    still_serving(witness, "p")
    print(f"ok: a session process that lingers after its page has gone is killed after {waited:.1f} s")


def a_closing_page_ends_normally(server, witness):
    """A page's close is logged as the normal end it is, however the socket went after it."""
    for leaves_screens_unread in (True, False):
        before = len(server.lines)
        tab = Tab(server.port)
        tab.wait_for_text("Press Return")
        if leaves_screens_unread:
            tab.type_line("")  # the menu comes while the page closes: its socket is reset
        tab.send_frame(0x8, struct.pack("!H", 1001))
        tab.close()
        line = server.wait_for_log(r"session \d+ ended after", after=before)
        check(line.endswith(": the page closed"), f"a page's close was logged as {line!r}")
    still_serving(witness, "c")
    print("ok: a page that closes is logged as closed, not as a failed connection")


def stop_reading(tab, flood):
    """The tab reads nothing from now on; with flood, it first sends the keys of
    many trips through item 1 and back, more screens than the server may queue."""
    if not flood:
        return
    try:
        for _ in range(3000):
            for message in ("t1", "kEnter", "tstop", "kEnter", "kEnter", "kEnter"):
                tab.send_text(message)
    except OSError:
        pass  # the server has given up on the tab already


def sigterm_ends_stuck_tabs(server, witness, first_session):
    """SIGTERM ends the server within seconds although tabs read nothing."""
    stuck = [open_at_menu(server.port, receive_buffer=4096) for _ in range(3)]
    pids = [server.session_pid(session) for session in (1, first_session, first_session + 1, first_session + 2)]
    for index, tab in enumerate(stuck):
        stop_reading(tab, flood=index == 0)
    sent = time.monotonic()
    server.process.send_signal(signal.SIGTERM)
    code, reason = witness.wait_for_close()
    check((code, reason) == (1001, "The server is shutting down."), f"SIGTERM told the page {code} {reason!r}")
    status = server.stop()
    took = time.monotonic() - sent
    check(status == 0, f"the server ended with {status} on SIGTERM")
    check(took < 5, f"the server took {took:.1f} s to exit after SIGTERM with {len(stuck)} tabs that do not read")
    check(not any(process_exists(pid) for pid in pids), f"a session process outlived the server: {pids}")
    for tab in stuck:
        tab.close()
    print(f"ok: SIGTERM closes every session with a reason, and the server exits 0 {took:.1f} s later "
          f"with {len(stuck)} tabs that read nothing")


def run_main_server(binary, lists):
    server = Server(binary, lists)
    try:
        witness = open_at_menu(server.port)  # session 1
        other_paths_are_not_found(server, witness)
        foreign_origins_are_refused(server, witness)
        foreign_hosts_are_misdirected(server, witness)
        bad_messages_close_their_session(server, witness)  # sessions 2-9
        a_silent_client_is_dropped(server, witness)
        a_killed_session_process_ends_only_its_session(server, witness, 10)
        a_lingering_session_process_is_killed(server, witness, 11)

        a_closing_page_ends_normally(server, witness)  # sessions 12, 13
        sigterm_ends_stuck_tabs(server, witness, 14)
    finally:
        server.stop()


def run_small_server(binary, lists):
    server = Server(binary, lists, "--max-sessions", "2", "--idle-minutes", "0.05")
    try:
        first = Tab(server.port)
        second = Tab(server.port)
        first.wait_for_text("Press Return")
        second.wait_for_text("Press Return")
        status, _, body = get(server.port, "/")
        check(" 503 " in status and b"All seats taken" in body, f"a new tab at the limit got {status}")
        third = Tab(server.port)
        code, reason = third.wait_for_close()
        check(code == 1013 and reason.startswith("All seats are taken."), f"the third session got {code} {reason!r}")
        third.close()
        print("ok: at the session limit a new tab gets the all-seats-taken page, and its session is refused")

        # Idle for three seconds (0.05 minutes): both end, and the seats free.
        for tab in (first, second):
            code, reason = tab.wait_for_close(timeout=20)
            check((code, reason) == (1000, "The session ended after 0.05 minutes without a key."),
                  f"an idle session was told {code} {reason!r}")
            tab.close()
        server.wait_for_log(r"session 2 ended after")
        status, _, _ = get(server.port, "/")
        check(" 200 " in status, f"a freed seat answered {status}")
        print("ok: an idle session is ended after the idle time, and its seat is free again")
    finally:
        server.stop()


def idle_connections(port, count, addresses=1):
    """count connections that send nothing, from 127.0.0.1 up to 127.0.0.<addresses>, in turn."""
    connections = []
    for index in range(count):
        source = f"127.0.0.{1 + index % addresses}"
        connections.append(socket.create_connection(("127.0.0.1", port), timeout=10, source_address=(source, 0)))
    return connections


def half_open_past_the_address_bound(server, bound=64, past=16):
    """The oldest connections of an address that has too many are closed;
    the newest stay, and a new client from it is served. (Idle ones would
    be dropped after 5 s anyway: all is seen well before.)"""
    connections = idle_connections(server.port, bound + past)
    for connection in connections[:past]:
        connection.settimeout(3)
        check(connection.recv(1) == b"", "one of the oldest connections was answered")
    for connection in connections[past:]:
        connection.setblocking(False)
        try:
            check(connection.recv(1) != b"", "one of the newest connections was closed")
        except BlockingIOError:
            pass
    status, _, _ = get(server.port, "/")
    check(" 200 " in status, f"a new client from the same address got {status}")
    for connection in connections:
        connection.close()
    print(f"ok: {bound + past} idle connections from one address: the oldest {past} are closed, "
          "and a new client is served")


def run_descriptor_limit(binary, lists, sanitized):
    """The server under a descriptor limit of 1,024, with 1,100 idle
    connections: it stays idle, and serves a real client once they go."""
    connections_count, limit = 1100, 1024
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    need = connections_count + 1000
    if hard != resource.RLIM_INFINITY and hard < need:
        print(f"skipped: the descriptor-limit run needs {need} descriptors here, the hard limit is {hard}")
        return
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, need), hard))
    for what, used_elsewhere in [("the bound on waiting connections", 0), ("descriptors used up elsewhere", 600)]:
        if used_elsewhere and sanitized:
            # UndefinedBehaviorSanitizer opens a pipe to check a virtual call
            # the first time it sees one, and ends a process that has none left.
            print(f"skipped under the sanitizers: {what}")
            continue
        taken = [os.open("/dev/null", os.O_RDONLY) for _ in range(used_elsewhere)]
        server = Server(binary, lists, descriptor_limit=limit, pass_fds=taken)
        for fd in taken:
            os.close(fd)
        try:
            connections = idle_connections(server.port, connections_count, addresses=11)
            time.sleep(0.5)
            before = server.cpu_seconds()
            time.sleep(3)
            used = server.cpu_seconds() - before
            check(used < 0.5, f"with {what}, the server used {used:.2f} s of CPU in 3 s")
            ran_out = any("cannot accept a connection" in line for line in server.lines)
            check(ran_out == (used_elsewhere > 0), f"with {what}, running out of descriptors was {ran_out}")
            for connection in connections:
                connection.close()
            freed = time.monotonic()
            while True:
                try:
                    status, _, _ = get(server.port, "/")
                    if " 200 " in status:
                        break
                except OSError:
                    pass
                check(time.monotonic() - freed < 10, "no real client was served after the connections went")
                time.sleep(0.05)
            served = time.monotonic() - freed
            check(served < 3, f"with {what}, a real client waited {served:.2f} s")
            print(f"ok: with {what}, {connections_count} idle connections under a limit of {limit} descriptors "
                  f"cost {used:.2f} s of CPU in 3 s, and a real client was served {served:.2f} s after they went")
        finally:
            server.stop()


def run_one_seat_server(binary, lists):
    """Tabs that stop reading give their seat back within the close's grace."""
    lab = "lab-pc.school.example"
    server = Server(binary, lists, "--max-sessions", "1", "--allowed-host", lab)
    try:
        status, _, body = http_request(
            server.port, f"GET / HTTP/1.1\r\nHost: {lab}:{server.port}\r\nConnection: close\r\n\r\n".encode())
        check(" 200 " in status and b"<!DOCTYPE html>" in body, f"the lab's name answered {status}")
        tab = Tab(server.port, host=f"{lab}:{server.port}")
        check(tab.upgraded, f"an upgrade by the lab's name answered {tab.status}")
        tab.wait_for_text("Press Return")
        tab.close()
        server.wait_for_log(r"session 1 ended after")
        print("ok: --allowed-host serves the page and its sessions by a lab's name")
        half_open_past_the_address_bound(server)

        cases = [
            ("whose tutor has ended", False, lambda tab: tab.type_line("x"), "the tutor has ended"),
            ("flooded with screens", True, lambda tab: None, "the page did not keep up with the tutor's screens"),
        ]
        for session, (what, flood, then, reason) in enumerate(cases, start=2):
            tab = open_at_menu(server.port, receive_buffer=4096)
            stop_reading(tab, flood)
            then(tab)
            since = time.monotonic()
            line = server.wait_for_log(rf"session {session} ended after", timeout=20)
            waited = time.monotonic() - since
            check(reason in line, f"a tab {what} ended as {line!r}")
            status, _, _ = get(server.port, "/")
            check(" 200 " in status, f"the seat of a tab {what} is still taken: / answered {status}")
            check(waited < 5, f"a tab {what} kept its seat {waited:.1f} s")
            tab.close()
            print(f"ok: a tab {what} that reads nothing gives its seat back {waited:.1f} s later")
    finally:
        server.stop()


def proc_status(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            name, _, value = line.partition(":")
            if name == field:
                return value.strip()
    raise KeyError(field)


def parent_of(pid):
    with open(f"/proc/{pid}/stat") as stat:
        return int(stat.read().rsplit(")", 1)[1].split()[1])


# Signals 32 and 33, which the C library keeps for itself and which
# posix_spawn leaves ignored in the programs it starts.
LIBC_SIGNALS = (1 << 31) | (1 << 32)


def command_of(pid):
    with open(f"/proc/{pid}/comm") as comm:
        return comm.read().strip()


def children_of(pid):
    with open(f"/proc/{pid}/task/{pid}/children") as children:
        return {int(child) for child in children.read().split()}


def settled(probe, timeout=10.0):
    """What probe returns once its checks hold. A process it looks at may be
    between two steps of setting itself up (a session just forked for the pool
    bears the zygote's name, then the session's, before it has closed what it
    got from the zygote); a fault stays, and fails at the deadline."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            return probe()
        except AssertionError:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.02)


def the_zygote(server, pids):
    """The server's one zygote and its children, sessions pids among them."""
    def look():
        children = children_of(server.process.pid)
        zygotes = []
        for child in children:
            try:
                if command_of(child) == "zentrivo-zygote":
                    zygotes.append(child)
            except PROCESS_GONE:
                pass
        check(len(zygotes) == 1 and set(pids) <= children,
              f"the server's children are {children}, of which {zygotes} are named as the zygote, sessions {pids}")
        return zygotes[0], children
    return settled(look)


def expect_clean_sessions(server, sessions):
    """Each session's process has default signals, no descriptor but its own,
    a process group of its own and the server as its parent, and its tab works."""
    tabs = [open_at_menu(server.port) for _ in sessions]
    pids = [server.session_pid(session) for session in sessions]
    sockets = set()
    for pid in pids:
        ignored = int(proc_status(pid, "SigIgn"), 16) & ~LIBC_SIGNALS
        check(ignored == 0, f"session {pid} ignores signals {ignored:#x}")
        check(proc_status(pid, "SigBlk") == "0" * 16, f"session {pid} blocks {proc_status(pid, 'SigBlk')}")
        fds = sorted(os.listdir(f"/proc/{pid}/fd"), key=int)
        check(fds == ["0", "1", "2", "3"], f"session {pid} has descriptors {fds}")
        for fd in ("0", "1"):
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
            check(target == os.devnull, f"session {pid} has {target} as descriptor {fd}")
        sockets.add(os.readlink(f"/proc/{pid}/fd/3"))
        check(os.getpgid(pid) == pid, f"session {pid} is in process group {os.getpgid(pid)}")
        check(parent_of(pid) == server.process.pid, f"session {pid} is a child of {parent_of(pid)}")
    check(len(sockets) == len(pids) and all(s.startswith("socket:") for s in sockets), f"the sessions hold {sockets}")
    for tab, text in zip(tabs, ("ab", "cd")):
        still_serving(tab, text)
    return tabs, pids


def run_server_started_unclean(binary, lists):
    """A server started with signals ignored and blocked and a stray
    descriptor open gives none of them to its sessions, whether they are
    forked by its zygote or, once that has gone, started afresh."""
    stray = os.open(os.devnull, os.O_RDONLY)

    def unclean():
        for number in (signal.SIGHUP, signal.SIGQUIT, signal.SIGUSR1, signal.SIGTSTP):
            signal.signal(number, signal.SIG_IGN)
        signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGUSR2, signal.SIGALRM, signal.SIGWINCH})

    server = Server(binary, lists, pass_fds=(stray,), preexec_fn=unclean)
    os.close(stray)
    try:
        forked, pids = expect_clean_sessions(server, (1, 2))
        zygote, children = the_zygote(server, pids)
        check(os.getpgid(zygote) == zygote, f"the zygote is in process group {os.getpgid(zygote)}")
        check(all(command_of(pid) == command_of(server.process.pid) for pid in pids), "a session is named otherwise")
        print("ok: sessions forked by the zygote get default signals, only their own descriptors and a process group"
              " of their own, from a server started with signals ignored and blocked and a stray descriptor open")

        # One killed session ends only its own tab.
        os.kill(pids[0], signal.SIGKILL)
        code, reason = forked[0].wait_for_close()
        check((code, reason) == (1011, "The tutor stopped unexpectedly."), f"the page was told {code} {reason!r}")
        still_serving(forked[1], "ef")
        print("ok: a forked session killed ends its own tab alone")

        os.kill(zygote, signal.SIGKILL)
        started, _ = expect_clean_sessions(server, (3, 4))
        check(zygote not in children_of(server.process.pid), "the killed zygote was left unreaped")
        still_serving(forked[1], "gh")
        print("ok: once the zygote is gone, sessions start afresh just as clean, and the others go on")
        for tab in forked + started:
            tab.close()
    finally:
        server.stop()


def process_state(pid):
    """The state letter of /proc/PID/stat, None once the process is gone."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]
    except PROCESS_GONE:
        return None


def waiting_sessions(server, count, timeout=20.0):
    """The sessions the zygote keeps ready, once there are count of them:
    the server's live children that are neither the zygote nor serving a tab."""
    serving = {int(pid) for pid in re.findall(r"\(process (\d+),", "\n".join(server.lines))}
    deadline = time.monotonic() + timeout
    while True:
        ready = set()
        for child in children_of(server.process.pid) - serving:
            try:
                if process_state(child) not in ("Z", None) and command_of(child) == command_of(server.process.pid):
                    ready.add(child)
            except PROCESS_GONE:
                pass
        if len(ready) >= count or time.monotonic() > deadline:
            check(len(ready) == count, f"{len(ready)} sessions wait for a tab, not {count}")
            return ready
        time.sleep(0.02)


@contextlib.contextmanager
def ready_sessions_stopped(server, count):
    """The zygote's count ready sessions, stopped for the block: a tab's start waits on them."""
    ready = waiting_sessions(server, count)
    for pid in ready:
        os.kill(pid, signal.SIGSTOP)
    try:
        yield ready
    finally:
        for pid in ready:
            try:
                os.kill(pid, signal.SIGCONT)
            except ProcessLookupError:
                pass


def run_pool_of_a_seat_each(binary, lists):
    """The zygote keeps a session ready for every seat, each as clean as a
    session serving a tab; a class arriving at once takes them, one that died
    while it waited is passed over, and the pool fills again afterwards."""
    server = Server(binary, lists, "--max-sessions", "3")
    try:
        ready = waiting_sessions(server, 3)

        def clean(pid):
            check(int(proc_status(pid, "SigIgn"), 16) & ~LIBC_SIGNALS == 0, f"waiting session {pid} ignores signals")
            check(proc_status(pid, "SigBlk") == "0" * 16, f"waiting session {pid} blocks signals")
            check(os.getpgid(pid) == pid, f"waiting session {pid} is in process group {os.getpgid(pid)}")
            fds = sorted(os.listdir(f"/proc/{pid}/fd"), key=int)
            held = [os.readlink(f"/proc/{pid}/fd/{fd}") for fd in fds]
            check(fds[:3] == ["0", "1", "2"] and len(fds) == 4 and held[3].startswith("socket:"),
                  f"waiting session {pid} holds {list(zip(fds, held))}")

        for pid in ready:
            settled(lambda: clean(pid))
        print("ok: a session waits ready for each seat, with default signals, a process group of its own and one socket")

        dead = min(ready)
        os.kill(dead, signal.SIGKILL)
        # Dead, not dying: a tab handed over in the moment it dies is lost with it.
        deadline = time.monotonic() + 10
        while process_state(dead) not in ("Z", None) and time.monotonic() < deadline:
            time.sleep(0.01)
        tabs, pids = expect_clean_sessions(server, (1, 2, 3))
        still_serving(tabs[2], "ef")
        check(ready - {dead} <= set(pids) and dead not in pids, f"the tabs went to {pids}, the ready ones were {ready}")
        print("ok: a class arriving at once takes the waiting sessions, passing over one that died as it waited")

        for tab in tabs:
            tab.close()
        refilled = waiting_sessions(server, 3)
        check(not refilled & (ready | set(pids)), f"the pool was refilled with {refilled}")
        print("ok: once the class is in, the pool fills again with fresh sessions")
    finally:
        server.stop()


def wait_until_gone(pid, timeout=10.0):
    """True once pid is neither running nor a zombie."""
    deadline = time.monotonic() + timeout
    while process_state(pid) is not None and time.monotonic() < deadline:
        time.sleep(0.01)
    return process_state(pid) is None


def run_pool_sessions_dying(binary, lists):
    """Ready sessions that die as they wait are reaped and replaced, and a tab
    handed to one in the instant it dies goes on to another."""
    server = Server(binary, lists, "--max-sessions", "3")
    try:
        ready = waiting_sessions(server, 3)
        for pid in ready:
            os.kill(pid, signal.SIGKILL)
        for pid in ready:
            check(wait_until_gone(pid), f"waiting session {pid}, killed, is left as {process_state(pid)}")
        refilled = waiting_sessions(server, 3)
        check(not refilled & ready, f"the pool kept {refilled & ready}")
        print("ok: waiting sessions that are killed leave no zombie, and the pool is refilled")

        # Stopped, each ready session takes its tab's socket but cannot say
        # so; killed then, it takes the socket to its end with it.
        for pid in refilled:
            os.kill(pid, signal.SIGSTOP)
        opened = {}
        opener = threading.Thread(target=lambda: opened.setdefault("tab", Tab(server.port)))
        opener.start()
        time.sleep(0.5)
        for pid in refilled:
            os.kill(pid, signal.SIGKILL)
        opener.join(30)
        check("tab" in opened and opened["tab"].upgraded, f"the tab was not opened: {opened}")
        tab = opened["tab"]
        tab.wait_for_text("Press Return")
        tab.type_line("")
        tab.wait_for_text(MENU_TITLE)
        still_serving(tab, "ij")
        check(server.session_pid(1) not in refilled, "the tab went to a killed session")
        for pid in refilled:
            check(wait_until_gone(pid), f"ready session {pid}, killed at its tab's arrival, is left as "
                                        f"{process_state(pid)}")
        print("ok: a tab arriving as its ready session is killed gets a working tutor, and no zombie is left")
        tab.close()
    finally:
        server.stop()


def run_slow_hand_over(binary, lists):
    """A tab whose ready session is slow to take it holds up neither another
    tab's keys nor its own seat, and gets its tutor once the session takes it."""
    # Grown for every seat while the server was one thread: grown as tabs
    # come, each growth would hold the server's thread for a grace period.
    seats = 200
    server = Server(binary, lists, "--max-sessions", str(seats))
    try:
        table = int(proc_status(server.process.pid, "FDSize"))
        check(table >= 64 + 4 * seats, f"the descriptor table of a server of {seats} seats holds {table}")
    finally:
        server.stop()
    print("ok: the server's descriptor table is sized for every seat from the start")

    server = Server(binary, lists, "--max-sessions", "3")
    try:
        first = open_at_menu(server.port)
        ready = waiting_sessions(server, 3)
        for pid in ready:
            os.kill(pid, signal.SIGSTOP)
        # Upgraded at once; their sessions wait in line behind a stopped one.
        slow, queued = Tab(server.port), Tab(server.port)
        check(slow.upgraded and queued.upgraded, f"the tabs were not upgraded: {slow.status}, {queued.status}")
        still_serving(first, "ab")
        # The zygote gives up on a stuck session after seconds: had the keys
        # waited for the hand-over, they would have come after every stopped
        # session was passed over and killed.
        stopped = [pid for pid in ready if process_state(pid) == "T"]
        check(len(stopped) >= 2, f"the keys waited for the stuck hand-over: of {ready}, {stopped} are left")
        print("ok: a tab's keys are echoed while another tab's session is slow to take it")

        code, reason = Tab(server.port).wait_for_close()
        check(code == 1013 and "seats are taken" in reason, f"a tab past the seats got {code} {reason!r}")
        print("ok: tabs whose sessions are still starting hold their seats")

        for pid in ready:
            os.kill(pid, signal.SIGCONT)
        for tab in (slow, queued):
            tab.wait_for_text("Press Return")
            tab.type_line("")
            tab.wait_for_text(MENU_TITLE)
            still_serving(tab, "cd")
        print("ok: once its session takes it, the slow tab and the one behind it get working tutors")
        for tab in (first, slow, queued):
            tab.close()
    finally:
        server.stop()


def run_sigterm_while_tabs_start(binary, lists):
    """SIGTERM while tabs wait for their sessions: the server still exits 0,
    with the starts it had asked for never answered."""
    server = Server(binary, lists, "--max-sessions", "3")
    try:
        with ready_sessions_stopped(server, 3):
            tabs = [Tab(server.port) for _ in range(2)]
            check(all(tab.upgraded for tab in tabs), f"the tabs were not upgraded: {[tab.status for tab in tabs]}")
            time.sleep(0.3)  # long enough for their starts to be asked for, well short of the zygote giving up
            status = server.stop()
            check(status == 0, f"the server ended with {status} on SIGTERM while {len(tabs)} tabs were starting")
            print(f"ok: SIGTERM while {len(tabs)} tabs wait for their sessions ends the server with 0")
            for tab in tabs:
                tab.close()
    finally:
        server.stop()


def run_zygote_gone_while_asked(binary, lists):
    """A tab whose session the zygote had not yet handed over when it died
    gets a session started afresh."""
    server = Server(binary, lists, "--max-sessions", "2")
    try:
        with ready_sessions_stopped(server, 2) as ready:
            (zygote,) = [child for child in children_of(server.process.pid) if command_of(child) == "zentrivo-zygote"]
            tab = Tab(server.port)
            check(tab.upgraded, f"the upgrade was refused: {tab.status}")
            time.sleep(0.3)  # for the ask to reach the zygote, stuck on a stopped session
            os.kill(zygote, signal.SIGKILL)
            tab.wait_for_text("Press Return")
            tab.type_line("")
            tab.wait_for_text(MENU_TITLE)
            still_serving(tab, "gh")
            check(server.session_pid(1) not in ready, "the tab went to a stopped session")
            print("ok: a tab still waiting for the zygote when it dies gets a session started afresh")
            tab.close()
    finally:
        server.stop()


def run_tabs_typing_at_once(binary, lists):
    """Tabs served on the sessions' threads type at once: each echo is its own, and SIGTERM ends them all."""
    server = Server(binary, lists, "--max-sessions", "16")
    tabs = []
    try:
        tabs = [open_at_menu(server.port) for _ in range(12)]
        texts = [chr(ord("a") + index) + chr(ord("m") + index) for index in range(len(tabs))]
        for place in range(2):
            for tab, text in zip(tabs, texts):
                tab.send_text("t" + text[place])
        prompt = 54
        for tab, text in zip(tabs, texts):
            tab.wait_for(lambda t, text=text: t.row(23)[prompt - 1 : prompt + 1] == text, f"the echo of {text!r}")
        threads = len(os.listdir(f"/proc/{server.process.pid}/task"))
        server.process.send_signal(signal.SIGTERM)
        for tab in tabs:
            code, reason = tab.wait_for_close()
            check((code, reason) == (1001, "The server is shutting down."), f"SIGTERM told a tab {code} {reason!r}")
        status = server.stop()
        check(status == 0, f"the server ended with {status} on SIGTERM with {len(tabs)} sessions running")
        print(f"ok: {len(tabs)} tabs typing at once each see their own echo, and SIGTERM ends them all "
              f"(the server ran {threads} threads)")
    finally:
        for tab in tabs:
            tab.close()
        server.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--run-dir", required=True)
    parser.add_argument("--sanitized", action="store_true", help="the server is built with the sanitizers")
    arguments = parser.parse_args()
    try:
        run_main_server(arguments.server, arguments.run_dir)
        run_small_server(arguments.server, arguments.run_dir)
        run_tabs_typing_at_once(arguments.server, arguments.run_dir)
        run_one_seat_server(arguments.server, arguments.run_dir)
        run_descriptor_limit(arguments.server, arguments.run_dir, arguments.sanitized)
        run_server_started_unclean(arguments.server, arguments.run_dir)
        run_pool_of_a_seat_each(arguments.server, arguments.run_dir)
        run_pool_sessions_dying(arguments.server, arguments.run_dir)
        run_slow_hand_over(arguments.server, arguments.run_dir)
        run_sigterm_while_tabs_start(arguments.server, arguments.run_dir)
        run_zygote_gone_while_asked(arguments.server, arguments.run_dir)
    except (AssertionError, TimeoutError, Closed, OSError):
        traceback.print_exc()
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
