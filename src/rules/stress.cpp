#include "rules/stress.h"

#include "base/ascii.h"
#include "lexicon/strong_verb_lookup.h"
#include "rules/letter_classes.h"

namespace zentrivo {

bool FinalSyllableStressed = false;

namespace {

StressQuestion InstalledQuestion = nullptr;

// The last letter is a doubling character behind a vowel that has no vowel
// in front of it. A position before the first letter reads as no letter,
// which is not a vowel.
bool EndsInSingleVowelAndDoubling(const Word& word) {
  return EndsInVowelAndDoubling(word.view()) &&
         !Vowels.Contains(word.at1(static_cast<std::ptrdiff_t>(word.size()) - 2));
}

bool IsStrongVerb(const Word& verb) {
  StrongVerb unused;
  return LookupStrongVerb(verb, unused);
}

}  // namespace

Word NormaliseWord(std::string_view word) {
  const Word cut(word);
  Word result;
  for (char c : cut) {
    if (IsAsciiUpper(c) || IsAsciiLower(c)) result += AsciiLower(c);
  }
  return result;
}

int CountSyllables(std::string_view word) {
  const Word cut(word);
  const std::size_t length = cut.size();
  int count = 0;
  std::size_t i = 0;
  while (i < length) {
    while (i < length && Consonants.Contains(cut[i])) ++i;
    if (i < length) {
      ++count;
      while (i < length && !Consonants.Contains(cut[i])) ++i;
    }
  }
  const std::string_view text = cut.view();
  if (text.find("io") != std::string_view::npos) ++count;
  if (text.find("qui") == std::string_view::npos && text.find("ui") != std::string_view::npos) ++count;
  return count;
}

void SetStressQuestion(StressQuestion question) { InstalledQuestion = question; }

StressQuestion CurrentStressQuestion() { return InstalledQuestion; }

bool AskFinalStress(const Word& verb) {
  return InstalledQuestion != nullptr && InstalledQuestion(verb);
}

bool DecideFinalStress(std::string_view verb) {
  const Word word(verb);
  const auto length = static_cast<std::ptrdiff_t>(word.size());
  if (!DoublingCharacters.Contains(word.at1(length))) return false;

  // The "u" after "q" is no vowel here: quit, quiz, equip, squid.
  const bool quiEnding = length > 3 && word.view().find("qui") == static_cast<std::size_t>(length - 4);
  if (!EndsInSingleVowelAndDoubling(word) && !quiEnding) return false;

  if (CountSyllables(word) < 2) return true;
  if (IsStrongVerb(word)) return true;
  return AskFinalStress(word);
}

bool DecideMarkedFinalStress(Word& verb) {
  const std::size_t marker = verb.view().find('*');
  // A "*" in the first position marks nothing and stays in the word. Unlike
  // DecideFinalStress there is no "qui" case: the list marks such verbs.
  if (marker != std::string_view::npos && marker >= 1) {
    verb.erase(marker);
    return true;
  }
  return EndsInSingleVowelAndDoubling(verb) && (CountSyllables(verb) < 2 || IsStrongVerb(verb));
}

bool EndsInVowelAndDoubling(std::string_view word) {
  return word.size() >= 2 && DoublingCharacters.Contains(word.back()) && Vowels.Contains(word[word.size() - 2]);
}

}  // namespace zentrivo
