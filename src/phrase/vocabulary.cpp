/*
 * Looks up the display names and rule patterns in the constant tables, turning the 1-based numbers
 * of the interface into array positions. Table lengths are checked while compiling, and numbers
 * outside a table are answered with an empty text at run time. The returned views point into
 * static tables, so they stay valid for the whole program.
 */
#include "phrase/vocabulary.h"

#include <cstddef>

#include "base/bounded_string.h"

namespace zentrivo {

namespace {

// An entry of exactly Bound characters still fits.
template <std::size_t Bound, std::size_t N>
constexpr bool AllFit(const std::array<std::string_view, N>& table) {
  for (std::string_view entry : table) {
    if (entry.size() > Bound) return false;
  }
  return true;
}

// Adding an entry too long for its bounded string stops the build instead of cutting the text on
// screen.
static_assert(AllFit<Word::capacity>(PronounTable));
static_assert(AllFit<TextLine::capacity>(PFormNames));
static_assert(AllFit<TextLine::capacity>(AspectNames));
static_assert(AllFit<TextLine::capacity>(TenseNames));
static_assert(AllFit<TextLine::capacity>(VoiceNames));
static_assert(AllFit<TextLine::capacity>(PhraseRulePatterns));

// 1-based entry of a table, or the empty text outside it.
template <std::size_t N>
std::string_view Entry(const std::array<std::string_view, N>& table, int number) {
  // The lower bound is tested before the cast, since a negative number would turn into a huge
  // index.
  if (number < 1 || static_cast<std::size_t>(number) > N) return {};
  return table[static_cast<std::size_t>(number) - 1];
}

}  // namespace

std::string_view PronounName(int index) { return Entry(PronounTable, index); }

std::string_view PFormName(int pFormNumber) { return Entry(PFormNames, pFormNumber); }

std::string_view AspectName(Aspect aspect) { return Entry(AspectNames, static_cast<int>(aspect)); }

std::string_view TenseName(Tense tense) { return Entry(TenseNames, static_cast<int>(tense)); }

std::string_view VoiceName(Voice active) { return VoiceNames[active ? 1 : 0]; }

int PhraseRulePatternIndex(bool negated, Voice active, Aspect aspect, Tense tense) {
  const int aspectNumber = static_cast<int>(aspect);
  const int tenseNumber = static_cast<int>(tense);
  if (aspectNumber < 1 || aspectNumber > 4 || tenseNumber < 1 || tenseNumber > 3) return -1;
  // Negated, active, perfect and past give 24 + 12 + 3 * 2 + 1 = 43, the pattern "(pronoun) had
  // not (P5)".
  return 24 * (negated ? 1 : 0) + 12 * (active ? 1 : 0) + 3 * (aspectNumber - 1) +
         (tenseNumber - 1);
}

std::string_view PhraseRulePattern(bool negated, Voice active, Aspect aspect, Tense tense) {
  const int index = PhraseRulePatternIndex(negated, active, aspect, tense);
  return index < 0 ? std::string_view() : PhraseRulePatterns[static_cast<std::size_t>(index)];
}

}  // namespace zentrivo
