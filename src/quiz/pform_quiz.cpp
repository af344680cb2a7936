#include "quiz/pform_quiz.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/drawing.h"
#include "panels/strong_verb_lookup_dialog.h"
#include "rules/pform_rules.h"
#include "rules/stress.h"
#include "sections/pform_display.h"
#include "sections/section_steps.h"

namespace zentrivo {

namespace {

constexpr int FirstAskedForm = 2;
constexpr int LastAskedForm = 5;
constexpr int AnswerColumn = 5;

enum class Reply { Right, Wrong, Quit };

constexpr std::size_t LineWidth = PFormLastColumn - AnswerColumn + 1;
constexpr std::size_t TagLength = 4;  // "P3: "

// Line 1 of a rule as the quiz shows it, tag and all. A line too long for
// the frame (a strong verb and its form both at 15 letters) loses its tag
// rather than the form it ends with; the band's name says which form it is.
std::string_view FirstLineShown(std::string_view line) {
  if (line.size() > LineWidth) line.remove_prefix(TagLength);
  return line;
}

Reply AskForm(int form, const PForms& forms, const PFormRules& rules) {
  const int row = PFormRuleRows[form - FirstAskedForm];
  for (;;) {
    EraseReadingLine(AnswerColumn, row);
    const Word answer = NormaliseWord(ReadWordAnswer(AnswerColumn, row, PFormLastColumn));
    if (answer == "l") {
      StrongVerbLookupDialog();
      continue;
    }
    if (answer == forms[form]) return Reply::Right;
    if (answer.empty()) return Reply::Quit;
    WriteAt(AnswerColumn, row - 1, "No, not " + answer.str() + ".");
    WriteInCell(AnswerColumn, row, FirstLineShown(rules[form].line1), PFormLastColumn);
    WriteInCell(AnswerColumn, row + 1, rules[form].line2, PFormLastColumn);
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
