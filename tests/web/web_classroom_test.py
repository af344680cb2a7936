#!/usr/bin/env python3
"""zentrivo-web with students by name and the teacher's sign-in, on loopback only.

A named tab records its askings in the class's store under its name, and
no other; a name the server does not take gets its reason and no tutor; a
tab without a name starts only with --anonymous, and then records nothing.
The teacher's paths answer 403 without the cookie a right token gives;
wrong tokens are slowed; the token is in one line of the server's output.

Usage: web_classroom_test.py --server PATH --run-dir DIR
Exit status 0 when every check passes, 1 otherwise.
"""

import os
import shutil
import sqlite3
import sys
import re
import tempfile
import threading
import time
import traceback

from web_harness import MENU_TITLE, Closed, Server, Tab, http_request, server_arguments

NAME_REFUSED = 4001
NO_COOKIE = "Forbidden: sign in at /teacher/signin first.\n"
WRONG_TOKEN = "Refused: that is not the teacher's token.\n"


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def lists_with_one_quiz_verb(run_dir, folder, verb):
    """The shipped strong verbs, and a quiz list of one verb, so that every
    asking's right answer is known."""
    shutil.copy(os.path.join(run_dir, "sverbs.dat"), folder)
    with open(os.path.join(folder, "averbs.dat"), "wb") as out:
        out.write(bytes([len(verb)]) + verb.encode() + bytes(15 - len(verb)))


def open_at_menu(port, name):
    tab = Tab(port, name=name)
    check(tab.upgraded, f"the upgrade was refused: {tab.status}")
    tab.wait_for_text("Press Return")
    tab.type_line("")
    tab.wait_for_text(MENU_TITLE)
    return tab


def answer_a_pform_batch_with_one_miss(tab):
    """Item 4 with stop, six times: P3 missed the first time, every other form right; then no
    second batch, back to the menu."""
    tab.type_line("4")
    for verb in range(6):
        tab.wait_for(lambda t: "P1, verb stem" in t.row(3) and t.row(24).strip() == "", f"verb {verb + 1}'s question")
        for answer in ("stops", "stoping" if verb == 0 else "stopping", "stopped", "stopped"):
            tab.type_line(answer)
        tab.wait_for(lambda t: "Press Return" in t.row(24), f"verb {verb + 1}'s verdicts")
        tab.type_line("")
    tab.wait_for(lambda t: "Continue (Y/N)?" in t.row(24), "the end of the batch")
    tab.type_line("n")
    tab.wait_for_text(MENU_TITLE)


def rows_in(store):
    with sqlite3.connect(f"file:{store}?mode=ro", uri=True) as db:
        return db.execute("SELECT student, asked, expected, answer, judged_right FROM asking ORDER BY id").fetchall()


def named_tabs_record_under_their_names(server, store):
    ana = open_at_menu(server.port, "  Ana  ")
    ben = open_at_menu(server.port, "Ben O'Neil")
    answer_a_pform_batch_with_one_miss(ana)
    ana.type_line("x")
    ana.wait_for_close()
    ben.type_line("x")
    ben.wait_for_close()
    server.wait_for_log(r'session 1 ended')
    server.wait_for_log(r'session 2 ended')
    rows = rows_in(store)
    check(rows, "the store holds no askings")
    check(all(row[0] == "Ana" for row in rows), f"rows not under Ana (trimmed): {sorted({row[0] for row in rows})}")
    misses = [row for row in rows if row[4] == 0]
    check(misses == [("Ana", "P3", "stopping", "stoping", 0)], f"the misses recorded are {misses}")
    check(len(rows) == 24 and all(row[2] in ("stops", "stopping", "stopped") for row in rows),
          f"the askings recorded are {rows}")
    started = [line for line in server.lines if " started for " in line]
    check(len(started) == 2 and 'as "Ana"' in started[0] and "as \"Ben O'Neil\"" in started[1],
          f"the start lines are {started}")
    check(sum("Ana" in line for line in server.lines) == 1, "Ana's name is logged beyond her start line")
    print(f"ok: a named tab's P-form batch with one miss is in the store under its name ({len(rows)} askings); "
          "a tab that answered nothing recorded nothing")


def store_files(store):
    """Each of the store's files there is, with its bytes and its time of change."""
    found = {}
    for path in (store, store + "-wal", store + "-shm", store + "-journal"):
        if os.path.exists(path):
            with open(path, "rb") as data:
                found[path] = (data.read(), os.stat(path).st_mtime_ns)
    return found


def tabs_that_record_nothing_leave_the_store_alone(binary, lists, store):
    """A named tab that only looks at the menu neither makes the class's store
    nor touches it; the first asking of another still lands under its name."""
    server = Server(binary, lists, "--store", store, anonymous=False)
    sessions = 0

    def look_and_leave(name):
        nonlocal sessions
        sessions += 1
        tab = open_at_menu(server.port, name)
        tab.type_line("x")
        tab.wait_for_close()
        server.wait_for_log(rf"session {sessions} ended")

    try:
        look_and_leave("Cy")
        check(store_files(store) == {}, f"a tab that recorded nothing made {sorted(store_files(store))}")
        dee = open_at_menu(server.port, "Dee")
        sessions += 1
        answer_a_pform_batch_with_one_miss(dee)
        dee.type_line("x")
        dee.wait_for_close()
        server.wait_for_log(rf"session {sessions} ended")
        rows = rows_in(store)
        check(len(rows) == 24 and {row[0] for row in rows} == {"Dee"}, f"the askings recorded are {rows}")
        before = store_files(store)
        time.sleep(0.05)  # so that a write would show in the time of change
        look_and_leave("Cy")
        check(store_files(store) == before, "a tab that recorded nothing changed the store's files")
    finally:
        server.stop()
    print("ok: a named tab that records nothing neither makes nor touches the store; the next one's askings land")


def refused_names_get_their_reason(server):
    cases = [
        ("A" * 41, "A name is at most 40 characters long."),
        ("   ", "Please type your name."),
        ("", "Please type your name."),
        ("Ana<b>", "A name takes only letters, digits, blanks, \"-\", \".\" and \"'\"."),
        ("Ana\tB", "A name cannot hold tabs, line breaks or other control characters."),
        ("Ana%", "A name takes only letters, digits, blanks, \"-\", \".\" and \"'\"."),
        ("\u041cария", "A name takes the letters of the Latin alphabet only, with or without accents."),
        ("Mari\u0301a", "A name takes the letters of the Latin alphabet only, with or without accents."),
        ("\u00e9" * 41, "A name is at most 40 characters long."),
        (b"Ana\x00", "A name cannot hold tabs, line breaks or other control characters."),
        (None, "Please type your name."),
    ]
    for name, reason in cases:
        tab = Tab(server.port, name=name)
        check(tab.upgraded, f"the upgrade for {name!r} was refused: {tab.status}")
        code, said = tab.wait_for_close()
        check((code, said) == (NAME_REFUSED, reason), f"{name!r} was answered {code} {said!r}")
        check(tab.screens == 0, f"{name!r} got a tutor screen")
        tab.close()
    check(not any(" started for " in line for line in server.lines), "a refused name started a tutor")
    print("ok: an over-long, empty, missing or malformed name gets its reason and no tutor")


def anonymous_tabs_record_nothing(binary, lists, store):
    server = Server(binary, lists, "--store", store, anonymous=True)
    try:
        tab = open_at_menu(server.port, None)
        answer_a_pform_batch_with_one_miss(tab)
        tab.type_line("x")
        tab.wait_for_close()
        server.wait_for_log(r"session 1 ended")
        check(server.wait_for_log(r"session 1 started").find("without a name") > 0, "the start line names no student")
        check(not os.path.exists(store), "a tab without a name made the store")
        refused = Tab(server.port, name="A" * 41)
        check(refused.wait_for_close() == (NAME_REFUSED, "A name is at most 40 characters long."),
              "with --anonymous a bad name is still refused")
    finally:
        server.stop()
    print("ok: with --anonymous a tab without a name gets the tutor and records nothing")


def teacher_request(server, method, path, cookie=None, body=None):
    request = f"{method} {path} HTTP/1.1\r\nHost: 127.0.0.1:{server.port}\r\nConnection: close\r\n"
    if cookie:
        request += f"Cookie: {cookie}\r\n"
    if body is not None:
        request += f"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: {len(body)}\r\n"
    return http_request(server.port, (request + "\r\n" + (body or "")).encode())


def sign_in(server, token):
    status, headers, body = teacher_request(server, "POST", "/teacher/signin", body=f"token={token}")
    cookie = headers.get("set-cookie", "")
    return status, cookie.split(";")[0], cookie, body


def expect_forbidden(server, cookie, what):
    for path in ("/teacher/progress.csv", "/teacher", "/teacher/anything"):
        status, _, body = teacher_request(server, "GET", path, cookie=cookie)
        check(" 403 " in status and body.decode() == NO_COOKIE, f"{what}: {path} answered {status} {body!r}")


def bad_sign_ins_get_their_answers(server):
    """Sign-in bodies that hold no token, or too much, each with its answer
    and no cookie; and more attempts at once than the throttle holds."""
    cases = [
        ("", "400 Bad Request", "A sign-in needs one token field.\n"),
        ("user=teacher", "400 Bad Request", "A sign-in needs one token field.\n"),
        ("token=%zz", "400 Bad Request", "A sign-in needs one token field.\n"),
        ("token=" + "a" * 3000, "413 Payload Too Large", "A sign-in is at most 2048 bytes.\n"),
    ]
    for body, status, answer in cases:
        head, headers, said = teacher_request(server, "POST", "/teacher/signin", body=body)
        check(status in head and said.decode() == answer and "set-cookie" not in headers,
              f"a sign-in of {body[:30]!r} was answered {head!r} {said!r}")
    answers = []
    def attempt():
        head, _, said = teacher_request(server, "POST", "/teacher/signin", body="token=guess")
        answers.append((head.split(" ", 1)[1], said.decode()))
    guessers = [threading.Thread(target=attempt) for _ in range(8)]
    for guesser in guessers:
        guesser.start()
    for guesser in guessers:
        guesser.join()
    refused = [answer for answer in answers if answer == ("403 Forbidden", WRONG_TOKEN)]
    held_back = [answer for answer in answers
                 if answer == ("429 Too Many Requests", "Too many sign-in attempts from this address; wait a few seconds.\n")]
    check(len(refused) + len(held_back) == 8 and len(held_back) >= 3, f"eight guesses at once were answered {answers}")
    print(f"ok: sign-ins without a token or too long get 400 and 413 with their reasons; of eight guesses at once "
          f"{len(held_back)} got 429 untried")


def the_teacher_signs_in(binary, lists, store, scratch):
    token = "class-7b-" + os.urandom(12).hex()
    token_file = os.path.join(scratch, "token")
    with open(token_file, "w") as out:
        out.write(token + "\n")
    server = Server(binary, lists, "--store", store, "--teacher-token-file", token_file, anonymous=False)
    try:
        expect_forbidden(server, None, "no cookie")
        expect_forbidden(server, "zentrivo_teacher=" + "0" * 32, "a forged cookie")
        # Counted from the first attempt: the time this client takes between
        # an answer and its next attempt is its own, longer on a loaded machine.
        took = []
        start = time.monotonic()
        for wrong in ("not-the-token", token[:-1], token + "x"):
            status, cookie, _, body = sign_in(server, wrong)
            took.append(time.monotonic() - start)
            check(" 403 " in status and body.decode() == WRONG_TOKEN and not cookie,
                  f"a wrong token was answered {status} {cookie!r} {body!r}")
        check(took[1] >= 1.0 and took[2] >= 2.0, f"wrong tokens were answered {took} s after the first was sent")
        status, cookie, whole, _ = sign_in(server, token)
        check(" 200 " in status and cookie.startswith("zentrivo_teacher="), f"the right token got {status} {whole!r}")
        for attribute in ("HttpOnly", "SameSite=Strict", "Path=/teacher"):
            check(attribute in whole, f"the cookie {whole!r} lacks {attribute}")
        status, headers, body = teacher_request(server, "GET", "/teacher/progress.csv", cookie=cookie)
        lines = body.decode().split("\r\n")
        check(" 200 " in status and headers.get("content-type", "").startswith("text/csv"), f"the CSV: {status} {headers}")
        check(lines[0] == "student,time,item,verb,pronoun,asked,expected,answer,right,looked_up,pattern_shown",
              f"the CSV's header is {lines[0]!r}")
        rows = [line for line in lines[1:] if line]
        check(len(rows) == 24 and all(row.startswith("Ana,") for row in rows), f"the CSV's rows are {rows}")
        check(sum(",P3,stopping,stoping,0," in row for row in rows) == 1, "the CSV does not hold the one miss")
        status, headers, body = teacher_request(server, "GET", "/teacher", cookie=cookie)
        check(" 200 " in status and '<tr><td>Ana</td><td class="n">24</td><td class="n">96% of 24</td><td class="n">-</td>'
              in body.decode(), f"the class table: {status} {body!r}")
        # A sort the page does not offer is the default order; the query is never echoed.
        for query in ("sort=-askings", "sort=%3Cscript%3E", "sort=<b>", "sort=" + "x" * 2000):
            status, _, sorted_body = teacher_request(server, "GET", "/teacher?" + query, cookie=cookie)
            page = sorted_body.decode()
            # The only script is the live view's own, from this server.
            check(" 200 " in status and "<tr><td>Ana</td>" in page
                  and page.lower().count("script") == 2 and '<script src="/teacher/live.js"></script>' in page
                  and "<b>" not in page and "xxx" not in page, f"/teacher?{query[:40]} answered {status} {page[:200]!r}")
        bad_sign_ins_get_their_answers(server)
        check(not any(token in line for line in server.lines), "a token from a file is in the server's output")
    finally:
        server.stop()
    # A restart forgets every session.
    server = Server(binary, lists, "--store", store, "--teacher-token-file", token_file, anonymous=False)
    try:
        expect_forbidden(server, cookie, "a cookie from before the restart")
    finally:
        server.stop()
    print(f"ok: the teacher's paths answer 403 without a cookie, with a forged one and with one from before a "
          f"restart; wrong tokens were answered {took[1]:.1f} and {took[2]:.1f} s after the first was sent; the right one gives "
          "the cookie, the class table and the CSV of Ana's rows")


def a_random_token_is_shown_once(binary, lists, store):
    server = Server(binary, lists, "--store", store, anonymous=False)
    try:
        line = server.wait_for_log(r"teachers sign in at http://127\.0\.0\.1:\d+/teacher/signin with the token ")
        token = line.rsplit(" ", 1)[1]
        check(re.fullmatch(r"[0-9a-f]{32}", token), f"the sign-in line is {line!r}")
        status, cookie, _, _ = sign_in(server, token)
        check(" 200 " in status and cookie, f"the printed token was answered {status}")
        sign_in(server, "wrong")
        status, _, body = teacher_request(server, "GET", "/teacher/progress.csv", cookie=cookie)
        check(" 200 " in status and token.encode() not in body, "the CSV after a sign-in")
    finally:
        server.stop()
    holding = [line for line in server.lines if token in line]
    check(holding == [line], f"the token is in these lines of the server's output: {holding}")
    print("ok: a random token is in exactly one line of the server's output, and signs in")


def main():
    arguments = server_arguments()
    scratch = tempfile.mkdtemp(prefix="zentrivo-classroom-")
    try:
        lists_with_one_quiz_verb(arguments.run_dir, scratch, "stop")
        store = os.path.join(scratch, "class.sqlite")
        server = Server(arguments.server, scratch, "--store", store, anonymous=False)
        try:
            refused_names_get_their_reason(server)
            named_tabs_record_under_their_names(server, store)
        finally:
            server.stop()
        anonymous_tabs_record_nothing(arguments.server, scratch, os.path.join(scratch, "anonymous.sqlite"))
        tabs_that_record_nothing_leave_the_store_alone(arguments.server, scratch, os.path.join(scratch, "lazy.sqlite"))
        the_teacher_signs_in(arguments.server, scratch, store, scratch)
        a_random_token_is_shown_once(arguments.server, scratch, store)
    except (AssertionError, TimeoutError, Closed, OSError):
        traceback.print_exc()
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
