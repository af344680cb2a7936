#include "sections/phrase_questions.h"

#include <array>
#include <string_view>

#include "console/console.h"
#include "console/drawing.h"
#include "phrase/verb_phrase.h"
#include "rules/pform_rules.h"
#include "rules/stress.h"
#include "sections/phrase_panels.h"
#include "sections/section_steps.h"

namespace zentrivo {

namespace {

constexpr int PromptColumn = 55;
constexpr int ValueColumn = 19;
constexpr int NegatedColumn = 36;
constexpr int SeparablePartColumn = 57;
constexpr int LeftCellLastColumn = 50;
constexpr int PronounLastColumn = 35;
constexpr int RightCellLastColumn = 78;
constexpr int TenseRow = 7;
constexpr int ModalColumn = 34;

void ClearPrompts(const PhraseFormRows& rows) { ClearPromptArea(rows.promptFirst, rows.promptLast); }

// "1  simple" and so on, from row 5 of the prompt area.
template <std::size_t N>
void WriteNumberedChoices(const std::array<std::string_view, N>& names) {
  for (std::size_t i = 0; i < N; ++i) {
    const int row = 5 + static_cast<int>(i);
    const char number[] = {static_cast<char>('1' + i), ' ', ' ', '\0'};
    WriteAt(PromptColumn, row, number);
    WriteText(names[i]);
  }
}

}  // namespace

Aspect AskAspect(const PhraseFormRows& rows) {
  ClearPrompts(rows);
  WriteAt(59, rows.aspectPrompt, "Enter Aspect");
  WriteNumberedChoices(AspectNames);
  const char digit = ReadChoiceAnswer(ValueColumn, rows.aspect, "1234", false);
  const auto aspect = static_cast<Aspect>(digit - '0');
  WriteAt(ValueColumn, rows.aspect, AspectName(aspect));
  ClearPrompts(rows);
  return aspect;
}

Tense AskTense() {
  WriteAt(57, 3, "Enter tense");
  WriteNumberedChoices(TenseNames);
  const char digit = ReadChoiceAnswer(ValueColumn, TenseRow, "123", false);
  const auto tense = static_cast<Tense>(digit - '0');
  WriteAt(ValueColumn, TenseRow, TenseName(tense));
  ClearPrompts(ConstructionFormRows);
  return tense;
}

Word AskModal() {
  constexpr int AnswerColumn = ModalColumn + 2;
  WriteAt(PromptColumn, TenseRow, "Enter modal auxillary");
  WriteAt(ModalColumn, TenseRow, ": ");
  Word typed = ReadWordAnswer(AnswerColumn, TenseRow, LeftCellLastColumn);
  Word modal = NormaliseWord(typed);
  while (!IsModalVerb(modal)) {
    ShowRefusal(modal.str() + " is not a modal verb.  Press Return.");
    WriteAt(PromptColumn, TenseRow, "Enter modal auxillary");
    EraseAnswer(ModalColumn, TenseRow, 2 + typed.size());
    WriteAt(ModalColumn, TenseRow, ": ");
    typed = ReadWordAnswer(AnswerColumn, TenseRow, LeftCellLastColumn);
    modal = NormaliseWord(typed);
  }
  ClearPrompts(ConstructionFormRows);
  return modal;
}

Voice AskVoice(const PhraseFormRows& rows, const Word& verb) {
  WriteAt(PromptColumn, 5, "Enter voice");
  WriteAt(PromptColumn, 7, "(A)ctive or (P)assive");
  bool active = ReadChoiceAnswer(ValueColumn, rows.voice, "AP", true) == 'A';
  while (!active && !HasPassiveVoice(verb)) {
    ShowRefusal("Be has no passive voice. Press Return.");
    active = ReadChoiceAnswer(ValueColumn, rows.voice, "AP", true) == 'A';
  }
  EraseAnswer(ValueColumn, rows.voice, 0);
  WriteAt(ValueColumn, rows.voice, VoiceName(active));
  ClearPrompts(rows);
  return active;
}

bool AskNegation(const PhraseFormRows& rows) {
  WriteAt(PromptColumn, rows.questionPrompt, "Negate Phrase? (Y/N)");
  const bool negated = ReadChoiceAnswer(NegatedColumn, rows.voice, "YN", true) == 'Y';
  EraseAnswer(NegatedColumn, rows.voice, 0);
  if (negated) WriteAt(NegatedColumn, rows.voice, "NEGATED");
  ClearPrompts(rows);
  return negated;
}

Word AskPronoun(const PhraseFormRows& rows) {
  WriteAt(PromptColumn, rows.questionPrompt, "Enter pronoun");
  const Word pronoun = ReadWordAnswer(ValueColumn, rows.pronoun, PronounLastColumn);
  ClearPrompts(rows);
  return NormaliseWord(pronoun);
}

Word AskSeparablePart(const PhraseFormRows& rows) {
  WriteAt(PromptColumn, rows.questionPrompt, "Enter separable part");
  WriteAt(PromptColumn, rows.questionPrompt + 1, "if any.");
  WriteAt(PromptColumn, rows.questionPrompt + 2, "Return if none.");
  const Word part = ReadWordAnswer(SeparablePartColumn, rows.pronoun, RightCellLastColumn);
  ClearPrompts(rows);
  return part;
}

}  // namespace zentrivo
