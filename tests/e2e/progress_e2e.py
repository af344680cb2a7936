#!/usr/bin/env python3
"""A student's progress end to end: the tutor in tmux records a wrong
answer, a second run with --review brings the verb back, zentrivo-verbs
progress --csv shows both askings; a damaged progress file leaves the tutor
as it always is and is told in one line once the terminal is back.

Usage: progress_e2e.py --binary PATH --run-dir DIR   (ZENTRIVO_VERBS_TOOL names zentrivo-verbs)
"""

import csv
import io
import os
import shlex
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import QUIZ_INSTRUCTION, SHELL_MARK, check, main, scenario, write_quiz_list  # noqa: E402



def lists_folder(session, name, words):
    folder = os.path.join(session.workdir, name)
    os.makedirs(folder, exist_ok=True)
    shutil.copy(os.path.join(session.run_dir, "sverbs.dat"), folder)
    write_quiz_list(folder, words)
    return folder


def type_line(pane, text):
    if text:
        pane.keys("-l", text)
    pane.keys("Enter")


def start(session, folder, progress, *arguments):
    command = f"ZENTRIVO_PROGRESS={shlex.quote(progress)} {session.quoted_binary} {' '.join(arguments)}"
    return session.tmux.start(command, folder).pass_the_banner()


def answer_forms(pane, verb, forms):
    pane.wait_for_text(QUIZ_INSTRUCTION, 3, 1)
    pane.wait_for_text(verb + " ", 20, 3)
    for form, row in zip(forms, (7, 11, 16, 21)):
        pane.wait_for_cursor(5, row)
        type_line(pane, form)


@scenario("a missed verb comes back with --review")
def missed_verb_comes_back(session):
    progress = os.path.join(session.workdir, "student", "progress.sqlite")
    pane = start(session, lists_folder(session, "walk-only", ["walk"]), progress)
    type_line(pane, "4")
    answer_forms(pane, "walk", ["walks", "walking", "walkt", "walked"])
    pane.wait_for_text("No, not walkt.", 5, 15)
    pane.wait_for_text("Press Return ", 5, 24)
    type_line(pane, "")
    pane.wait_for_cursor(5, 7)
    type_line(pane, "")  # leaves the quiz
    pane.leave_from_the_menu()
    check(os.path.exists(progress), "the progress file and its folder were made")

    # A list without walk: only the review can bring it.
    others = ["stop", "play", "jump", "talk", "open"]
    pane = start(session, lists_folder(session, "no-walk", others), progress, "--review")
    type_line(pane, "4")
    answer_forms(pane, "walk", ["walks", "walking", "walked", "walked"])
    pane.wait_for_text("Good. Press Return ", 5, 24)
    type_line(pane, "")
    pane.wait_for_cursor(5, 7)
    shown = pane.rows()[2][19:34].strip()
    check(shown in others, f"then the uniform draw from the list, not {shown!r}", "\n".join(pane.rows()))
    type_line(pane, "")
    pane.leave_from_the_menu()

    tool = os.environ["ZENTRIVO_VERBS_TOOL"]
    result = subprocess.run([tool, "progress", "--db", progress, "--csv"], capture_output=True, text=True, timeout=30)
    check(result.returncode == 0, f"zentrivo-verbs progress --csv exits 0: {result.stderr}")
    rows = list(csv.DictReader(io.StringIO(result.stdout, newline="")))
    p4 = [(r["verb"], r["answer"], r["right"]) for r in rows if r["asked"] == "P4"]
    check(p4 == [("walk", "walkt", "0"), ("walk", "walked", "1")], f"both askings of walk's P4, got {p4}")
    check(len(rows) == 8, f"eight askings in all, got {len(rows)}")


@scenario("a damaged progress file is set aside and told after the run")
def damaged_file(session):
    folder = lists_folder(session, "damaged", ["walk"])
    progress = os.path.join(folder, "progress.sqlite")
    with open(progress, "wb") as f:
        f.write(b"not a progress file " * 100)
    pane = start(session, folder, progress)
    type_line(pane, "4")
    answer_forms(pane, "walk", ["walks", "walking", "walked", "walked"])
    pane.wait_for_text("Good. Press Return ", 5, 24)
    type_line(pane, "")
    pane.wait_for_cursor(5, 7)
    type_line(pane, "")
    pane.wait_for_cursor(54, 23)
    pane.keys("X", "Enter")
    status = pane.wait_for_exit()
    check(status == 0, f"the tutor exits 0, got {status}")
    # Long lines joined as the terminal wrapped them.
    screen = pane.tmux.run("capture-pane", "-p", "-J", "-t", pane.name)
    lines = [r.rstrip() for r in screen.split("\n") if r.strip()]
    check(lines[0] == SHELL_MARK, "the shell's screen is back", screen)
    check(len(lines) == 3 and lines[2] == "exit status 0", "one line between the tutor and its status", screen)
    check(lines[1].startswith("zentrivo: ") and "was damaged; it is kept as" in lines[1], "the line tells", screen)
    pane.close()
    aside = [name for name in os.listdir(folder) if ".damaged-" in name]
    check(len(aside) == 1, f"set aside once: {os.listdir(folder)}")
    with open(os.path.join(folder, aside[0]), "rb") as f:
        check(f.read() == b"not a progress file " * 100, "with its bytes unchanged")


if __name__ == "__main__":
    sys.exit(main(__doc__))
