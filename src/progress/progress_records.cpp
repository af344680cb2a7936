/*
 * Holds the small rules that map menu items to quiz kinds and names, and answers to review moves;
 * apart from the clock, results depend only on the arguments.
 */
#include "progress/progress_records.h"

namespace zentrivo {

ProgressTime SystemProgressTime() {
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

QuizKind QuizKindOfItem(int item) { return item == 4 ? QuizKind::PForms : QuizKind::Phrases; }

std::string_view QuizKindKey(QuizKind kind) { return kind == QuizKind::PForms ? "pforms" : "phrases"; }

std::string_view QuizKindName(QuizKind kind) {
  return kind == QuizKind::PForms ? "P-form quiz" : "phrase quizzes";
}

// A miss counts at once, even midway through a verb. A right last answer after an earlier miss
// gives Stay, so the verb keeps the place the miss gave it.
ReviewMove ReviewMoveOf(const Asking& asking, bool lastOfVerb, bool verbMissed) {
  if (!asking.right || asking.patternShown) return ReviewMove::Miss;
  return lastOfVerb && !verbMissed ? ReviewMove::Pass : ReviewMove::Stay;
}

std::string_view SectionTitle(int item) {
  switch (item) {
    case 1:
      return "P-forms of verbs";
    case 2:
      return "verb phrase construction";
    case 3:
      return "verb phrase tenses";
    case 4:
      return "P-form quiz";
    default:
      return "";
  }
}

}  // namespace zentrivo
