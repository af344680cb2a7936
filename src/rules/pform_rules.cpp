#include "rules/pform_rules.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>

#include "lexicon/strong_verb_lookup.h"
#include "rules/letter_classes.h"
#include "rules/stress.h"

// DerivePForms has a budget of about a hundred nanoseconds for six forms and
// five explanation lines. Appending piece by piece costs a library call per
// piece, and reading a word back just after writing it letter by letter
// stalls the processor, so forms and lines are written here through Writer:
// fixed-size copies straight into the target's storage, from the stem, the
// strong verb record and compile-time literals only.

namespace zentrivo {

namespace {

// A string literal as a template argument, so that each explanation's
// opening text can be laid out at compile time.
template <std::size_t N>
struct Literal {
  constexpr Literal(const char (&text)[N]) { std::copy_n(text, N, chars); }  // NOLINT: implicit on purpose
  // The same text with its second character replaced (the digit of "P4: ").
  constexpr Literal WithDigit(char digit) const {
    Literal copy = *this;
    copy.chars[1] = digit;
    return copy;
  }
  static constexpr std::size_t length = N - 1;
  char chars[N];
};

// A string of full length that begins with the text; its tail is never shown.
template <std::size_t Capacity>
constexpr BoundedString<Capacity> FullLength(const char* text, std::size_t length) {
  std::array<char, Capacity> chars{};
  for (std::size_t i = 0; i < Capacity; ++i) chars[i] = i < length ? text[i] : ' ';
  return std::string_view(chars.data(), Capacity);
}

// Not const on purpose: a constant the optimiser can see is rebuilt in place,
// which costs more than copying it from memory.
template <Literal text>
constinit TextLine LineStart = FullLength<TextLine::capacity>(text.chars, text.length);
constinit Word BlankWord = FullLength<Word::capacity>("", 0);

// A form as the rules build it: the stem or its first letters, perhaps its
// last letter once more, then a suffix of at most four letters; as a word it
// is cut to 15.
struct Form {
  const Word& stem;
  std::size_t kept;
  char doubled;        // '\0' for none
  const char* suffix;  // four characters stored, suffixLength of them used
  std::size_t suffixLength;
};

// Suffixes padded to four characters, so that each is copied in one move.
template <Literal text>
constexpr std::array<char, 4> PaddedSuffix = [] {
  static_assert(text.length <= 4);
  std::array<char, 4> padded{};
  std::copy_n(text.chars, text.length, padded.begin());
  return padded;
}();

template <Literal suffix>
Form Made(const Word& stem, std::size_t kept, char doubled = '\0') {
  return Form{stem, kept, doubled, PaddedSuffix<suffix>.data(), suffix.length};
}

// Writes a BoundedString through fixed-size copies into its storage. The
// target first becomes a copy of a full-length string, so that its length
// covers every position written; the destructor cuts it to what was written.
template <std::size_t Capacity>
class Writer {
 public:
  Writer(BoundedString<Capacity>& target, const BoundedString<Capacity>& fullStart, std::size_t used)
      : target_(target), length_(used) {
    target_ = fullStart;
  }
  ~Writer() { target_.truncate(length_); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  template <std::size_t N>
  Writer& operator<<(const char (&literal)[N]) {
    Put(literal, N - 1, N - 1);
    return *this;
  }
  Writer& operator<<(const Word& word) {
    Put(word.data(), Word::capacity, word.size());
    return *this;
  }
  // A single letter; '\0', no letter, adds nothing.
  Writer& operator<<(char letter) {
    if (letter != '\0' && length_ < Capacity) target_[length_++] = letter;
    return *this;
  }
  Writer& operator<<(const Form& form) {
    const std::size_t start = length_;
    Put(form.stem.data(), Word::capacity, form.kept);
    *this << form.doubled;
    Put(form.suffix, 4, form.suffixLength);
    length_ = std::min(length_, start + Word::capacity);
    return *this;
  }

 private:
  // Copies `stored` characters when they fit, of which the first `used`
  // count; what lies behind them is overwritten or cut later.
  void Put(const char* text, std::size_t stored, std::size_t used) {
    if (length_ + stored <= Capacity) {
      std::memcpy(&target_[length_], text, stored);
    } else if (length_ < Capacity) {
      std::memcpy(&target_[length_], text, std::min(used, Capacity - length_));
    }
    length_ = std::min(length_ + used, Capacity);
  }

  BoundedString<Capacity>& target_;
  std::size_t length_;
};

template <Literal start>
Writer<TextLine::capacity> Line(TextLine& line) {
  return Writer<TextLine::capacity>(line, LineStart<start>, start.length);
}

Writer<Word::capacity> FormIn(Word& form) { return Writer<Word::capacity>(form, BlankWord, 0); }

void StoreForm(Word& target, const Form& form) { FormIn(target) << form; }

// The letters the rules look at. A position before the first letter reads as
// '\0', which is no letter of any class.
char LastLetter(const Word& stem) { return stem.at1(static_cast<std::ptrdiff_t>(stem.size())); }
char LetterBeforeLast(const Word& stem) { return stem.at1(static_cast<std::ptrdiff_t>(stem.size()) - 1); }

std::size_t AllBut(const Word& stem, std::size_t letters) {
  return stem.size() >= letters ? stem.size() - letters : 0;
}

template <std::size_t N>
bool Is(const Word& word, const char (&text)[N]) {
  return word.size() == N - 1 && std::memcmp(word.data(), text, N - 1) == 0;
}

bool IsModal(const Word& word) {
  // By length first: the same answer as comparing with each modal in turn.
  switch (word.size()) {
    case 3:
      return Is(word, "can") || Is(word, "may");
    case 4:
      return Is(word, "must") || Is(word, "will");
    case 5:
      return Is(word, "would") || Is(word, "could") || Is(word, "might") || Is(word, "shall");
    case 6:
      return Is(word, "should");
    default:
      return false;
  }
}

// The rules: each stores its form and its explanation.

void RuleP0(const Word& verb, Word& form, RuleText& explanation) {
  explanation.line2.clear();
  if (Is(verb, "be")) {
    form = "am";
    Line<"\"be\" is a special case: \"am\"">(explanation.line1);
    return;
  }
  form = verb;
  Line<"Normal default, P0 is the same as P1: ">(explanation.line1) << verb;
}

void RuleP2(const Word& verb, Word& form, RuleText& explanation) {
  explanation.line2.clear();
  const char last = LastLetter(verb);
  const char beforeLast = LetterBeforeLast(verb);
  if (Is(verb, "have")) {
    form = "has";
    Line<"P2: \"have\" is a special case: has">(explanation.line1);
    return;
  }
  if (Is(verb, "be")) {
    form = "is";
    Line<"P2: \"be\" is a special case: is">(explanation.line1);
    return;
  }
  if (IsModal(verb)) {
    form = verb;
    Line<"P2: \"">(explanation.line1) << verb << "\" is a modal verb. Third person singular is still "
                                      << verb;
    return;
  }
  const bool sibilant = last == 's' || last == 'z';
  if (sibilant && Consonants.Contains(beforeLast)) {
    const Form made = Made<"es">(verb, verb.size());
    StoreForm(form, made);
    Line<"P2: Ends with Cs or Cz, add \"es\": ">(explanation.line1) << made;
    return;
  }
  if (sibilant) {
    const Form made = Made<"es">(verb, verb.size(), last);
    StoreForm(form, made);
    Line<"P2: Ends with Vs or Vz, double the \"">(explanation.line1) << last << "\" and add \"es\": "
                                                                     << made;
    return;
  }
  if (last == 'y' && Consonants.Contains(beforeLast)) {
    const Form made = Made<"ies">(verb, AllBut(verb, 1));
    StoreForm(form, made);
    Line<"P2: Ends with Cy, drop \"y\" and add \"ies\": ">(explanation.line1) << made;
    return;
  }
  if (last == 'o' || last == 'x' || (last == 'h' && (beforeLast == 'c' || beforeLast == 's'))) {
    const Form made = Made<"es">(verb, verb.size());
    StoreForm(form, made);
    Line<"P2: Ends with \"ch\", \"sh\", \"x\" or \"o\", add \"es\": ">(explanation.line1) << made;
    return;
  }
  const Form made = Made<"s">(verb, verb.size());
  StoreForm(form, made);
  Line<"P2: Normal default: add \"s\": ">(explanation.line1) << made;
}

void RuleP3(const Word& verb, Word& form, RuleText& explanation) {
  const char last = LastLetter(verb);
  const char beforeLast = LetterBeforeLast(verb);
  if (Is(verb, "be")) {
    form = "being";
    explanation.line2.clear();
    Line<"P3: \"be\" is a special case: being">(explanation.line1);
    return;
  }
  if (Vowels.Contains(beforeLast) && last == 'c') {
    const Form made = Made<"king">(verb, verb.size());
    StoreForm(form, made);
    explanation.line2.clear();
    Line<"P3: Ends with Vc, add \"king\": ">(explanation.line1) << made;
    return;
  }
  if (last == 'e' && (Consonants.Contains(beforeLast) || beforeLast == 'u')) {
    const Form made = Made<"ing">(verb, AllBut(verb, 1));
    StoreForm(form, made);
    explanation.line2.clear();
    Line<"P3: Ends with Ce or \"ue\", drop the \"e\" and add \"ing\": ">(explanation.line1) << made;
    return;
  }
  if (FinalSyllableStressed) {
    // With no last letter (the empty stem) there is nothing to double.
    const Form made = Made<"ing">(verb, verb.size(), last);
    StoreForm(form, made);
    Line<"P3: Stressed syllable, ends with single vowel followed by">(explanation.line1);
    Line<"doubling character, double the \"">(explanation.line2) << last << "\" and add \"ing\": "
                                                                 << made;
    return;
  }
  explanation.line2.clear();
  if (last == 'e' && beforeLast == 'i') {
    const Form made = Made<"ying">(verb, AllBut(verb, 2));
    StoreForm(form, made);
    Line<"P3: Ends with \"ie\", drop \"ie\" and add \"ying\": ">(explanation.line1) << made;
    return;
  }
  const Form made = Made<"ing">(verb, verb.size());
  StoreForm(form, made);
  Line<"P3: Normal default, add \"ing\": ">(explanation.line1) << made;
}

// Rows 2 to 6 of the past stem, everything but the strong verb list, with
// the explanation named "P4: " or "P5: ": a weak verb's past participle is
// its past stem, explained as "P5: " and the rest of the P4 line.
template <char Digit>
void WeakPast(const Word& stem, Word& form, RuleText& explanation) {
  static constexpr auto P = [](auto text) { return text.WithDigit(Digit); };
  const char last = LastLetter(stem);
  const char beforeLast = LetterBeforeLast(stem);
  if (last == 'e') {
    const Form made = Made<"d">(stem, stem.size());
    StoreForm(form, made);
    explanation.line2.clear();
    Line<P(Literal("P4: Ends with \"e\", drop the \"e\" and add \"ed\": "))>(explanation.line1) << made;
    return;
  }
  if (last == 'y' && Consonants.Contains(beforeLast)) {
    const Form made = Made<"ied">(stem, AllBut(stem, 1));
    StoreForm(form, made);
    explanation.line2.clear();
    Line<P(Literal("P4: Ends with Cy, drop \"y\" and add \"ied\": "))>(explanation.line1) << made;
    return;
  }
  if (FinalSyllableStressed) {
    const Form made = Made<"ed">(stem, stem.size(), last);
    StoreForm(form, made);
    Line<P(Literal("P4: Stressed syllable, ends with single vowel followed by a doubling"))>(
        explanation.line1);
    Line<"character, double the \"">(explanation.line2) << last << "\" and add \"ed\": " << made;
    return;
  }
  explanation.line2.clear();
  if (Vowels.Contains(beforeLast) && last == 'c') {
    const Form made = Made<"ked">(stem, stem.size());
    StoreForm(form, made);
    Line<P(Literal("P4: Ends with Vc, add \"ked\": "))>(explanation.line1) << made;
    return;
  }
  const Form made = Made<"ed">(stem, stem.size());
  StoreForm(form, made);
  Line<P(Literal("P4: Normal default, add \"ed\": "))>(explanation.line1) << made;
}

void StrongP4(const StrongVerb& verb, Word& form, RuleText& explanation) {
  form = verb.pastStem;
  explanation.line2.clear();
  Line<"P4: \"">(explanation.line1) << verb.stem << "\" is a strong verb, past stem is: " << verb.pastStem;
}

void StrongP5(const StrongVerb& verb, Word& form, RuleText& explanation) {
  form = verb.pastParticiple;
  explanation.line2.clear();
  Line<"P5: \"">(explanation.line1) << verb.stem << "\" is a strong verb. Past participle is: "
                                    << verb.pastParticiple;
}

}  // namespace

bool IsModalVerb(std::string_view word) { return IsModal(Word(word)); }

Word DeriveP0(std::string_view stem, RuleText& explanation) {
  Word form;
  RuleP0(Word(stem), form, explanation);
  return form;
}

Word DeriveP1(std::string_view stem, RuleText& explanation) {
  const Word verb(stem);
  explanation.line2.clear();
  Line<"P1 is the same as the verb stem: ">(explanation.line1) << verb;
  return verb;
}

Word DeriveP2(std::string_view stem, RuleText& explanation) {
  Word form;
  RuleP2(Word(stem), form, explanation);
  return form;
}

Word DeriveP3(std::string_view stem, RuleText& explanation) {
  Word form;
  RuleP3(Word(stem), form, explanation);
  return form;
}

Word DeriveP4(std::string_view stem, RuleText& explanation) {
  const Word verb(stem);
  Word form;
  StrongVerb strong;
  if (LookupStrongVerb(verb, strong)) {
    StrongP4(strong, form, explanation);
  } else {
    WeakPast<'4'>(verb, form, explanation);
  }
  return form;
}

Word DeriveP5(std::string_view stem, RuleText& explanation) {
  const Word verb(stem);
  Word form;
  StrongVerb strong;
  if (LookupStrongVerb(verb, strong)) {
    StrongP5(strong, form, explanation);
  } else {
    WeakPast<'5'>(verb, form, explanation);
  }
  return form;
}

void DerivePForms(const Word& verb, PForms& forms, PFormRules& rules) {
  // The verb is read while the forms are written: one of them must not be it.
  if (std::less_equal<>()(&forms.front(), &verb) && std::less_equal<>()(&verb, &forms.back())) {
    const Word copy = verb;
    DerivePForms(copy, forms, rules);
    return;
  }
  // One lookup serves both past forms; nothing here changes the tree.
  StrongVerb strong;
  const bool isStrong = LookupStrongVerb(verb, strong);
  RuleP0(verb, forms[0], rules[0]);
  forms[1] = verb;
  RuleP2(verb, forms[2], rules[2]);
  RuleP3(verb, forms[3], rules[3]);
  if (isStrong) {
    StrongP4(strong, forms[4], rules[4]);
    StrongP5(strong, forms[5], rules[5]);
  } else {
    WeakPast<'4'>(verb, forms[4], rules[4]);
    WeakPast<'5'>(verb, forms[5], rules[5]);
  }
}

void DerivePForms(std::string_view verb, PForms& forms, PFormRules& rules) {
  DerivePForms(Word(verb), forms, rules);
}

void DerivePForms(const char* verb, PForms& forms, PFormRules& rules) {
  DerivePForms(std::string_view(verb), forms, rules);
}

}  // namespace zentrivo
