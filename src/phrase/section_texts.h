#pragma once

// The texts the display sections show, built without a screen: the cells of
// the conjugation chart, the rule rows of the RULES screen, and one phrase in
// the three tenses. The sections only place them; the verbs tool prints them.

#include <array>
#include <string_view>

#include "base/bounded_string.h"
#include "phrase/verb_phrase.h"
#include "phrase/vocabulary.h"
#include "rules/pform_rules.h"

namespace zentrivo {

// Splits a typed entry at its first blank: the verb before it, the separable
// part from the blank on (blank, case and all kept as typed). Without a
// blank the whole entry is the verb and the part is empty.
void SplitVerbEntry(std::string_view entry, Word& verb, Word& separablePart);

// The chart's tenses: the future is "will" and the verb.
enum class ChartTense { Present, Past, Future };

// One cell of the conjugation chart. The person is empty for the cells that
// serve every person, else who the cell is for ("third person singular").
struct ChartCell {
  Aspect aspect;
  ChartTense tense;
  std::string_view person;
  TextLine text;
};

constexpr int ChartCellCount = 17;

// The chart of one verb, cells in the order they are filled. A modal verb
// fills only the two simple present cells.
struct ConjugationChart {
  std::array<ChartCell, ChartCellCount> cells;
  int filled = ChartCellCount;
  bool modal = false;
};

// Every cell is the fixed auxiliary words, a P-form of the verb and the
// separable part (empty, or beginning with a blank) appended unchanged.
ConjugationChart ConjugationChartCells(const PForms& forms, std::string_view separablePart);

inline constexpr std::string_view ModalRestrictedUsage = "Modal verb, restricted usage.";

// The two rule rows of each band of the RULES screen, P2 to P5. Line 1 loses
// its four-character tag ("P3: "); P2 has no second row; a modal verb shows
// ModalRestrictedUsage in the P3 to P5 bands instead of their rules.
struct RuleRows {
  TextLine first;
  TextLine second;
};
std::array<RuleRows, 4> RulesScreenRows(std::string_view verb, const PFormRules& rules);

// The rule pattern of a phrase as the sections show it, with " (separable
// part)" after it when the phrase has one.
TextLine PhrasePatternLine(const PhraseChoice& choice);

// One phrase of the tenses section: its pattern and the phrase itself.
struct TenseLine {
  TextLine pattern;
  VerbPhrase phrase;
};

// The choice in the present, the past and the future ("will"), in that
// order; the choice's own tense and modal are not used. FinalSyllableStressed
// must hold the verb's stress.
std::array<TenseLine, 3> TenseLines(std::string_view verb, const PhraseChoice& choice);

}  // namespace zentrivo
