#include "quiz/pform_quiz.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/drawing.h"
#include "panels/strong_verb_lookup_dialog.h"
#include "quiz/quiz_answer_line.h"
#include "rules/pform_rules.h"
#include "rules/stress.h"
#include "sections/pform_display.h"

namespace zentrivo {

namespace {

constexpr int FirstAskedForm = 2;
constexpr int LastAskedForm = 5;
constexpr int AnswerColumn = 5;

enum class Reply { Right, Wrong, Quit };

constexpr std::size_t LineWidth = PFormLastColumn - AnswerColumn + 1;
constexpr std::size_t TagLength = 4;  // "P3: "

// Line 1 of a rule inside the frame, padded to it so that nothing of a long
// typed answer stays beside it. A line too long for the frame (a strong verb
// and its form both at 15 letters) loses its tag rather than the form it
// ends with; the band's name says which form it is.
std::string FittedFirstLine(std::string_view line) {
  if (line.size() > LineWidth && line.size() > TagLength) line.remove_prefix(TagLength);
  std::string fitted(line.substr(0, std::min(line.size(), LineWidth)));
  fitted.resize(LineWidth, ' ');
  return fitted;
}

std::string_view FittedSecondLine(std::string_view line) { return line.substr(0, std::min(line.size(), LineWidth)); }

Reply AskForm(int form, const PForms& forms, const PFormRules& rules) {
  const int row = PFormRuleRows[form - FirstAskedForm];
  for (;;) {
    WriteAt(AnswerColumn, row, std::string(43, ' '));
    MoveCursor(AnswerColumn, row);
    const Word answer = NormaliseWord(ReadAnswerLine(Word::capacity, PFormLastColumn));
    if (answer == "l") {
      StrongVerbLookupDialog();
      continue;
    }
    if (answer == forms[form]) return Reply::Right;
    if (answer.empty()) return Reply::Quit;
    WriteAt(AnswerColumn, row - 1, "No, not " + answer.str() + ".");
    WriteAt(AnswerColumn, row, FittedFirstLine(rules[form].line1));
    WriteAt(AnswerColumn, row + 1, FittedSecondLine(rules[form].line2));
    return Reply::Wrong;
  }
}

}  // namespace

void RunPFormQuiz(QuizRandom& random) {
  QuizVerbList list;
  if (!OpenQuizVerbList(list)) return;
  DrawPFormScreen();
  WriteAt(3, 1, "Enter verb form. Press Return to quit. Enter L for strong verb look up.");
  SaveScreen(SectionSnapshot);
  RunQuizBatches(list, random, [](const Word& verb) {
    WriteAt(20, 3, verb);
    PForms forms;
    PFormRules rules;
    DerivePForms(verb, forms, rules);
    bool missed = false;
    for (int form = FirstAskedForm; form <= LastAskedForm; ++form) {
      const Reply reply = AskForm(form, forms, rules);
      if (reply == Reply::Quit) return VerbOutcome::Quit;
      if (reply == Reply::Wrong) missed = true;
    }
    return missed ? VerbOutcome::Missed : VerbOutcome::Right;
  });
}

void RunPFormQuiz() {
  QuizRandom random;
  RunPFormQuiz(random);
}

}  // namespace zentrivo
