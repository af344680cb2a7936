#pragma once

// Menu items 5 to 24: the student types whole verb phrases of verbs drawn
// from the quiz verb list, for a random pronoun, in the tenses of one of
// twenty variants, on the three-tense form; the wrong part of an answer
// blinks.

#include <cstdint>
#include <string>

#include "phrase/vocabulary.h"
#include "quiz/quiz_verb_list.h"

namespace zentrivo {

// 1 to 20: the menu item minus 4.
using QuizVariant = std::int16_t;

// What a variant asks: the tenses from first to last, in one aspect, voice
// and negation.
struct QuizVariantPlan {
  Tense firstTense = Tense::Present;
  Tense lastTense = Tense::Modal;
  Aspect aspect = Aspect::Simple;
  Voice active = true;
  bool negated = false;
};

// Variants 1-4 ask present and past, 5-8 the future alone, the others all
// three; the aspect cycles with the variant; 9-12 and 17-20 are passive;
// 13-20 negated. False outside 1 to 20.
[[nodiscard]] bool PlanQuizVariant(QuizVariant variant, QuizVariantPlan& plan);

// "Verb phrase quiz: " and what the variant asks, as its title reads.
std::string QuizVariantTitle(QuizVariant variant, const QuizVariantPlan& plan);

// Blanks columns 4 to 74 of the rule rows 14 to 16, in the current colours.
void ClearRuleArea();

// Until an empty answer, or N at the end of a batch. Exactly l opens the
// strong verb look-up, exactly p shows the phrase's rule pattern (and the
// verb comes back later); both ask again. Does nothing for a variant
// outside 1 to 20.
void RunVerbPhraseQuiz(QuizVariant variant);
// The same with the random source given, so tests can fix the seed, and each
// phrase answered recorded.
void RunVerbPhraseQuiz(QuizVariant variant, QuizRandom& random, const QuizProgress& progress = {});

}  // namespace zentrivo
