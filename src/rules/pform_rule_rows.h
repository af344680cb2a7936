#pragma once

// The rows of the P-form rule tables in pform_rules.cpp, as its fast
// interpreter runs them. Each row: a condition on the verb, the form as what
// is kept of the stem, the doubled letter and the suffix, and the explanation
// as its pieces in the order they are joined. The tests read the same rows
// the plain way and require the same forms and explanations.

#include <array>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string_view>

#include "base/bounded_string.h"
#include "lexicon/strong_verb_tree.h"

namespace zentrivo {

// What the rules look at in a verb. A position before the first letter holds
// no letter: '\0', which belongs to no letter class and equals no letter.
struct RuleVerb {
  explicit RuleVerb(const Word& word)
      : stem(word),
        last(stem.at1(static_cast<std::ptrdiff_t>(stem.size()))),
        beforeLast(stem.at1(static_cast<std::ptrdiff_t>(stem.size()) - 1)) {}

  template <std::size_t N>
  bool Is(const char (&word)[N]) const {
    return stem.size() == N - 1 && std::memcmp(stem.data(), word, N - 1) == 0;
  }

  const Word& stem;
  char last;
  char beforeLast;
  // Looked up for the past forms only: the node the strong verb lookup
  // accepted (null for a weak verb), and the letters in front of its stem.
  const StrongVerbNode* strong = nullptr;
  std::size_t prefixLength = 0;
};

enum class RulePieceKind : unsigned char {
  Nothing,
  Text,            // a literal
  Stem,            // the stem
  AllButLast,      // the stem without its last letter
  AllButLastTwo,   // the stem without its last two letters
  Prefix,          // the letters in front of a strong verb's listed stem
  RecordStem,      // a strong verb's listed stem
  PastStem,        // a strong verb's listed past stem
  PastParticiple,  // a strong verb's listed past participle
  LastLetter,      // the stem's last letter, if it has one
  Form,            // the form, as returned
  FormName,        // "P4: " or "P5: ", for the rows the two past forms share
  NextLine,        // in an explanation: what follows goes into line2
};

struct RulePiece {
  constexpr RulePiece() = default;
  constexpr RulePiece(RulePieceKind kindOf) : kind(kindOf) {}                  // NOLINT: implicit on purpose
  constexpr RulePiece(const char* literal) : kind(RulePieceKind::Text), text(literal) {}  // NOLINT: implicit on purpose
  RulePieceKind kind = RulePieceKind::Nothing;
  std::string_view text;
};

using RuleCondition = bool (*)(const RuleVerb&);

// The explanation's pieces as a row lists them: line1's, then NextLine and
// line2's. A line of more pieces than it holds does not compile.
struct RuleExplanation {
  constexpr RuleExplanation() = default;
  constexpr RuleExplanation(std::initializer_list<RulePiece> pieces) {
    std::array<RulePiece, 6>* line = &line1;
    std::size_t at = 0;
    for (const RulePiece& piece : pieces) {
      if (piece.kind == RulePieceKind::NextLine) {
        line = &line2;
        at = 0;
      } else {
        (*line)[at++] = piece;
      }
    }
  }
  // Filled by assignment, never left to value-initialisation, which GCC 12
  // cannot read back in a constant expression.
  std::array<RulePiece, 6> line1;
  std::array<RulePiece, 6> line2;
};

struct RuleRow {
  RuleCondition holds = nullptr;
  // The form: what is kept of the stem, the doubled letter, the suffix.
  RulePiece kept;
  RulePiece doubled;
  RulePiece suffix;
  RuleExplanation explanation;
};

// One form's rows, tried from the first down, and the name that the rows the
// two past forms share put in front of their explanation.
struct RuleTable {
  std::span<const RuleRow> rows;
  std::string_view formName;
};

// The table of P0 to P5 (0 to 5).
RuleTable PFormRuleTable(int form);

}  // namespace zentrivo
