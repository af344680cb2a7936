#include "rules/pform_rules.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <span>
#include <string_view>
#include <utility>

#include "base/word_bits.h"
#include "lexicon/strong_verb_lookup.h"
#include "rules/letter_classes.h"
#include "rules/pform_rule_rows.h"
#include "rules/stress.h"

// Each form has a table of rows, tried from the first down; the first row
// whose condition holds makes the form and its explanation. A row gives the
// form as what is kept of the stem, the doubled letter and the suffix, and
// the explanation as its pieces in the order they are joined. Apply and its
// Writer are the one place that turns a row into text and owns its bounds.

namespace zentrivo {

namespace {

// The row types, by the short names the tables use.
using Verb = RuleVerb;
using Kind = RulePieceKind;
using Piece = RulePiece;
using Row = RuleRow;

void LookUpStrong(Verb& verb) {
  verb.strong = MatchStrongVerb(verb.stem, StrongVerbTree);
  if (verb.strong != nullptr) verb.prefixLength = verb.stem.size() - verb.strong->key.size();
}

constexpr Piece Nothing = Kind::Nothing;
constexpr Piece Stem = Kind::Stem;
constexpr Piece AllButLast = Kind::AllButLast;
constexpr Piece AllButLastTwo = Kind::AllButLastTwo;
constexpr Piece Prefix = Kind::Prefix;
constexpr Piece RecordStem = Kind::RecordStem;
constexpr Piece PastStem = Kind::PastStem;
constexpr Piece PastParticiple = Kind::PastParticiple;
constexpr Piece LastLetter = Kind::LastLetter;
constexpr Piece Form = Kind::Form;
constexpr Piece FormName = Kind::FormName;
constexpr Piece NextLine = Kind::NextLine;

constexpr bool Otherwise(const Verb&) { return true; }

// A table's last row must catch every verb.
constexpr bool EndsWithOtherwise(std::span<const Row> rows) { return rows.back().holds == Otherwise; }

bool IsModal(const Verb& v) {
  return v.Is("would") || v.Is("can") || v.Is("must") || v.Is("should") || v.Is("could") || v.Is("may") ||
         v.Is("might") || v.Is("will") || v.Is("shall");
}

// The rule tables.

constexpr Row P0Rows[] = {
    {[](const Verb& v) { return v.Is("be"); }, Nothing, Nothing, "am", {"\"be\" is a special case: \"am\""}},
    {Otherwise, Stem, Nothing, "", {"Normal default, P0 is the same as P1: ", Stem}},
};

constexpr Row P1Rows[] = {
    {Otherwise, Stem, Nothing, "", {"P1 is the same as the verb stem: ", Stem}},
};

constexpr Row P2Rows[] = {
    {[](const Verb& v) { return v.Is("have"); }, Nothing, Nothing, "has", {"P2: \"have\" is a special case: has"}},
    {[](const Verb& v) { return v.Is("be"); }, Nothing, Nothing, "is", {"P2: \"be\" is a special case: is"}},
    {IsModal, Stem, Nothing, "",
     {"P2: \"", Stem, "\" is a modal verb. Third person singular is still ", Stem}},
    {[](const Verb& v) { return (v.last == 's' || v.last == 'z') && Consonants.Contains(v.beforeLast); },
     Stem, Nothing, "es", {"P2: Ends with Cs or Cz, add \"es\": ", Form}},
    {[](const Verb& v) { return v.last == 's' || v.last == 'z'; },
     Stem, LastLetter, "es", {"P2: Ends with Vs or Vz, double the \"", LastLetter, "\" and add \"es\": ", Form}},
    {[](const Verb& v) { return v.last == 'y' && Consonants.Contains(v.beforeLast); },
     AllButLast, Nothing, "ies", {"P2: Ends with Cy, drop \"y\" and add \"ies\": ", Form}},
    // A vowel before the "o" keeps it from "es": radios, shampoos, woos.
    {[](const Verb& v) { return v.last == 'o' && Vowels.Contains(v.beforeLast); },
     Stem, Nothing, "s", {"P2: Ends with Vo, add \"s\": ", Form}},
    {[](const Verb& v) {
       return v.last == 'o' || v.last == 'x' || (v.last == 'h' && (v.beforeLast == 'c' || v.beforeLast == 's'));
     },
     Stem, Nothing, "es", {"P2: Ends with \"ch\", \"sh\", \"x\" or \"o\", add \"es\": ", Form}},
    {Otherwise, Stem, Nothing, "s", {"P2: Normal default: add \"s\": ", Form}},
};

constexpr Row P3Rows[] = {
    {[](const Verb& v) { return v.Is("be"); }, Stem, Nothing, "ing", {"P3: \"be\" is a special case: being"}},
    {[](const Verb& v) { return Vowels.Contains(v.beforeLast) && v.last == 'c'; },
     Stem, Nothing, "king", {"P3: Ends with Vc, add \"king\": ", Form}},
    {[](const Verb& v) { return v.last == 'e' && (Consonants.Contains(v.beforeLast) || v.beforeLast == 'u'); },
     AllButLast, Nothing, "ing", {"P3: Ends with Ce or \"ue\", drop the \"e\" and add \"ing\": ", Form}},
    {[](const Verb&) { return FinalSyllableStressed; },
     Stem, LastLetter, "ing",
     {"P3: Stressed syllable, ends with single vowel followed by", NextLine,
      "doubling character, double the \"", LastLetter, "\" and add \"ing\": ", Form}},
    {[](const Verb& v) { return v.last == 'e' && v.beforeLast == 'i'; },
     AllButLastTwo, Nothing, "ying", {"P3: Ends with \"ie\", drop \"ie\" and add \"ying\": ", Form}},
    {Otherwise, Stem, Nothing, "ing", {"P3: Normal default, add \"ing\": ", Form}},
};

// Rows 2 to 6 of P4, all but the strong verb list. A weak verb's past
// participle is its past stem, explained as P4 explains it but named P5, so
// both tables end with these rows.
constexpr Row WeakPastRows[] = {
    {[](const Verb& v) { return v.last == 'e'; },
     Stem, Nothing, "d", {FormName, "Ends with \"e\", drop the \"e\" and add \"ed\": ", Form}},
    {[](const Verb& v) { return v.last == 'y' && Consonants.Contains(v.beforeLast); },
     AllButLast, Nothing, "ied", {FormName, "Ends with Cy, drop \"y\" and add \"ied\": ", Form}},
    {[](const Verb&) { return FinalSyllableStressed; },
     Stem, LastLetter, "ed",
     {FormName, "Stressed syllable, ends with single vowel followed by a doubling", NextLine,
      "character, double the \"", LastLetter, "\" and add \"ed\": ", Form}},
    {[](const Verb& v) { return Vowels.Contains(v.beforeLast) && v.last == 'c'; },
     Stem, Nothing, "ked", {FormName, "Ends with Vc, add \"ked\": ", Form}},
    {Otherwise, Stem, Nothing, "ed", {FormName, "Normal default, add \"ed\": ", Form}},
};

bool IsStrong(const Verb& verb) { return verb.strong != nullptr; }

constexpr Row StrongPastStem = {
    IsStrong, Prefix, Nothing, PastStem, {"P4: \"", RecordStem, "\" is a strong verb, past stem is: ", Form}};
constexpr Row StrongPastParticiple = {
    IsStrong, Prefix, Nothing, PastParticiple, {"P5: \"", RecordStem, "\" is a strong verb. Past participle is: ", Form}};

template <std::size_t N>
constexpr std::array<Row, N + 1> Rows(const Row& first, const Row (&rest)[N]) {
  std::array<Row, N + 1> rows;
  rows[0] = first;
  std::copy(std::begin(rest), std::end(rest), rows.begin() + 1);
  return rows;
}

constexpr std::array P4Rows = Rows(StrongPastStem, WeakPastRows);
constexpr std::array P5Rows = Rows(StrongPastParticiple, WeakPastRows);

static_assert(EndsWithOtherwise(P0Rows) && EndsWithOtherwise(P1Rows) && EndsWithOtherwise(P2Rows) &&
              EndsWithOtherwise(P3Rows) && EndsWithOtherwise(P4Rows) && EndsWithOtherwise(P5Rows));

// The interpreter. It is a template over the table, so that each row
// compiles to the code one would write for it by hand: a condition is a
// direct call, and every piece is copied in one block of a size fixed at
// compile time. DerivePForms has a budget of well under a hundred
// nanoseconds for six forms and five explanation lines.

// Writes the pieces of one form or line straight into it, keeping the first
// Capacity characters. A piece goes in as one block of a size fixed at
// compile time (a literal, or all the characters a word can hold) when the
// block fits below the bound, and is then counted for its real length; near
// the bound only what fits is copied. Nothing written is read back, which
// would stall the processor. Where even the longest words leave every block
// below the bound (Fits), the writer is Unbounded and checks nothing.
template <std::size_t Capacity, bool Unbounded = false>
class Writer {
 public:
  // The characters go in place; the length is set once, when done.
  explicit Writer(BoundedString<Capacity>& target) : target_(target) {}
  ~Writer() { target_.resize_for_overwrite(size_); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  std::size_t Size() const { return size_; }
  void CutAt(std::size_t size) { size_ = std::min(size_, size); }

  // Of the Size characters at `from`, the first `length` count.
  template <std::size_t Size>
  void Block(const void* from, std::size_t length) {
    if constexpr (Unbounded) {
      std::memcpy(&target_[0] + size_, from, Size);
      size_ += length;
      return;
    }
    length = std::min(length, Size);
    char* const at = &target_[0] + size_;
    if (size_ + Size <= Capacity) [[likely]] {
      std::memcpy(at, from, Size);
    } else {
      std::memcpy(at, from, std::min(length, Capacity - size_));
    }
    size_ = std::min(size_ + length, Capacity);
  }
  void Letters(const Word& word) { Block<Word::capacity>(word.data(), word.size()); }
  // '\0', no letter, adds nothing.
  void Letter(char letter) {
    if constexpr (Unbounded) {
      target_[size_] = letter;
      size_ += letter != '\0' ? 1 : 0;
    } else if (letter != '\0' && size_ < Capacity) {
      target_[size_++] = letter;
    }
  }

 private:
  BoundedString<Capacity>& target_;
  std::size_t size_ = 0;  // at most Capacity
};

template <const auto& pieces, const auto& form, const auto& name, typename Out>
void PutAll(Out& out, const Verb& verb);

template <const auto& pieces, std::size_t index, const auto& form, const auto& name, typename Out>
void Put(Out& out, const Verb& verb) {
  constexpr Piece piece = pieces[index];
  const std::size_t length = verb.stem.size();
  if constexpr (piece.kind == Kind::Text) {
    out.template Block<piece.text.size()>(piece.text.data(), piece.text.size());
  } else if constexpr (piece.kind == Kind::Stem) {
    out.Letters(verb.stem);
  } else if constexpr (piece.kind == Kind::AllButLast) {
    out.template Block<Word::capacity>(verb.stem.data(), length - std::min<std::size_t>(length, 1));
  } else if constexpr (piece.kind == Kind::AllButLastTwo) {
    out.template Block<Word::capacity>(verb.stem.data(), length - std::min<std::size_t>(length, 2));
  } else if constexpr (piece.kind == Kind::Prefix) {
    out.template Block<Word::capacity>(verb.stem.data(), verb.prefixLength);
  } else if constexpr (piece.kind == Kind::RecordStem) {
    // The letters behind the prefix, moved to the front in a register.
    const WordBits letters = LoadWordBits(verb.stem) >> (8 * verb.prefixLength);
    out.template Block<sizeof letters>(&letters, length - verb.prefixLength);
  } else if constexpr (piece.kind == Kind::PastStem) {  // only in rows whose condition is IsStrong
    out.Letters(verb.strong->pastStem);
  } else if constexpr (piece.kind == Kind::PastParticiple) {
    out.Letters(verb.strong->pastParticiple);
  } else if constexpr (piece.kind == Kind::LastLetter) {
    out.Letter(verb.last);
  } else if constexpr (piece.kind == Kind::Form) {
    // Made again from its pieces rather than copied from the form just
    // written; as there, cut to a word's length.
    const std::size_t start = out.Size();
    PutAll<form, form, name>(out, verb);
    out.CutAt(start + Word::capacity);
  } else if constexpr (piece.kind == Kind::FormName) {
    out.template Block<sizeof name - 1>(name, sizeof name - 1);
  }
}

template <const auto& pieces, const auto& form, const auto& name, typename Out, std::size_t... I>
void PutEach(Out& out, const Verb& verb, std::index_sequence<I...>) {
  (Put<pieces, I, form, name>(out, verb), ...);
}

template <const auto& pieces, const auto& form, const auto& name, typename Out>
void PutAll(Out& out, const Verb& verb) {
  PutEach<pieces, form, name>(out, verb, std::make_index_sequence<pieces.size()>{});
}

// The most a piece copies (its block) and the most it counts, whatever the
// verb; a form counts at most a word's length, as Put cuts it.
struct PieceBounds {
  std::size_t block = 0;
  std::size_t length = 0;
};

template <std::size_t N>
constexpr PieceBounds Bounds(const Piece& piece, const std::array<Piece, N>& form, std::size_t nameLength);

// Whether every block of the pieces, written after the longest text the
// pieces before it can make, ends within capacity.
template <std::size_t M, std::size_t N>
constexpr bool Fits(const std::array<Piece, M>& pieces, const std::array<Piece, N>& form, std::size_t nameLength,
                    std::size_t capacity, std::size_t start = 0) {
  std::size_t longest = start;
  for (const Piece& piece : pieces) {
    if (piece.kind == Kind::Form && !Fits(form, form, nameLength, capacity, longest)) return false;
    const PieceBounds bounds = Bounds(piece, form, nameLength);
    if (longest + bounds.block > capacity) return false;
    longest += bounds.length;
  }
  return true;
}

template <std::size_t N>
constexpr PieceBounds Bounds(const Piece& piece, const std::array<Piece, N>& form, std::size_t nameLength) {
  switch (piece.kind) {
    case Kind::Nothing:
    case Kind::NextLine:
      return {};
    case Kind::Text:
      return {piece.text.size(), piece.text.size()};
    case Kind::RecordStem:
      return {sizeof(WordBits), Word::capacity};
    case Kind::LastLetter:
      return {1, 1};
    case Kind::FormName:
      return {nameLength, nameLength};
    case Kind::Form: {
      PieceBounds all;
      for (const Piece& inForm : form) {
        const PieceBounds bounds = Bounds(inForm, form, nameLength);
        all.block = std::max(all.block, all.length + bounds.block);
        all.length += bounds.length;
      }
      all.length = std::min(all.length, Word::capacity);
      return all;
    }
    default:  // every word: a block of a word's storage
      return {Word::capacity, Word::capacity};
  }
}

template <const auto& pieces, const auto& form, const auto& name, std::size_t Capacity>
void Write(const Verb& verb, BoundedString<Capacity>& target) {
  if constexpr (std::ranges::all_of(pieces, [](const Piece& piece) { return piece.kind == Kind::Nothing; })) {
    target.clear();
  } else {
    Writer<Capacity, Fits(pieces, form, sizeof name - 1, Capacity)> out(target);
    PutAll<pieces, form, name>(out, verb);
  }
}

// A row's pieces as objects of their own, which a template argument can name.
template <const auto& rows, std::size_t row>
constexpr std::array<Piece, 3> FormOf = {rows[row].kept, rows[row].doubled, rows[row].suffix};
template <const auto& rows, std::size_t row>
constexpr std::array<Piece, 6> Line1Of = rows[row].explanation.line1;
template <const auto& rows, std::size_t row>
constexpr std::array<Piece, 6> Line2Of = rows[row].explanation.line2;

constexpr char NoName[] = "";
constexpr char P4Name[] = "P4: ";
constexpr char P5Name[] = "P5: ";

// The first row that holds makes the form and replaces the whole explanation.
template <const auto& rows, const auto& name = NoName, std::size_t row = 0>
void Apply(const Verb& verb, Word& form, RuleText& explanation) {
  if constexpr (row + 1 < std::size(rows)) {
    constexpr RuleCondition holds = rows[row].holds;
    if (!holds(verb)) return Apply<rows, name, row + 1>(verb, form, explanation);
  }
  constexpr auto& formPieces = FormOf<rows, row>;
  Write<formPieces, formPieces, name>(verb, form);
  Write<Line1Of<rows, row>, formPieces, name>(verb, explanation.line1);
  Write<Line2Of<rows, row>, formPieces, name>(verb, explanation.line2);
}

// One function a table: inlined together, the tables would grow one
// function past what the compiler inlines into it.
template <const auto& rows, const auto& name = NoName>
[[gnu::noinline, gnu::flatten]] void Rule(const Verb& verb, Word& form, RuleText& explanation) {
  Apply<rows, name>(verb, form, explanation);
}

template <const auto& rows, const auto& name = NoName>
Word Derive(std::string_view stem, RuleText& explanation, bool strongVerbsCount = false) {
  const Word word(stem);
  Verb verb(word);
  if (strongVerbsCount) LookUpStrong(verb);
  Word form;
  Rule<rows, name>(verb, form, explanation);
  return form;
}

}  // namespace

RuleTable PFormRuleTable(int form) {
  switch (form) {
    case 0:
      return {P0Rows, NoName};
    case 1:
      return {P1Rows, NoName};
    case 2:
      return {P2Rows, NoName};
    case 3:
      return {P3Rows, NoName};
    case 4:
      return {P4Rows, P4Name};
    default:
      return {P5Rows, P5Name};
  }
}

bool IsModalVerb(std::string_view word) {
  const Word cut(word);
  return IsModal(Verb(cut));
}

Word DeriveP0(std::string_view stem, RuleText& explanation) { return Derive<P0Rows>(stem, explanation); }
Word DeriveP1(std::string_view stem, RuleText& explanation) { return Derive<P1Rows>(stem, explanation); }
Word DeriveP2(std::string_view stem, RuleText& explanation) { return Derive<P2Rows>(stem, explanation); }
Word DeriveP3(std::string_view stem, RuleText& explanation) { return Derive<P3Rows>(stem, explanation); }
Word DeriveP4(std::string_view stem, RuleText& explanation) { return Derive<P4Rows, P4Name>(stem, explanation, true); }
Word DeriveP5(std::string_view stem, RuleText& explanation) { return Derive<P5Rows, P5Name>(stem, explanation, true); }

void DerivePForms(const Word& word, PForms& forms, PFormRules& rules) {
  // The verb is read while the forms are written: one of them must not be it.
  if (std::less_equal<>()(&forms.front(), &word) && std::less_equal<>()(&word, &forms.back())) {
    const Word copy = word;
    DerivePForms(copy, forms, rules);
    return;
  }
  Verb verb(word);
  // One lookup serves both past forms; nothing here changes the tree.
  LookUpStrong(verb);
  Rule<P0Rows>(verb, forms[0], rules[0]);
  forms[1] = word;
  Rule<P2Rows>(verb, forms[2], rules[2]);
  Rule<P3Rows>(verb, forms[3], rules[3]);
  Rule<P4Rows, P4Name>(verb, forms[4], rules[4]);
  Rule<P5Rows, P5Name>(verb, forms[5], rules[5]);
}

void DerivePForms(std::string_view verb, PForms& forms, PFormRules& rules) {
  DerivePForms(Word(verb), forms, rules);
}

void DerivePForms(const char* verb, PForms& forms, PFormRules& rules) {
  DerivePForms(std::string_view(verb), forms, rules);
}

}  // namespace zentrivo
