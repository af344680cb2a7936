#pragma once

// The fixed grammar vocabulary the tutor shows: pronouns, P-form, aspect,
// tense and voice names, and the 48 verb phrase rule patterns. Display texts
// only; the phrase builder follows the patterns but never reads them.

#include <array>
#include <cstdint>
#include <string_view>

namespace zentrivo {

// Each value is the number the student types to choose it.
enum class Aspect : std::int16_t { Simple = 1, Progressive = 2, Perfect = 3, PerfectProgressive = 4 };
// The future is the modal tense with "will".
enum class Tense : std::int16_t { Present = 1, Past = 2, Modal = 3 };
// The active flag: false is passive, true is active.
using Voice = bool;

// The tables hold their entries from the first index on: PronounTable[0] is
// pronoun 1, AspectNames[0] is Aspect::Simple. The lookups below take the
// numbers the student sees and are what callers should use.
inline constexpr std::array<std::string_view, 7> PronounTable = {
    "I", "you", "he", "she", "it", "they", "we"};

// P1 to P5; there is no name for P0.
inline constexpr std::array<std::string_view, 5> PFormNames = {
    "P1, verb stem",
    "P2, third person singular present simple",
    "P3, present participle",
    "P4, past stem",
    "P5, past participle",
};

inline constexpr std::array<std::string_view, 4> AspectNames = {
    "simple", "progressive", "perfect", "perfect progressive"};

// "auxillary" is the spelling the student has always been shown.
inline constexpr std::array<std::string_view, 3> TenseNames = {"present", "past", "modal auxillary"};

// Indexed by the active flag, so passive comes first.
inline constexpr std::array<std::string_view, 2> VoiceNames = {"passive", "active"};

// Negation outermost, then voice, aspect and tense, tense varying fastest.
inline constexpr std::array<std::string_view, 48> PhraseRulePatterns = {
    // not negated, passive
    "(pronoun) [BE] (P5)",
    "(pronoun) [past tense of BE] (P5)",
    "(pronoun) (modal) (infinitive of BE) (P5)",
    "(pronoun) [BE] (P3 of BE) (P5)",
    "(pronoun) [past tense of BE] (P3 of BE) (P5)",
    "(pronoun) (modal) be (P3 of BE) (P5)",
    "(pronoun) [HAVE] (P5 of BE) (P5)",
    "(pronoun) had (P5 of BE) (P5)",
    "(pronoun) (modal) have (P5 of BE) (P5)",
    "(pronoun) [HAVE] been (P3 of BE) (P5)",
    "(pronoun) had been (P3 of BE) (P5)",
    "(pronoun) (modal) have been (P3 of BE) (P5)",
    // not negated, active
    "(pronoun) (P1 or P2)",
    "(pronoun) (P4)",
    "(pronoun) (modal) (P1)",
    "(pronoun) [BE] (P3)",
    "(pronoun) [past tense of BE] (P3)",
    "(pronoun) (modal) be (P3)",
    "(pronoun) [HAVE] (P5)",
    "(pronoun) had (P5)",
    "(pronoun) (modal) have (P5)",
    "(pronoun) [HAVE] been (P3)",
    "(pronoun) had been (P3)",
    "(pronoun) (modal) have been (P3)",
    // negated, passive
    "(pronoun) [BE] not (P5)",
    "(pronoun) [past tense of BE] not (P5)",
    "(pronoun) (modal) not (infinitive of BE) (P5)",
    "(pronoun) [BE] not (P3 of BE) (P5)",
    "(pronoun) [past tense of BE] not (P3 of BE) (P5)",
    "(pronoun) (modal) not be (P3 of BE) (P5)",
    "(pronoun) [HAVE] not (P5 of BE) (P5)",
    "(pronoun) had not (P5 of BE) (P5)",
    "(pronoun) (modal) not have (P5 of BE) (P5)",
    "(pronoun) [HAVE] not been (P3 of BE) (P5)",
    "(pronoun) had not been (P3 of BE) (P5)",
    "(pronoun) (modal) not have been (P3 of BE) (P5)",
    // negated, active
    "(pronoun) [DO] not (P1) { except BE }",
    "(pronoun) did not (P1) { except BE }",
    "(pronoun) (modal) not (P1)",
    "(pronoun) [BE] not (P3)",
    "(pronoun) [past tense of BE] not (P3)",
    "(pronoun) (modal) not be (P3)",
    "(pronoun) [HAVE] not (P5)",
    "(pronoun) had not (P5)",
    "(pronoun) (modal) not have (P5)",
    "(pronoun) [HAVE] not been (P3)",
    "(pronoun) had not been (P3)",
    "(pronoun) (modal) not have been (P3)",
};

// Lookups by the numbers the student sees. A number outside its table gives
// the empty text rather than reading past the table.
std::string_view PronounName(int index);        // 1 to 7
std::string_view PFormName(int pFormNumber);    // 1 to 5
std::string_view AspectName(Aspect aspect);
std::string_view TenseName(Tense tense);
std::string_view VoiceName(Voice active);

// The position in PhraseRulePatterns: 24 negated + 12 voice + 3 (aspect - 1)
// + (tense - 1); -1 when aspect or tense is outside its range.
int PhraseRulePatternIndex(bool negated, Voice active, Aspect aspect, Tense tense);
std::string_view PhraseRulePattern(bool negated, Voice active, Aspect aspect, Tense tense);

}  // namespace zentrivo
