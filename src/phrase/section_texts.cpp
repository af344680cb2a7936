/*
 * Builds display texts as plain values, without drawing. The conjugation chart comes from a fixed
 * table of cell rules filled with P-forms that are already derived, while the tense lines run the
 * phrase builder once for each tense and pair its result with a rule pattern. Modal verbs take
 * their own branch in both the chart and the rule rows. Nothing is kept between calls, but
 * TenseLines relies on the stress state that BuildVerbPhrase needs.
 */
#include "phrase/section_texts.h"

namespace zentrivo {

namespace {

// One chart cell as the chart builds it: before + P-form + separable part + after.
struct ChartCellRule {
  Aspect aspect;
  ChartTense tense;
  std::string_view person;
  std::string_view before;
  // Index into PForms, so 1 is P1 and 5 is P5.
  int pForm;
  std::string_view after;
};

// In fill order; the first two are the ones a modal verb keeps.
constexpr std::array<ChartCellRule, ChartCellCount> ChartCellRules = {{
    {Aspect::Simple, ChartTense::Present, "", "", 1, ""},
    {Aspect::Simple, ChartTense::Present, "third person singular", "(", 2, ")"},
    {Aspect::Simple, ChartTense::Past, "", "", 4, ""},
    {Aspect::Simple, ChartTense::Future, "", "will ", 1, ""},
    {Aspect::Progressive, ChartTense::Present, "", "are ", 3, ""},
    {Aspect::Progressive, ChartTense::Present, "first and third person singular", "(am/is ", 3, ")"},
    {Aspect::Progressive, ChartTense::Past, "", "were ", 3, ""},
    {Aspect::Progressive, ChartTense::Past, "singular", "(was ", 3, ")"},
    {Aspect::Progressive, ChartTense::Future, "", "will be ", 3, ""},
    {Aspect::Perfect, ChartTense::Present, "", "have ", 5, ""},
    {Aspect::Perfect, ChartTense::Present, "third person singular", "(has ", 5, ")"},
    {Aspect::Perfect, ChartTense::Past, "", "had ", 5, ""},
    {Aspect::Perfect, ChartTense::Future, "", "will have ", 5, ""},
    {Aspect::PerfectProgressive, ChartTense::Present, "", "have been ", 3, ""},
    {Aspect::PerfectProgressive, ChartTense::Present, "third person singular", "(has been ", 3, ")"},
    {Aspect::PerfectProgressive, ChartTense::Past, "", "had been ", 3, ""},
    {Aspect::PerfectProgressive, ChartTense::Future, "", "will have been ", 3, ""},
}};

// Counts cells from the front of ChartCellRules, so the two simple present rules must stay first
// there.
constexpr int ModalChartCells = 2;
constexpr std::size_t RuleTagLength = 4;  // "P3: "

// A line of four characters or fewer has nothing after its tag and gives an empty line, which also
// keeps substr within its range.
TextLine WithoutTag(const TextLine& line) {
  if (line.size() <= RuleTagLength) return {};
  return line.view().substr(RuleTagLength);
}

}  // namespace

// For "give up" the blank is at 4, so the verb is "give" and the part " up". Without a blank, npos
// as the length takes the whole entry.
void SplitVerbEntry(std::string_view entry, Word& verb, Word& separablePart) {
  const std::size_t blank = entry.find(' ');
  verb = entry.substr(0, blank);
  separablePart = blank == std::string_view::npos ? std::string_view() : entry.substr(blank);
}

ConjugationChart ConjugationChartCells(const PForms& forms, std::string_view separablePart) {
  const Word part = separablePart;
  ConjugationChart chart;
  for (int i = 0; i < ChartCellCount; ++i) {
    const ChartCellRule& rule = ChartCellRules[static_cast<std::size_t>(i)];
    ChartCell& cell = chart.cells[static_cast<std::size_t>(i)];
    cell.aspect = rule.aspect;
    cell.tense = rule.tense;
    cell.person = rule.person;
    // For P2 "gives" and the part " up", the second rule builds "(" + "gives" + " up" + ")", that
    // is "(gives up)".
    cell.text = rule.before;
    cell.text += forms[static_cast<std::size_t>(rule.pForm)];
    cell.text += part;
    cell.text += rule.after;
  }
  chart.modal = IsModalVerb(forms[1]);
  if (chart.modal) {
    chart.filled = ModalChartCells;
    // Only the text is cleared; aspect, tense and person stay set, so readers should go by filled.
    for (int i = ModalChartCells; i < ChartCellCount; ++i) chart.cells[static_cast<std::size_t>(i)].text.clear();
  }
  return chart;
}

std::array<RuleRows, 4> RulesScreenRows(std::string_view verb, const PFormRules& rules) {
  std::array<RuleRows, 4> rows;
  rows[0].first = WithoutTag(rules[2].line1);
  const bool modal = IsModalVerb(Word(verb));
  for (std::size_t band = 1; band < rows.size(); ++band) {
    // Bands 1, 2 and 3 take rules 3, 4 and 5; row 0 was filled from rule 2 above.
    const RuleText& rule = rules[band + 2];
    if (modal) {
      rows[band].first = ModalRestrictedUsage;
    } else {
      rows[band].first = WithoutTag(rule.line1);
      rows[band].second = rule.line2;
    }
  }
  return rows;
}

TextLine PhrasePatternLine(const PhraseChoice& choice) {
  TextLine line = PhraseRulePattern(choice.negated, choice.active, choice.aspect, choice.tense);
  if (!choice.separablePart.empty()) line += " (separable part)";
  return line;
}

std::array<TenseLine, 3> TenseLines(std::string_view verb, const PhraseChoice& choice) {
  std::array<TenseLine, 3> lines;
  constexpr std::array<Tense, 3> Tenses = {Tense::Present, Tense::Past, Tense::Modal};
  for (std::size_t i = 0; i < Tenses.size(); ++i) {
    PhraseChoice tenseChoice = choice;
    tenseChoice.tense = Tenses[i];
    // Set for each tense but read only in the modal one, where it makes the future.
    tenseChoice.modal = "will";
    RuleText unused;
    BuildVerbPhrase(verb, tenseChoice, lines[i].phrase, unused);
    lines[i].pattern = PhrasePatternLine(tenseChoice);
  }
  return lines;
}

}  // namespace zentrivo
