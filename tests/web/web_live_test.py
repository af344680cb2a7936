#!/usr/bin/env python3
"""The teacher's live view of zentrivo-web, on loopback only.

The live WebSocket takes only a signed-in teacher's page from this server's
own origin, and only as many as --max-teachers; each answer is checked word
for word. A teacher page gets every running session's name, item, idle time
and screen in batches a few times a second, a new page every screen whole;
a page that sends anything loses its view.

Usage: web_live_test.py --server PATH --run-dir DIR
Exit status 0 when every check passes, 1 otherwise.
"""

import os
import shutil
import socket
import struct
import sys
import tempfile
import time
import traceback

from web_classroom_test import NO_COOKIE, open_at_menu, sign_in as post_token, teacher_request
from web_harness import CELLS, COLUMNS, MENU_TITLE, ROWS, Closed, Server, Tab, server_arguments

LIVE = "/teacher/live"
BAD_ORIGIN = "Refused: the page's origin does not match this server.\n"


def check(condition, message):
    if not condition:
        raise AssertionError(message)


class LiveTab(Tab):
    """A teacher page's live view: every session's copy, as the page's script keeps it."""

    def __init__(self, port, cookie, origin=None):
        super().__init__(port, origin=origin, path=LIVE, cookie=cookie)
        self.sessions = {}
        self.batches = []  # (arrival time, size)

    def answer(self):
        """The status line and body of a refused upgrade."""
        head = self.status
        body = self.buffer
        self.socket.settimeout(5)
        while True:
            try:
                chunk = self.socket.recv(65536)
            except socket.timeout:
                break
            if not chunk:
                break
            body += chunk
        return head, body.decode()

    def apply(self, payload):
        check(payload[:1] == b"L", f"not a batch: {payload[:8]!r}")
        self.batches.append((time.monotonic(), len(payload)))
        at = 1
        while at < len(payload):
            kind = payload[at : at + 1]
            (session,) = struct.unpack_from("<I", payload, at + 1)
            at += 5
            if kind == b"H":
                (idle,) = struct.unpack_from("<I", payload, at)
                name_length = payload[at + 4]
                student = payload[at + 5 : at + 5 + name_length].decode()
                at += 5 + name_length
                item = payload[at + 1 : at + 1 + payload[at]].decode()
                at += 1 + payload[at]
                server = payload[at + 1 : at + 1 + payload[at]].decode()
                at += 1 + payload[at]
                entry = self.sessions.setdefault(session, {"characters": bytearray(CELLS), "screens": 0})
                entry.update(student=student, item=item, idle=idle, server=server)
            elif kind == b"S":
                (length,) = struct.unpack_from("<H", payload, at)
                screen = payload[at + 2 : at + 2 + length]
                at += 2 + length
                entry = self.sessions[session]
                entry["screens"] += 1
                cell_at = 3
                while cell_at < len(screen):
                    start, count = struct.unpack_from("<HH", screen, cell_at)
                    cell_at += 4
                    for cell in range(start, start + count):
                        entry["characters"][cell] = screen[cell_at]
                        cell_at += 2
                self.on_screen(session, screen)
            elif kind == b"E":
                del self.sessions[session]
            else:
                raise AssertionError(f"unknown record {kind!r}")

    def on_screen(self, session, message):
        """Called with each screen record as it is applied."""

    def by_name(self, student):
        found = [entry for entry in self.sessions.values() if entry.get("student") == student]
        return found[0] if found else None

    def screen_text(self, student):
        entry = self.by_name(student)
        if entry is None:
            return []
        text = bytes(entry["characters"])
        return [text[row * COLUMNS : (row + 1) * COLUMNS].decode("cp437") for row in range(ROWS)]

    def wait_for_student(self, student, probe, what):
        return self.wait_for(lambda tab: tab.by_name(student) is not None and probe(tab.by_name(student)),
                             f"{student}: {what}")


def sign_in(server, token):
    """The teacher's cookie for the token."""
    status, cookie, _, _ = post_token(server, token)
    check(" 200 " in status and cookie, f"the sign-in was answered {status}")
    return cookie


def refusals_have_their_exact_answers(server, cookie):
    own = f"http://127.0.0.1:{server.port}"
    cases = [
        ("a student's tab, which has no cookie", None, own, "403 Forbidden", NO_COOKIE),
        ("a forged cookie", "zentrivo_teacher=" + "0" * 32, own, "403 Forbidden", NO_COOKIE),
        ("a cookie that is no session id", "zentrivo_teacher=../../etc", own, "403 Forbidden", NO_COOKIE),
        ("a teacher's cookie without an Origin", cookie, "", "403 Forbidden", BAD_ORIGIN),
        ("a teacher's cookie from a foreign page", cookie, "http://evil.example", "403 Forbidden", BAD_ORIGIN),
        ("a teacher's cookie from another port", cookie, f"http://127.0.0.1:{server.port + 1}", "403 Forbidden",
         BAD_ORIGIN),
    ]
    for what, case_cookie, origin, status, body in cases:
        tab = LiveTab(server.port, case_cookie, origin=origin)
        head, said = tab.answer()
        tab.close()
        check(status in head and said == body, f"{what}: answered {head!r} {said!r}")
    for path in ("/teacher/live.js", "/teacher"):
        status, _, body = teacher_request(server, "GET", path)
        check(" 403 " in status and body.decode() == NO_COOKIE, f"{path} without the cookie: {status} {body!r}")
    print("ok: the live view refuses a student's tab, a forged cookie, a missing, foreign or other-port Origin, "
          "each with its answer")


def the_page_and_its_script(server, cookie):
    status, headers, body = teacher_request(server, "GET", "/teacher", cookie)
    page = body.decode()
    policy = headers.get("content-security-policy", "")
    check(" 200 " in status and '<section id="live"' in page and '<script src="/teacher/live.js">' in page,
          f"the teacher's page has no live section: {status}")
    check("script-src 'self'" in policy and "connect-src 'self'" in policy and "default-src 'none'" in policy
          and "unsafe" not in policy.split("script-src")[1].split(";")[0], f"the page's policy is {policy!r}")
    status, headers, body = teacher_request(server, "GET", "/teacher/live.js", cookie)
    script = body.decode()
    check(" 200 " in status and headers.get("content-type", "").startswith("text/javascript"),
          f"the script: {status} {headers}")
    check("/*GLYPHS*/" not in script and "/*PALETTE*/" not in script and '"\\u2554"' in script
          and '"#0000aa"' in script, "the script's glyph and colour tables are not filled")
    print("ok: the teacher's page carries the live section under a policy of its own script only")


def batches_carry_every_screen(server, cookie):
    ana = open_at_menu(server.port, "Ana")
    ben = open_at_menu(server.port, "Ben")
    teacher = LiveTab(server.port, cookie)
    check(teacher.upgraded, f"the teacher's upgrade was refused: {teacher.status}")
    teacher.wait_for(lambda tab: tab.by_name("Ana") and tab.by_name("Ben"), "both students")
    first = teacher.batches[0]
    for student in ("Ana", "Ben"):
        entry = teacher.by_name(student)
        check(entry["item"] == "main menu", f"{student}'s item is {entry['item']!r}")
        check(any(MENU_TITLE in row for row in teacher.screen_text(student)), f"{student}'s screen is not the menu")
    check(len(teacher.batches) == 1 and first[1] > 2 * 2 * CELLS, f"the first batches were {teacher.batches}: "
          "a new page gets every screen whole in one batch")

    # Ana goes to item 1 and types a verb a key at a time; Ben waits.
    ana.type_line("1")
    teacher.wait_for_student("Ana", lambda entry: entry["item"] == "item 1: P-forms of verbs", "item 1")
    ana.wait_for(lambda tab: tab.cursor[1] > 1 and any("verb" in row.lower() for row in tab.rows()), "item 1's prompt")
    before, screens_before = len(teacher.batches), ana.screens
    started = time.monotonic()
    typed = ""
    for character in "swimmingly":
        ana.send_text("t" + character)
        typed += character
        ana.wait_for_text(typed)
        time.sleep(0.1)
    teacher.wait_for(lambda tab: any(typed in row for row in tab.screen_text("Ana")), "Ana's typing")
    took = time.monotonic() - started
    batches, screens = len(teacher.batches) - before, ana.screens - screens_before
    check(batches <= took / 0.25 + 2 and batches < screens,
          f"{batches} batches came in {took:.2f} s for Ana's {screens} screens: they are not batched")
    check(teacher.screen_text("Ana") == ana.rows(), "the teacher's copy of Ana's screen differs from hers")
    check(teacher.screen_text("Ben") == ben.rows(), "the teacher's copy of Ben's screen differs from his")
    check(teacher.by_name("Ana")["idle"] < 2000, f"Ana's idle time is {teacher.by_name('Ana')['idle']} ms")
    ben_screens = teacher.by_name("Ben")["screens"]
    check(ben_screens == 1, f"Ben typed nothing, yet his screen came {ben_screens} times")

    # A second teacher now gets Ana's screen as it is, whole.
    second = LiveTab(server.port, cookie)
    second.wait_for(lambda tab: tab.by_name("Ana") and tab.by_name("Ben"), "both students, later")
    check(second.screen_text("Ana") == ana.rows(), "a later teacher's copy of Ana's screen differs from hers")
    check(second.by_name("Ana")["item"] == "item 1: P-forms of verbs", "a later teacher sees another item")
    second.close()

    ben.type_line("x")
    ben.wait_for_close()
    teacher.wait_for(lambda tab: tab.by_name("Ben") is None, "Ben's end")
    check(teacher.by_name("Ana") is not None, "Ana went with Ben")
    print(f"ok: a teacher page gets both students' screens whole in one first batch, then Ana's {screens} "
          f"screens of typing in {batches} batches over {took:.2f} s, her item, and Ben's end; the copies match the students' screens")
    ana.close()
    teacher.close()


def a_teacher_page_that_speaks_loses_its_view(server, cookie):
    teacher = LiveTab(server.port, cookie)
    check(teacher.upgraded, f"the upgrade was refused: {teacher.status}")
    for message in ("tx", "kEnter"):
        teacher.send_text(message)
        code, reason = teacher.wait_for_close()
        check((code, reason) == (1008, "The live view takes no messages."), f"{message!r}: closed {code} {reason!r}")
        teacher.close()
        teacher = LiveTab(server.port, cookie)
    teacher.send_frame(0x2, b"\x00" * 300)
    code, reason = teacher.wait_for_close()
    check(code in (1008, 1009), f"a long binary frame: closed {code} {reason!r}")
    teacher.close()
    print("ok: a teacher page that sends keys or anything else is closed with 1008, and nothing reaches a tutor")


def at_most_max_teachers(server, cookie, limit):
    pages = [LiveTab(server.port, cookie) for _ in range(limit)]
    check(all(page.upgraded for page in pages), f"pages within the limit: {[page.status for page in pages]}")
    over = LiveTab(server.port, cookie)
    head, said = over.answer()
    over.close()
    check("503 Service Unavailable" in head and
          said == f"At most {limit} teacher pages may watch at once; close one and try again.\n",
          f"a page past the limit: {head!r} {said!r}")
    pages.pop().close()
    deadline = time.monotonic() + 10
    while True:
        again = LiveTab(server.port, cookie)
        if again.upgraded or time.monotonic() > deadline:
            break
        again.close()
        time.sleep(0.1)
    check(again.upgraded, f"a page after one left: {again.status}")
    for page in pages + [again]:
        page.close()
    print(f"ok: {limit} teacher pages watch at once, one more gets 503 with its reason, and gets in once one leaves")


def sign_in_from(server, address, token):
    """A sign-in from another loopback address, which the per-address throttle does not hold back."""
    body = f"token={token}"
    with socket.create_connection(("127.0.0.1", server.port), timeout=10, source_address=(address, 0)) as connection:
        connection.sendall((f"POST /teacher/signin HTTP/1.1\r\nHost: 127.0.0.1:{server.port}\r\nConnection: close\r\n"
                            "Content-Type: application/x-www-form-urlencoded\r\n"
                            f"Content-Length: {len(body)}\r\n\r\n{body}").encode())
        answer = b""
        while chunk := connection.recv(65536):
            answer += chunk
    check(answer.startswith(b"HTTP/1.1 200 "), f"a sign-in from {address}: {answer[:40]!r}")


def a_view_ends_with_its_sign_in(server, token):
    """The server keeps 32 sign-ins; 32 more push out the first, and its view ends."""
    teacher = LiveTab(server.port, sign_in(server, token))
    check(teacher.upgraded, f"the upgrade was refused: {teacher.status}")
    for host in range(2, 34):
        sign_in_from(server, f"127.0.0.{host}", token)
    code, reason = teacher.wait_for_close(timeout=5)
    check((code, reason) == (1008, "The teacher's sign-in has expired; sign in again."),
          f"a view whose sign-in went was closed {code} {reason!r}")
    teacher.close()
    print("ok: a teacher's view ends, with its reason, once its sign-in is gone")


def main():
    arguments = server_arguments()
    scratch = tempfile.mkdtemp(prefix="zentrivo-live-")
    token = "live-view-" + os.urandom(12).hex()
    token_file = os.path.join(scratch, "token")
    with open(token_file, "w") as out:
        out.write(token + "\n")
    server = Server(arguments.server, arguments.run_dir, "--store", os.path.join(scratch, "class.sqlite"),
                    "--teacher-token-file", token_file, "--max-teachers", "2", anonymous=False)
    try:
        cookie = sign_in(server, token)
        refusals_have_their_exact_answers(server, cookie)
        the_page_and_its_script(server, cookie)
        batches_carry_every_screen(server, cookie)
        a_teacher_page_that_speaks_loses_its_view(server, cookie)
        at_most_max_teachers(server, cookie, 2)
        a_view_ends_with_its_sign_in(server, token)
        check(not any(token in line for line in server.lines), "the token is in the server's output")
    except (AssertionError, TimeoutError, Closed, OSError, KeyError):
        traceback.print_exc()
        return 1
    finally:
        server.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
