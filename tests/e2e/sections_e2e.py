#!/usr/bin/env python3
"""The display sections (menu items 1 to 3) end to end, in tmux at 80x25.

A student's run through each section: the RULES screen and the chart of
item 1, one phrase of item 2 with the stress pop-up, three tenses of item 3;
each section left with an empty line, the menu back, X ends the tutor.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import BLUE, CYAN, MENU_TITLE, check, check_cell, main, scenario  # noqa: E402


def start_at_menu(session):
    return session.tmux.start(session.quoted_binary, session.run_dir).pass_the_banner()


def answer(pane, text, then_text, column=None, row=None):
    """Types a line and waits for what the next screen shows."""
    if text:
        pane.keys("-l", text)
    pane.keys("Enter")
    pane.wait_for_text(then_text, column, row)


def answer_all(pane, steps):
    """Answers each question and waits for the next one's prompt."""
    for typed, next_prompt in steps:
        answer(pane, typed, next_prompt)


@scenario("item 1: the RULES screen and the chart of stop")
def pform_section(session):
    pane = start_at_menu(session)
    answer(pane, "1", "Please enter a verb. Return to quit.  ", 5, 24)
    check(pane.rows()[1][29:46] == "CONJUGATION CHART", "the empty chart first", "\n".join(pane.rows()))
    pane.wait_for_cursor(43, 24)
    answer(pane, "stop", "RULES", 37, 1)
    pane.wait_for_text("Press Return for chart.", 5, 24)
    rows = pane.rows()
    check(rows[2][19:23] == "stop", "the verb at (20, 3)", "\n".join(rows))
    check("stopping" in rows[11], "P3's second rule line ends in stopping", "\n".join(rows))
    check_cell(pane, 5, 9, "P", CYAN, BLUE)
    answer(pane, "", "will have been stopping", 45, 21)
    rows = pane.rows()
    check(rows[5][17:21] == "stop" and rows[6][17:24] == "(stops)", "the simple present cells", "\n".join(rows))
    check_cell(pane, 42, 5, "╬", CYAN, BLUE)
    check_cell(pane, 15, 20, "╫", CYAN, BLUE)
    answer(pane, "Give Up", "RULES", 37, 1)
    answer(pane, "", "will have been giving Up", 45, 21)
    answer(pane, "", MENU_TITLE, 55, 2)
    pane.leave_from_the_menu()


@scenario("item 2: walk negated with She, then a passive visit and the stress pop-up")
def construction_section(session):
    pane = start_at_menu(session)
    answer(pane, "2", "Enter verb.", 55, 5)
    check(pane.rows()[0][26:49] == "VERB PHRASE CONJUGATION", "the form's title", "\n".join(pane.rows()))
    answer(pane, "Should", "Modal verbs not accepted. Press Return.", 4, 24)
    pane.keys("Enter")
    pane.wait_for_cursor(19, 3)
    answer_all(pane, (("walk", "Enter Aspect"), ("1", "Enter tense"), ("1", "Enter voice"),
                      ("a", "Negate Phrase? (Y/N)"), ("y", "Enter pronoun"), ("She", "Enter separable part")))
    answer(pane, "", "she does not walk", 4, 22)
    rows = pane.rows()
    check(rows[13][3:40] == "(pronoun) [DO] not (P1) { except BE }", "the pattern on row 14", "\n".join(rows))
    check(rows[16][3:40] == "P1 is the same as the verb stem: walk", "the P1 rule on row 17", "\n".join(rows))
    check(rows[23][3:15] == "Press Return", "Press Return on row 24", "\n".join(rows))
    answer(pane, "", "Enter verb.", 55, 5)
    check("she does not walk" not in "\n".join(pane.rows()), "the form is empty again")
    answer_all(pane, (("visit", "Enter Aspect"), ("1", "Enter tense"), ("1", "Enter voice"),
                      ("p", "Negate Phrase? (Y/N)"), ("n", "Enter pronoun"), ("it", "Enter separable part"),
                      ("", "syllable stressed? (Y/N)? ")))
    answer(pane, "N", "it is visited", 4, 22)
    answer(pane, "", "Enter verb.", 55, 5)
    answer(pane, "", MENU_TITLE, 55, 2)
    pane.leave_from_the_menu()


@scenario("item 3: give with Up in three tenses")
def tenses_section(session):
    pane = start_at_menu(session)
    answer(pane, "3", "Enter verb.", 55, 5)
    answer_all(pane, (("give", "Enter Aspect"), ("2", "Enter voice"), ("a", "Negate Phrase? (Y/N)"),
                      ("n", "Enter pronoun"), ("we", "Enter separable part")))
    answer(pane, "Up", "we will be giving up", 14, 22)
    rows = pane.rows()
    check(rows[19][13:29] == "we are giving up", "the present on row 20", "\n".join(rows))
    check(rows[20][13:30] == "we were giving up", "the past on row 21", "\n".join(rows))
    check(rows[13][13:49] == "(pronoun) [BE] (P3) (separable part)", "the present's pattern",
          "\n".join(rows))
    check_cell(pane, 4, 20, "P", CYAN, BLUE)
    check_cell(pane, 36, 10, "║", CYAN, BLUE)
    answer(pane, "", "Enter verb.", 55, 5)
    answer(pane, "", MENU_TITLE, 55, 2)
    pane.leave_from_the_menu()


if __name__ == "__main__":
    sys.exit(main(__doc__))
