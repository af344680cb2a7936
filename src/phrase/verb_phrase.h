#pragma once

// A verb conjugated into a finite verb phrase, with the explanation of the
// rule that produced the verb's own form. Pure: draws nothing, asks nothing.

#include <string_view>

#include "base/bounded_string.h"
#include "phrase/vocabulary.h"
#include "rules/pform_rules.h"

namespace zentrivo {

// The student's choices for one phrase.
struct PhraseChoice {
  Tense tense = Tense::Present;
  Aspect aspect = Aspect::Simple;
  Voice active = true;
  bool negated = false;
  Word pronoun;        // lower case; "i" is the first person
  Word modal;          // used only in the modal tense
  Word separablePart;  // placed after the verb group; may be empty
};

using VerbPhrase = Phrase;

// "he", "she", "it" or "one", exactly.
bool IsThirdPersonSingular(std::string_view pronoun);

// False for "be": English has no passive of it ("it is been"), so the
// sections refuse that choice, the quizzes never ask it and the tool refuses
// it. The builder itself still builds whatever it is given.
bool HasPassiveVoice(std::string_view verb);

// The layers below each write the phrase and replace the whole rule text.
// String arguments are cut to 15 characters on entry. FinalSyllableStressed
// must hold the verb's stress whenever the phrase needs its P3, P4 or P5.

// Simple or perfect aspect only (the progressive ones are built on these).
void BuildBasePhrase(std::string_view verb, Tense tense, Aspect aspect, bool negated,
                     std::string_view pronoun, std::string_view modal, VerbPhrase& phrase,
                     RuleText& rule);

void BuildAspectPhrase(std::string_view verb, Tense tense, Aspect aspect, bool negated,
                       std::string_view pronoun, std::string_view modal, VerbPhrase& phrase,
                       RuleText& rule);

// The entry point for the sections and the quiz: voice and separable part on
// top of the aspect phrase.
void BuildVerbPhrase(std::string_view verb, const PhraseChoice& choice, VerbPhrase& phrase,
                     RuleText& rule);

}  // namespace zentrivo
