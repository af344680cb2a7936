#pragma once

// The six principal forms of a verb (P0-P5) and the spelling rules that
// derive them, each with the explanation the student is shown.

#include <array>
#include <string_view>

#include "base/bounded_string.h"

namespace zentrivo {

// The explanation of one form; line2 is used only by the stressed-syllable rules.
struct RuleText {
  TextLine line1;
  TextLine line2;
};

// Indexed by the P-number 0 to 5.
using PForms = std::array<Word, 6>;
using PFormRules = std::array<RuleText, 6>;

bool IsModalVerb(std::string_view word);

// Each returns the form and replaces the whole explanation.
Word DeriveP0(std::string_view stem, RuleText& explanation);
Word DeriveP1(std::string_view stem, RuleText& explanation);
Word DeriveP2(std::string_view stem, RuleText& explanation);
// P3 and P4 read FinalSyllableStressed; P4 and P5 read StrongVerbTree.
Word DeriveP3(std::string_view stem, RuleText& explanation);
Word DeriveP4(std::string_view stem, RuleText& explanation);
Word DeriveP5(std::string_view stem, RuleText& explanation);

// Fills slots 0 and 2-5 of both records; P1 is the verb (cut to 15), and
// rules[1] is left as it was. All three give the same result; a Word is
// read in place, the others are copied into one first.
void DerivePForms(const Word& verb, PForms& forms, PFormRules& rules);
void DerivePForms(std::string_view verb, PForms& forms, PFormRules& rules);
void DerivePForms(const char* verb, PForms& forms, PFormRules& rules);

}  // namespace zentrivo
