#include "rules/pform_rules.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

#include "base/word_bits.h"
#include "lexicon/strong_verb_lookup.h"
#include "rules/letter_classes.h"
#include "rules/stress.h"

// DerivePForms has a budget of well under a hundred nanoseconds for six
// forms and five explanation lines, so forms and lines are written straight
// into the target's storage through a pointer, in fixed-size copies from the
// stem, the strong verb list and compile-time literals: no library call per
// piece, no length worked out piece by piece, and nothing read back just
// after it was written (which stalls the processor). A line first becomes a
// copy of a full-length string that begins with its opening text, so that
// its length covers every position written, and is then cut to what counts.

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

// How far past its position each piece may write: a word or a form is
// copied whole from storage, whatever its length.
constexpr std::size_t WordRoom = Word::capacity;
constexpr std::size_t LetterRoom = 1;
constexpr std::size_t FormRoom = Word::capacity + 1 + 4;  // stem, doubled letter, suffix

// A form as the rules build it: the stem or its first letters, perhaps its
// last letter once more, then a suffix of at most four letters; as a word it
// is cut to 15.
struct Form {
  const Word& stem;
  std::size_t kept;
  char doubled;          // '\0' for none
  std::uint32_t suffix;  // the suffix's letters, the first in the lowest byte
  std::size_t suffixLength;

  std::size_t Doubled() const { return doubled != '\0' ? 1 : 0; }
  std::size_t Length() const { return std::min(kept + Doubled() + suffixLength, Word::capacity); }
};

template <Literal text>
constexpr std::uint32_t PackedSuffix = [] {
  static_assert(text.length <= 4);
  std::uint32_t packed = 0;
  for (std::size_t i = 0; i < text.length; ++i) {
    packed |= std::uint32_t{static_cast<unsigned char>(text.chars[i])} << (8 * i);
  }
  return packed;
}();

template <Literal suffix>
Form Made(const Word& stem, std::size_t kept, char doubled = '\0') {
  return Form{stem, kept, doubled, PackedSuffix<suffix>, suffix.length};
}

// Pieces of a line, each written at `out` and returning the end of what
// counts; what lies behind that is overwritten by the next piece or cut.
template <Literal text>
char* Put(char* out) {
  std::memcpy(out, text.chars, text.length);
  return out + text.length;
}

char* Put(char* out, const Word& word) {
  std::memcpy(out, word.data(), Word::capacity);
  return out + word.size();
}

// A single letter; '\0', no letter, adds nothing.
char* Put(char* out, char letter) {
  *out = letter;
  return out + (letter != '\0' ? 1 : 0);
}

char* Put(char* out, const Form& form) {
  std::memcpy(out, form.stem.data(), Word::capacity);
  // Without a doubled letter the suffix goes over this one.
  out[form.kept] = form.doubled;
  std::memcpy(out + form.kept + form.Doubled(), &form.suffix, sizeof form.suffix);
  return out + form.Length();
}

// Starts a line whose pieces after the opening text write at most `room`
// characters past it, which the line must hold.
template <Literal start, std::size_t room>
char* Begin(TextLine& line) {
  static_assert(start.length + room <= TextLine::capacity);
  line = LineStart<start>;
  return &line[0] + start.length;
}

void End(TextLine& line, const char* end) { line.truncate(static_cast<std::size_t>(end - &line[0])); }

// A line of just its opening text.
template <Literal text>
void SetLine(TextLine& line) {
  End(line, Begin<text, 0>(line));
}

// A line of its opening text and the form.
template <Literal start>
void SetLine(TextLine& line, const Form& form) {
  End(line, Put(Begin<start, FormRoom>(line), form));
}

// A word of full length: copied whole, it gives a form the length that
// covers every position written, without a library call.
constinit Word FullWord = FullLength<Word::capacity>("", 0);

// The form's letters past the stem, letter by letter up to the bound.
void StoreNearBound(Word& target, const Form& form) {
  std::size_t i = form.kept;
  if (form.doubled != '\0' && i < Word::capacity) target[i++] = form.doubled;
  for (std::size_t k = 0; k < form.suffixLength && i < Word::capacity; ++k) {
    target[i++] = static_cast<char>(form.suffix >> (8 * k));
  }
}

[[gnu::always_inline]] inline void Store(Word& target, const Form& form) {
  target = FullWord;
  std::memcpy(&target[0], form.stem.data(), Word::capacity);
  const std::size_t at = form.kept + form.Doubled();
  if (at + sizeof form.suffix <= Word::capacity) [[likely]] {
    // Without a doubled letter the suffix goes over this one.
    target[form.kept] = form.doubled;
    std::memcpy(&target[at], &form.suffix, sizeof form.suffix);
  } else {
    StoreNearBound(target, form);
  }
  target.truncate(form.Length());
}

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

constexpr std::size_t LongestModal = 6;  // "should"

bool IsModal(const Word& word) {
  // By length first: the same answer as comparing with each modal in turn.
  switch (word.size()) {
    case 3:
      return Is(word, "can") || Is(word, "may");
    case 4:
      return Is(word, "must") || Is(word, "will");
    case 5:
      return Is(word, "would") || Is(word, "could") || Is(word, "might") || Is(word, "shall");
    case LongestModal:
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
    SetLine<"\"be\" is a special case: \"am\"">(explanation.line1);
    return;
  }
  form = verb;
  TextLine& line = explanation.line1;
  End(line, Put(Begin<"Normal default, P0 is the same as P1: ", WordRoom>(line), verb));
}

void RuleP2(const Word& verb, Word& form, RuleText& explanation) {
  explanation.line2.clear();
  TextLine& line = explanation.line1;
  const char last = LastLetter(verb);
  const char beforeLast = LetterBeforeLast(verb);
  if (Is(verb, "have")) {
    form = "has";
    SetLine<"P2: \"have\" is a special case: has">(line);
    return;
  }
  if (Is(verb, "be")) {
    form = "is";
    SetLine<"P2: \"be\" is a special case: is">(line);
    return;
  }
  if (IsModal(verb)) {
    form = verb;
    static constexpr Literal middle = "\" is a modal verb. Third person singular is still ";
    char* out = Begin<"P2: \"", LongestModal + middle.length + WordRoom>(line);
    End(line, Put(Put<middle>(Put(out, verb)), verb));
    return;
  }
  const bool sibilant = last == 's' || last == 'z';
  if (sibilant && Consonants.Contains(beforeLast)) {
    const Form made = Made<"es">(verb, verb.size());
    Store(form, made);
    SetLine<"P2: Ends with Cs or Cz, add \"es\": ">(line, made);
    return;
  }
  if (sibilant) {
    const Form made = Made<"es">(verb, verb.size(), last);
    Store(form, made);
    static constexpr Literal middle = "\" and add \"es\": ";
    char* out = Begin<"P2: Ends with Vs or Vz, double the \"", LetterRoom + middle.length + FormRoom>(line);
    End(line, Put(Put<middle>(Put(out, last)), made));
    return;
  }
  if (last == 'y' && Consonants.Contains(beforeLast)) {
    const Form made = Made<"ies">(verb, AllBut(verb, 1));
    Store(form, made);
    SetLine<"P2: Ends with Cy, drop \"y\" and add \"ies\": ">(line, made);
    return;
  }
  if (last == 'o' || last == 'x' || (last == 'h' && (beforeLast == 'c' || beforeLast == 's'))) {
    const Form made = Made<"es">(verb, verb.size());
    Store(form, made);
    SetLine<"P2: Ends with \"ch\", \"sh\", \"x\" or \"o\", add \"es\": ">(line, made);
    return;
  }
  const Form made = Made<"s">(verb, verb.size());
  Store(form, made);
  SetLine<"P2: Normal default: add \"s\": ">(line, made);
}

void RuleP3(const Word& verb, Word& form, RuleText& explanation) {
  TextLine& line = explanation.line1;
  const char last = LastLetter(verb);
  const char beforeLast = LetterBeforeLast(verb);
  if (Is(verb, "be")) {
    form = "being";
    explanation.line2.clear();
    SetLine<"P3: \"be\" is a special case: being">(line);
    return;
  }
  if (Vowels.Contains(beforeLast) && last == 'c') {
    const Form made = Made<"king">(verb, verb.size());
    Store(form, made);
    explanation.line2.clear();
    SetLine<"P3: Ends with Vc, add \"king\": ">(line, made);
    return;
  }
  if (last == 'e' && (Consonants.Contains(beforeLast) || beforeLast == 'u')) {
    const Form made = Made<"ing">(verb, AllBut(verb, 1));
    Store(form, made);
    explanation.line2.clear();
    SetLine<"P3: Ends with Ce or \"ue\", drop the \"e\" and add \"ing\": ">(line, made);
    return;
  }
  if (FinalSyllableStressed) {
    // With no last letter (the empty stem) there is nothing to double.
    const Form made = Made<"ing">(verb, verb.size(), last);
    Store(form, made);
    SetLine<"P3: Stressed syllable, ends with single vowel followed by">(line);
    static constexpr Literal middle = "\" and add \"ing\": ";
    TextLine& second = explanation.line2;
    char* out = Begin<"doubling character, double the \"", LetterRoom + middle.length + FormRoom>(second);
    End(second, Put(Put<middle>(Put(out, last)), made));
    return;
  }
  explanation.line2.clear();
  if (last == 'e' && beforeLast == 'i') {
    const Form made = Made<"ying">(verb, AllBut(verb, 2));
    Store(form, made);
    SetLine<"P3: Ends with \"ie\", drop \"ie\" and add \"ying\": ">(line, made);
    return;
  }
  const Form made = Made<"ing">(verb, verb.size());
  Store(form, made);
  SetLine<"P3: Normal default, add \"ing\": ">(line, made);
}

// Rows 2 to 6 of the past stem, everything but the strong verb list, with
// the explanation named "P4: " or "P5: ": a weak verb's past participle is
// its past stem, explained as "P5: " and the rest of the P4 line.
template <char Digit>
void WeakPast(const Word& stem, Word& form, RuleText& explanation) {
  static constexpr auto P = [](auto text) { return text.WithDigit(Digit); };
  TextLine& line = explanation.line1;
  const char last = LastLetter(stem);
  const char beforeLast = LetterBeforeLast(stem);
  if (last == 'e') {
    const Form made = Made<"d">(stem, stem.size());
    Store(form, made);
    explanation.line2.clear();
    SetLine<P(Literal("P4: Ends with \"e\", drop the \"e\" and add \"ed\": "))>(line, made);
    return;
  }
  if (last == 'y' && Consonants.Contains(beforeLast)) {
    const Form made = Made<"ied">(stem, AllBut(stem, 1));
    Store(form, made);
    explanation.line2.clear();
    SetLine<P(Literal("P4: Ends with Cy, drop \"y\" and add \"ied\": "))>(line, made);
    return;
  }
  if (FinalSyllableStressed) {
    const Form made = Made<"ed">(stem, stem.size(), last);
    Store(form, made);
    SetLine<P(Literal("P4: Stressed syllable, ends with single vowel followed by a doubling"))>(line);
    static constexpr Literal middle = "\" and add \"ed\": ";
    TextLine& second = explanation.line2;
    char* out = Begin<"character, double the \"", LetterRoom + middle.length + FormRoom>(second);
    End(second, Put(Put<middle>(Put(out, last)), made));
    return;
  }
  explanation.line2.clear();
  if (Vowels.Contains(beforeLast) && last == 'c') {
    const Form made = Made<"ked">(stem, stem.size());
    Store(form, made);
    SetLine<P(Literal("P4: Ends with Vc, add \"ked\": "))>(line, made);
    return;
  }
  const Form made = Made<"ed">(stem, stem.size());
  Store(form, made);
  SetLine<P(Literal("P4: Normal default, add \"ed\": "))>(line, made);
}

// A strong verb as the lookup found it. The word ends in the listed stem;
// the letters in front of it, the prefix, go in front of both past forms.
struct StrongMatch {
  const Word& verb;
  const StrongVerbNode& node;
  std::size_t prefixLength;
};

const StrongVerbNode* MatchStrong(const Word& verb) { return MatchStrongVerb(verb, StrongVerbTree); }

// The verb's letters from the prefix's end on, the listed stem, as one number
// to store whole.
WordBits StemLetters(const StrongMatch& match) { return LoadWordBits(match.verb) >> (8 * match.prefixLength); }

// The prefix and then the listed past form, cut to 15.
void StoreStrong(Word& target, const StrongMatch& match, const Word& past) {
  if (match.prefixLength == 0) {
    target = past;
    return;
  }
  char letters[2 * Word::capacity];
  std::memcpy(letters, match.verb.data(), Word::capacity);
  std::memcpy(letters + match.prefixLength, past.data(), Word::capacity);
  target = FullWord;
  std::memcpy(&target[0], letters, Word::capacity);
  target.truncate(match.prefixLength + past.size());
}

// The line's strong verb pieces: the listed stem, the middle text, and the
// form. Stem and prefix together are the verb, at most 15 letters, and the
// past form is copied whole behind the prefix: all within 30 characters and
// the middle.
constexpr std::size_t StrongRoom(std::size_t middle) { return middle + 2 * Word::capacity; }

template <Literal middle>
char* PutStrong(char* out, const StrongMatch& match, const Word& past) {
  const WordBits stem = StemLetters(match);
  std::memcpy(out, &stem, sizeof stem);
  out = Put<middle>(out + (match.verb.size() - match.prefixLength));
  std::memcpy(out, match.verb.data(), Word::capacity);
  std::memcpy(out + match.prefixLength, past.data(), Word::capacity);
  return out + std::min(match.prefixLength + past.size(), Word::capacity);
}

void StrongP4(const StrongMatch& match, Word& form, RuleText& explanation) {
  StoreStrong(form, match, match.node.pastStem);
  explanation.line2.clear();
  static constexpr Literal middle = "\" is a strong verb, past stem is: ";
  TextLine& line = explanation.line1;
  End(line, PutStrong<middle>(Begin<"P4: \"", StrongRoom(middle.length)>(line), match, match.node.pastStem));
}

void StrongP5(const StrongMatch& match, Word& form, RuleText& explanation) {
  StoreStrong(form, match, match.node.pastParticiple);
  explanation.line2.clear();
  static constexpr Literal middle = "\" is a strong verb. Past participle is: ";
  TextLine& line = explanation.line1;
  End(line, PutStrong<middle>(Begin<"P5: \"", StrongRoom(middle.length)>(line), match, match.node.pastParticiple));
}

StrongMatch MatchOf(const Word& verb, const StrongVerbNode& node) {
  return {verb, node, verb.size() - node.key.size()};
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
  TextLine& line = explanation.line1;
  End(line, Put(Begin<"P1 is the same as the verb stem: ", WordRoom>(line), verb));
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
  if (const StrongVerbNode* node = MatchStrong(verb)) {
    StrongP4(MatchOf(verb, *node), form, explanation);
  } else {
    WeakPast<'4'>(verb, form, explanation);
  }
  return form;
}

Word DeriveP5(std::string_view stem, RuleText& explanation) {
  const Word verb(stem);
  Word form;
  if (const StrongVerbNode* node = MatchStrong(verb)) {
    StrongP5(MatchOf(verb, *node), form, explanation);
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
  RuleP0(verb, forms[0], rules[0]);
  forms[1] = verb;
  RuleP2(verb, forms[2], rules[2]);
  RuleP3(verb, forms[3], rules[3]);
  // One lookup serves both past forms; nothing here changes the tree.
  if (const StrongVerbNode* node = MatchStrong(verb)) {
    const StrongMatch match = MatchOf(verb, *node);
    StrongP4(match, forms[4], rules[4]);
    StrongP5(match, forms[5], rules[5]);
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
