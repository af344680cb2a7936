#pragma once

// What the tutor records of a student's work: each asking of a quiz, each
// verb looked at in a display section, and where a verb stands in the
// review. Plain records; the stores decide how they are kept.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace zentrivo {

// Times are UTC, to the second.
using ProgressTime = std::chrono::sys_seconds;
// Where the stores and recorders take the time from: the system clock in the
// tutor, a fixed or stepping one in tests.
using ProgressClock = std::function<ProgressTime()>;
ProgressTime SystemProgressTime();

// The review keeps one schedule per verb and kind of quiz: a verb missed in
// any phrase quiz comes back in every phrase quiz.
enum class QuizKind { PForms, Phrases };
QuizKind QuizKindOfItem(int item);
// "pforms" or "phrases", as stored.
std::string_view QuizKindKey(QuizKind kind);
// "P-form quiz" or "phrase quizzes", as the report shows them.
std::string_view QuizKindName(QuizKind kind);

// What an asking does to its verb's place in the review.
enum class ReviewMove {
  Stay,  // nothing yet: more of the verb is still to be asked
  Miss,  // a wrong answer, or the rule pattern asked for
  Pass,  // the last asking of a verb answered without a miss
};

// One question of a quiz and how the student answered it.
struct Asking {
  int item = 0;           // the menu item, 4 to 24
  std::string title;      // "P-form quiz", or the phrase quiz's title
  std::string verb;       // as the quiz list holds it, a stress marker and all
  std::string pronoun;    // phrase quizzes only
  std::string asked;      // "P2" to "P5", or the tense and kind of phrase
  std::string expected;   // the right answer
  std::string answer;     // as typed, as far as the quiz keeps it
  bool right = false;     // as the quiz judged it
  bool lookedUp = false;  // the strong verb look-up opened before answering
  bool patternShown = false;  // the phrase's rule pattern asked for before answering
  std::string pattern;    // the phrase's rule pattern; empty for a P-form
  std::string rule;       // the explanation of the rule that gives the right form
  ReviewMove review = ReviewMove::Stay;
};

// Where an asking leaves its verb: a wrong answer or an asked-for pattern
// is a miss; the verb's last asking, with no miss on the way, passes it.
ReviewMove ReviewMoveOf(const Asking& asking, bool lastOfVerb, bool verbMissed);

// A verb the student looked at in menu items 1 to 3.
struct LookedAt {
  int item = 0;           // 1 to 3
  std::string verb;       // normalised, as the section used it
  std::string separablePart;
};

// The menu's own name of a display section or quiz kind: "P-forms of verbs",
// "verb phrase construction", "verb phrase tenses", "P-form quiz".
std::string_view SectionTitle(int item);

}  // namespace zentrivo
