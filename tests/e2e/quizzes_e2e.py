#!/usr/bin/env python3
"""The quizzes end to end, as a student takes them: the tutor in tmux at
80x25, in a folder of its own whose quiz list holds one verb, so the forms
and phrases asked are known.

Usage: quizzes_e2e.py --binary PATH --run-dir DIR   (DIR holds sverbs.dat)
Exit status 0 when every check passes, 1 otherwise, 77 when tmux is missing.
"""

import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import BLUE, CYAN, GREY, QUIZ_INSTRUCTION, check, check_cell, main, scenario, write_quiz_list  # noqa: E402

MAGENTA = 5


def walk_folder(session):
    """A folder of the session's with the strong verbs and one quiz verb, walk."""
    folder = os.path.join(session.workdir, "walk")
    if not os.path.isdir(folder):
        os.mkdir(folder)
        shutil.copy(os.path.join(session.run_dir, "sverbs.dat"), folder)
        write_quiz_list(folder, ["walk"])
    return folder


def start_at_menu(session, term="screen"):
    return session.tmux.start(session.quoted_binary, walk_folder(session), term=term).pass_the_banner()


def type_line(pane, text):
    if text:
        pane.keys("-l", text)
    pane.keys("Enter")


@scenario("P-form quiz")
def pform_quiz(session):
    """Item 4: right forms, a wrong one with its rule, the look-up, quitting."""
    pane = start_at_menu(session)
    type_line(pane, "4")
    pane.wait_for_text(QUIZ_INSTRUCTION, 3, 1)
    pane.wait_for_text("walk ", 20, 3)
    pane.wait_for_cursor(5, 7)
    check_cell(pane, 5, 5, "P", CYAN, BLUE, bold=False)
    check_cell(pane, 20, 3, "w", GREY, BLUE, bold=True)

    for answer, row in (("Walks", 11), ("walking", 16), ("walkt", None)):
        type_line(pane, answer)
        if row:
            pane.wait_for_cursor(5, row)
    pane.wait_for_text("No, not walkt.", 5, 15)
    pane.wait_for_text("P4: ", 5, 16)
    pane.wait_for_cursor(5, 21)
    check("walked" in pane.rows()[15], "the P4 rule ends with the right form", "\n".join(pane.rows()))
    type_line(pane, "walked")
    pane.wait_for_text("Press Return ", 5, 24)
    pane.wait_for_cursor(18, 24)
    type_line(pane, "")

    # The next verb: L opens the look-up over the quiz screen.
    pane.wait_for_cursor(5, 7)
    check(pane.rows()[14][1:79] == "║" + " " * 76 + "║", "the next verb starts on a clean screen",
          "\n".join(pane.rows()))
    type_line(pane, "l")
    pane.wait_for_text("Enter verb stem: ", 33, 6)
    pane.wait_for_cursor(50, 6)
    check_cell(pane, 33, 6, "E", GREY, MAGENTA, bold=True)
    check_cell(pane, 29, 5, "╔", CYAN, MAGENTA, bold=False)
    type_line(pane, "go")
    pane.wait_for_text("go, went, gone", 33, 7)
    type_line(pane, "")
    pane.wait_for_text("P2, third person singular present simple", 5, 5)
    pane.wait_for_cursor(5, 7)
    check_cell(pane, 33, 6, " ", GREY, BLUE)

    type_line(pane, "")  # an empty answer ends the quiz
    pane.leave_from_the_menu()


@scenario("verb phrase quiz")
def phrase_quiz(session):
    """Item 5: a right present, a wrong past shown blinking, then quitting."""
    pane = start_at_menu(session)
    type_line(pane, "5")
    pane.wait_for_text("Verb phrase quiz: present and past simple active", 3, 2)
    pane.wait_for_text("L  strong verb lookup", 55, 5)
    pane.wait_for_text("walk ", 19, 4)
    pronoun = pane.rows()[9][18:].split()[0]
    check(pronoun in ("I", "you", "he", "she", "it", "they", "we"), f"a pronoun at (19, 10), not {pronoun!r}")
    pane.wait_for_cursor(14 + len(pronoun) + 1, 20)

    present = "walks" if pronoun in ("he", "she", "it") else "walk"
    type_line(pane, present.upper())
    pane.wait_for_cursor(14 + len(pronoun) + 1, 21)
    type_line(pane, "walking")
    shown = f"{pronoun} walk"
    pane.wait_for_text(shown + "ing -- incorrect", 14, 21)
    pane.wait_for_text(f"{pronoun} walked", 14, 16)
    pane.wait_for_text("(pronoun) (P4)", 14, 15)
    wrong = 14 + len(shown)
    check_cell(pane, wrong - 1, 21, "k", GREY, BLUE, bold=True)
    cell = pane.cell(wrong, 21)
    check(cell.char == "i" and cell.fg == CYAN and cell.blink, f"the wrong part blinks in cyan, is {cell}")
    cell = pane.cell(wrong + 4, 21)
    check(cell.char == "-" and cell.fg == CYAN and not cell.blink, f"' -- incorrect' is cyan, is {cell}")
    pane.wait_for_text("Press Return ", 5, 24)
    type_line(pane, "")

    # The next verb: p shows the rule pattern; an empty answer ends the quiz.
    pane.wait_for_text("walk ", 19, 4)
    type_line(pane, "p")
    pane.wait_for_text("(pronoun) (P1 or P2)", 4, 14)
    type_line(pane, "   ")
    pane.leave_from_the_menu()


@scenario("long lines at the end of a batch")
def long_lines_at_the_end_of_a_batch(session):
    """Item 4: lines that run onto row 25 at the last Press Return and at the
    closing question leave the quiz screen where it is."""
    pane = start_at_menu(session)
    type_line(pane, "4")
    for verb in range(5):
        pane.wait_for_cursor(5, 7)
        for answer in ("walks", "walking", "walked", "walked"):
            type_line(pane, answer)
        pane.wait_for_text("Good. Press Return ", 5, 24)
        pane.wait_for_cursor(24, 24)
        type_line(pane, "z" * 70 if verb == 4 else "")
    pane.wait_for_text("Section complete.  Continue (Y/N)? ", 5, 24)
    pane.wait_for_cursor(40, 24)
    for reply in ("q" * 90, "n"):
        check(pane.rows()[0][2:73] == QUIZ_INSTRUCTION, "the instruction stays on row 1", "\n".join(pane.rows()))
        check(pane.rows()[22][1] == "╚", "the frame's bottom stays on row 23", "\n".join(pane.rows()))
        check(pane.rows()[24].strip() == "", "row 25 stays blank", "\n".join(pane.rows()))
        type_line(pane, reply)
        if reply != "n":
            # Asked again on its cleared row.
            pane.wait_for_text("Section complete.  Continue (Y/N)? " + " " * 41, 5, 24)
            pane.wait_for_cursor(40, 24)
    pane.leave_from_the_menu()


@scenario("underline without blink")
def underline_without_blink(session):
    """A terminal that cannot blink (xterm-color) underlines the wrong part."""
    pane = start_at_menu(session, term="xterm-color")
    type_line(pane, "9")
    pane.wait_for_text("Verb phrase quiz: modal simple active", 3, 2)
    pane.wait_for_text("FUTURE  :", 4, 22)
    type_line(pane, "would walk")
    pane.wait_for_text("ould walk -- incorrect", row=22)
    raw = pane.tmux.run("capture-pane", "-p", "-e", "-N", "-t", pane.name).split("\n")[21]
    # The styles set right before the wrong part, reset included.
    styles = re.search(r"((?:\x1b\[[0-9;]*m)+)ould walk", raw)
    params = [p for sgr in re.findall(r"\x1b\[([0-9;]*)m", styles.group(1) if styles else "") for p in sgr.split(";")]
    check("4" in params, f"the wrong part is underlined, its row reads {raw!r}")
    check("\x1b[5m" not in raw and ";5m" not in raw and "[5;" not in raw, f"and does not blink: {raw!r}")
    type_line(pane, "")
    type_line(pane, "")
    pane.leave_from_the_menu()


if __name__ == "__main__":
    sys.exit(main(__doc__))
