#include "quiz/pform_quiz.h"

#include <string>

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

// The rule line cut at the frame; line 1 is padded to it as well, so that
// nothing of a long typed answer stays beside the rule.
std::string FittedLine(std::string_view line, bool padded) {
  const std::size_t width = PFormLastColumn - AnswerColumn + 1;
  std::string fitted(line.substr(0, std::min(line.size(), width)));
  if (padded) fitted.resize(width, ' ');
  return fitted;
}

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
    WriteAt(AnswerColumn, row, FittedLine(rules[form].line1, true));
    WriteAt(AnswerColumn, row + 1, FittedLine(rules[form].line2, false));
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
