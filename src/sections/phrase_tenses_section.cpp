#include "sections/phrase_tenses_section.h"

#include "console/console.h"
#include "console/drawing.h"
#include "phrase/section_texts.h"
#include "phrase/verb_phrase.h"
#include "rules/stress.h"
#include "sections/phrase_panels.h"
#include "sections/phrase_questions.h"
#include "sections/section_steps.h"

namespace zentrivo {

namespace {

constexpr int LineColumn = 14;
constexpr int LineLastColumn = 78;
constexpr int FirstPatternRow = 14;
constexpr int FirstPhraseRow = 20;

}  // namespace

void RunPhraseTensesSection(ProgressRecorder& recorder) {
  DrawTensesSectionScreen();
  SaveScreen(SectionSnapshot);
  const PhraseFormRows& rows = TensesFormRows;
  for (Word verb = ReadVerbForSection(4); IsVerbToGoOnWith(verb); verb = ReadVerbForSection(4)) {
    PhraseChoice choice;
    choice.aspect = AskAspect(rows);
    choice.active = AskVoice(rows);
    choice.negated = AskNegation(rows);
    choice.pronoun = AskPronoun(rows);
    // Unlike the construction section, the part is normalised: "Up" is "up".
    choice.separablePart = NormaliseWord(AskSeparablePart(rows));
    FinalSyllableStressed = DecideFinalStress(verb);

    const auto lines = TenseLines(verb, choice);
    for (int t = 0; t < 3; ++t) {
      WriteInCell(LineColumn, FirstPatternRow + t, lines[static_cast<std::size_t>(t)].pattern, LineLastColumn);
      WriteInCell(LineColumn, FirstPhraseRow + t, lines[static_cast<std::size_t>(t)].phrase, LineLastColumn);
    }
    recorder.RecordLookedAt({3, verb.str(), choice.separablePart.str()});
    WriteAt(4, 24, "Press Return");
    PauseForReturn();
    RestoreScreen(SectionSnapshot);
  }
}

void RunPhraseTensesSection() { RunPhraseTensesSection(NoRecording()); }

}  // namespace zentrivo
