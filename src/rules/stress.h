#pragma once

// Typed words brought to the form the rules expect, and the decision whether
// a verb's last syllable is stressed (stopping, not visitting).

#include <string_view>

#include "base/bounded_string.h"

namespace zentrivo {

// The stress decision for the verb whose forms are being derived; written by
// the sections and quizzes before each derivation, never reset.
extern bool FinalSyllableStressed;

// Letters only, upper case lowered, from the first 15 characters.
Word NormaliseWord(std::string_view word);

// Vowel groups, adjusted for "io" and "ui".
int CountSyllables(std::string_view word);

// How the student is asked about a verb the rules cannot settle. The tutor
// installs its pop-up panel at start-up; tests and tools install their own.
using StressQuestion = bool (*)(const Word& verb);
void SetStressQuestion(StressQuestion question);
StressQuestion CurrentStressQuestion();

// Asks the installed question; false when none is installed.
bool AskFinalStress(const Word& verb);

// For a verb the student typed (normalised, no separable part); asks only
// when neither the spelling nor the strong verb list settles it.
bool DecideFinalStress(std::string_view verb);

// For an entry of the quiz verb list: a '*' after the first character marks
// a stressed last syllable and is removed; never asks.
bool DecideMarkedFinalStress(Word& verb);

// A vowel then a doubling consonant at the end: the verbs on which a '*'
// means something, since the stress doubles that consonant.
bool EndsInVowelAndDoubling(std::string_view word);

}  // namespace zentrivo
