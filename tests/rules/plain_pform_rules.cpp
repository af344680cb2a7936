/*
 * Derives the P-forms by reading each form's rule table from the top, as a reference that tests
 * can compare against. A verb is cut to a bounded word and looked up in StrongVerbTree, so results
 * depend on what that tree holds at the time of the call. The first row whose condition holds then
 * supplies three pieces for the form and two lines of explanation. The form is joined first
 * because explanation pieces may quote it.
 */
#include "plain_pform_rules.h"

#include <algorithm>
#include <string>

#include "lexicon/strong_verb_lookup.h"
#include "rules/pform_rule_rows.h"

namespace zentrivo::testing {

namespace {

std::string PieceText(const RulePiece& piece, const RuleVerb& verb, std::string_view form,
                      std::string_view formName) {
  const std::string_view stem = verb.stem.view();
  switch (piece.kind) {
    case RulePieceKind::Nothing:
    case RulePieceKind::NextLine:
      return "";
    case RulePieceKind::Text:
      return std::string(piece.text);
    case RulePieceKind::Stem:
      return std::string(stem);
    case RulePieceKind::AllButLast:
      // The min stops the unsigned length from wrapping on an empty stem; likewise AllButLastTwo
      // turns a one-letter stem into "" instead of keeping it whole.
      return std::string(stem.substr(0, stem.size() - std::min<std::size_t>(stem.size(), 1)));
    case RulePieceKind::AllButLastTwo:
      return std::string(stem.substr(0, stem.size() - std::min<std::size_t>(stem.size(), 2)));
    case RulePieceKind::Prefix:
      return std::string(stem.substr(0, verb.prefixLength));
    case RulePieceKind::RecordStem:
      return std::string(stem.substr(verb.prefixLength));
    case RulePieceKind::PastStem:
      // Reads verb.strong unchecked, so a row with this piece may hold only for verbs found in the
      // tree.
      return verb.strong->pastStem.str();
    case RulePieceKind::PastParticiple:
      return verb.strong->pastParticiple.str();
    case RulePieceKind::LastLetter:
      // Without this check a verb with no last letter would add a NUL character to the text.
      return verb.last == '\0' ? "" : std::string(1, verb.last);
    case RulePieceKind::Form:
      return std::string(form);
    case RulePieceKind::FormName:
      return std::string(formName);
  }
  return "";
}

template <std::size_t N>
std::string Joined(const std::array<RulePiece, N>& pieces, const RuleVerb& verb, std::string_view form,
                   std::string_view formName) {
  std::string text;
  for (const RulePiece& piece : pieces) text += PieceText(piece, verb, form, formName);
  return text;
}

Word Apply(int form, const RuleVerb& verb, RuleText& explanation) {
  const RuleTable table = PFormRuleTable(form);
  for (const RuleRow& row : table.rows) {
    if (!row.holds(verb)) continue;
    // The form does not exist yet, so a Form piece here adds nothing.
    const Word made(Joined(std::array{row.kept, row.doubled, row.suffix}, verb, "", table.formName));
    explanation.line1 = TextLine(Joined(row.explanation.line1, verb, made.view(), table.formName));
    explanation.line2 = TextLine(Joined(row.explanation.line2, verb, made.view(), table.formName));
    return made;
  }
  return Word();  // never: every table ends with a row that always holds
}

// The verb with its strong verb looked up, as the past forms need it.
RuleVerb LookedUp(const Word& word) {
  RuleVerb verb(word);
  verb.strong = MatchStrongVerb(word, StrongVerbTree);
  // What precedes the record's key is the prefix: "forget" matched by "get" gives 6 - 3 = 3,
  // splitting into "for" and "get".
  if (verb.strong != nullptr) verb.prefixLength = word.size() - verb.strong->key.size();
  return verb;
}

}  // namespace

Word PlainDerive(int form, std::string_view stem, RuleText& explanation) {
  const Word word(stem);
  return Apply(form, LookedUp(word), explanation);
}

void PlainDerivePForms(std::string_view verb, PForms& forms, PFormRules& rules) {
  const Word word(verb);
  const RuleVerb looked = LookedUp(word);
  for (int form = 0; form < 6; ++form) {
    if (form == 1) continue;
    forms[static_cast<std::size_t>(form)] = Apply(form, looked, rules[static_cast<std::size_t>(form)]);
  }
  forms[1] = word;
}

}  // namespace zentrivo::testing
