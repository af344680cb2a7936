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

// The answer to one form as the quiz judged it, and what the student did
// before giving it.
struct FormAnswer {
  Reply reply = Reply::Quit;
  Word typed;
  bool lookedUp = false;
};

FormAnswer AskForm(int form, const PForms& forms, const PFormRules& rules) {
  const int row = PFormRuleRows[form - FirstAskedForm];
  FormAnswer result;
  for (;;) {
    EraseReadingLine(AnswerColumn, row);
    result.typed = ReadWordAnswer(AnswerColumn, row, PFormLastColumn);
    const Word answer = NormaliseWord(result.typed);
    if (answer == "l") {
      StrongVerbLookupDialog();
      result.lookedUp = true;
      continue;
    }
    if (answer == forms[form]) {
      result.reply = Reply::Right;
      return result;
    }
    if (answer.empty()) return result;
    WriteAt(AnswerColumn, row - 1, "No, not " + answer.str() + ".");
    WriteInCell(AnswerColumn, row, FirstLineShown(rules[form].line1), PFormLastColumn);
    WriteInCell(AnswerColumn, row + 1, rules[form].line2, PFormLastColumn);
    result.reply = Reply::Wrong;
    return result;
  }
}

Asking FormAsking(const Word& listed, int form, const PForms& forms, const PFormRules& rules,
                  const FormAnswer& answer, bool verbMissed) {
  Asking asking;
  asking.item = 4;
  asking.title = SectionTitle(4);
  asking.verb = listed.str();
  asking.asked = std::string("P").append(std::to_string(form));
  asking.expected = forms[form].str();
  asking.answer = answer.typed.str();
  asking.right = answer.reply == Reply::Right;
  asking.lookedUp = answer.lookedUp;
  asking.rule = RecordedRule(rules[form]);
  asking.review = ReviewMoveOf(asking, form == LastAskedForm, verbMissed);
  return asking;
}

}  // namespace

void RunPFormQuiz(QuizRandom& random, const QuizProgress& progress) {
  QuizVerbList list;
  if (!OpenQuizVerbList(list)) return;
  DrawPFormScreen();
  WriteAt(3, 1, "Enter verb form. Press Return to quit. Enter L for strong verb look up.");
  SaveScreen(SectionSnapshot);
  RunQuizBatches(list, random, [&progress](const Word& verb, const Word& listed) {
    WriteAt(20, 3, verb);
    PForms forms;
    PFormRules rules;
    DerivePForms(verb, forms, rules);
    bool missed = false;
    for (int form = FirstAskedForm; form <= LastAskedForm; ++form) {
      const FormAnswer answer = AskForm(form, forms, rules);
      if (answer.reply == Reply::Quit) return VerbOutcome::Quit;
      if (answer.reply == Reply::Wrong) missed = true;
      progress.recorder->RecordAsking(FormAsking(listed, form, forms, rules, answer, missed));
    }
    return missed ? VerbOutcome::Missed : VerbOutcome::Right;
  }, QuizKind::PForms, progress.review);
}

void RunPFormQuiz() {
  QuizRandom random;
  RunPFormQuiz(random);
}

}  // namespace zentrivo
