// Arbitrary words through the rules and the phrase builder, arbitrary
// phrase pairs through the comparison; every result checked against what
// the rules promise of it, not just survived.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "fuzz_check.h"
#include "lexicon/strong_verb_tree.h"
#include "phrase/verb_phrase.h"
#include "phrase/phrase_comparison.h"
#include "rules/letter_classes.h"
#include "rules/pform_rules.h"
#include "rules/stress.h"

namespace {

using namespace zentrivo;

bool stubAnswer = false;
int questionsAsked = 0;
bool AnswerStub(const Word&) {
  ++questionsAsked;
  return stubAnswer;
}

// The input cut at each zero byte.
std::vector<std::string_view> Fields(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string_view> fields;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  for (std::size_t at = 0; at <= all.size(); ++at) {
    if (at == all.size() || all[at] == '\0') {
      fields.push_back(all.substr(start, at - start));
      start = at + 1;
    }
  }
  return fields;
}

void CheckNormalised(std::string_view typed) {
  const Word word = NormaliseWord(typed);
  std::string expected;
  for (const char c : typed.substr(0, 15)) {
    if (IsAsciiLower(c) || IsAsciiUpper(c)) expected.push_back(AsciiLower(c));
  }
  FUZZ_CHECK(word == expected);
  FUZZ_CHECK(NormaliseWord(word) == word);
}

void CheckStress(const Word& verb) {
  questionsAsked = 0;
  const bool stressed = DecideFinalStress(verb);
  FUZZ_CHECK(questionsAsked <= 1);
  const char last = verb.empty() ? '\0' : verb.view().back();
  if (verb.empty() || !DoublingCharacters.Contains(last)) {
    FUZZ_CHECK(!stressed);
    FUZZ_CHECK(questionsAsked == 0);
  }
  // The student is asked only about a word of two or more syllables.
  if (questionsAsked == 1) {
    FUZZ_CHECK(CountSyllables(verb) >= 2);
    FUZZ_CHECK(stressed == stubAnswer);
  }
}

void CheckMarkedStress(std::string_view entry) {
  Word verb(entry);
  const Word before = verb;
  questionsAsked = 0;
  const bool stressed = DecideMarkedFinalStress(verb);
  FUZZ_CHECK(questionsAsked == 0);
  const std::size_t marker = before.view().find('*');
  if (marker != std::string_view::npos && marker >= 1) {
    std::string expected = before.str();
    expected.erase(marker, 1);
    FUZZ_CHECK(stressed);
    FUZZ_CHECK(verb == expected);
  } else {
    FUZZ_CHECK(verb == before);
  }
}

void CheckForms(const Word& verb) {
  PForms forms;
  PFormRules rules;
  DerivePForms(verb, forms, rules);
  FUZZ_CHECK(forms[1] == verb);
  PForms again;
  PFormRules rulesAgain;
  DerivePForms(verb.view(), again, rulesAgain);
  FUZZ_CHECK(again == forms);
  for (std::size_t p = 0; p < forms.size(); ++p) {
    FUZZ_CHECK(forms[p].size() <= Word::capacity);
    if (p != 1) FUZZ_CHECK(rules[p].line1 == rulesAgain[p].line1 && rules[p].line2 == rulesAgain[p].line2);
  }
  // A verb of letters gets forms of letters.
  const bool letters = !verb.empty() && std::all_of(verb.begin(), verb.end(), IsAsciiLower);
  if (letters) {
    for (const Word& form : forms) FUZZ_CHECK(std::all_of(form.begin(), form.end(), IsAsciiLower));
  }
}

void CheckPhrase(const Word& verb, const Word& pronoun, const Word& modal, const Word& part, std::uint8_t choices) {
  PhraseChoice choice;
  choice.tense = static_cast<Tense>(1 + choices % 3);
  choice.aspect = static_cast<Aspect>(1 + (choices / 3) % 4);
  choice.active = (choices & 0x10) == 0;
  choice.negated = (choices & 0x20) != 0;
  choice.pronoun = pronoun;
  choice.modal = modal;
  choice.separablePart = part;
  VerbPhrase phrase;
  RuleText rule;
  BuildVerbPhrase(verb, choice, phrase, rule);
  FUZZ_CHECK(phrase.size() <= VerbPhrase::capacity);
  // Words of letters make a phrase of single blanks between words, none at
  // either end, unless the bound cut it in the middle.
  const auto isWord = [](const Word& w) { return !w.empty() && std::all_of(w.begin(), w.end(), IsAsciiLower); };
  if (isWord(verb) && isWord(pronoun) && isWord(modal) && (part.empty() || isWord(part))) {
    const std::string_view text = phrase.view();
    FUZZ_CHECK(!text.empty() && text.front() != ' ');
    FUZZ_CHECK(text.find("  ") == std::string_view::npos);
    FUZZ_CHECK(text.back() != ' ' || text.size() == VerbPhrase::capacity);
    FUZZ_CHECK(text.starts_with(pronoun == "i" ? std::string_view("I") : pronoun.view()));
  }
}

void CheckNormalisedPhrase(std::string_view text) {
  const Phrase phrase = NormalisePhrase(text);
  const std::string_view p = phrase.view();
  FUZZ_CHECK(p.size() <= std::min<std::size_t>(text.size(), 50));
  FUZZ_CHECK(p.empty() || (p.front() != ' ' && p.back() != ' '));
  FUZZ_CHECK(p.find("  ") == std::string_view::npos);
  FUZZ_CHECK(std::none_of(p.begin(), p.end(), IsAsciiUpper));
  FUZZ_CHECK(NormalisePhrase(p) == phrase);
}

void CheckDifference(std::string_view typed, std::string_view expectedText) {
  // The caller's promise: an answer in normalised form but for its letter
  // case, not empty, that differs from the expected phrase.
  Phrase answer = NormalisePhrase(typed);
  const Phrase expected(expectedText);
  const Phrase a = answer;
  const Phrase e = NormalisePhrase(expected);
  if (a.empty() || a == e) return;
  const std::size_t position = FindPhraseDifference(answer, expected);
  FUZZ_CHECK(position >= 1 && position <= a.size() + 1);
  FUZZ_CHECK(a.view().substr(0, position - 1) == e.view().substr(0, position - 1));
  if (position <= a.size()) {
    FUZZ_CHECK(answer == a);
    FUZZ_CHECK(position > e.size() || a[position - 1] != e[position - 1]);
  } else {
    // A correct beginning: the marks copy the shape of what is missing.
    FUZZ_CHECK(e.view().starts_with(a.view()));
    FUZZ_CHECK(answer.size() == e.size());
    for (std::size_t i = a.size(); i < e.size(); ++i) FUZZ_CHECK(answer[i] == (e[i] == ' ' ? ' ' : '.'));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FillLetterClasses();
  SetStressQuestion(AnswerStub);
  // A few strong verbs, so that the lookups and the strong forms run.
  const StrongVerb verbs[] = {{"stand", "stood", "stood"}, {"come", "came", "come"}, {"be", "were", "been"},
                              {"begin", "began", "begun"}, {"go", "went", "gone"},   {"set", "set", "set"}};
  FillStrongVerbTree(verbs, StrongVerbTree);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  stubAnswer = (data[0] & 1) != 0;
  const std::uint8_t choices = data[0] >> 1;
  const std::vector<std::string_view> fields = Fields(data + 1, size - 1);
  const auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string_view(); };

  for (const std::string_view f : fields) {
    CheckNormalised(f);
    CheckMarkedStress(f);
    CheckNormalisedPhrase(f);
    const Word verb = NormaliseWord(f);
    CheckStress(verb);
    CheckForms(verb);
    CheckForms(Word(f));  // raw, as a quiz list may hold it
  }
  CheckPhrase(NormaliseWord(field(0)), NormaliseWord(field(1)), NormaliseWord(field(2)), NormaliseWord(field(3)),
              choices);
  CheckPhrase(Word(field(0)), Word(field(1)), Word(field(2)), Word(field(3)), choices);
  CheckDifference(field(0), field(1));
  CheckDifference(field(1), field(0));
  return 0;
}
