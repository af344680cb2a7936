#include "shell/tutor.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/drawing.h"
#include "formats/list_location.h"
#include "lexicon/strong_verb_file.h"
#include "panels/stress_panel.h"
#include "quiz/pform_quiz.h"
#include "quiz/verb_phrase_quiz.h"
#include "rules/stress.h"
#include "sections/phrase_construction_section.h"
#include "sections/phrase_tenses_section.h"
#include "sections/pform_section.h"
#include "shell/banner.h"
#include "shell/main_menu.h"

namespace zentrivo {

namespace {

void ExitSequence() {
  SetForeground(PcColour::LightGrey);
  SetBackground(PcColour::Black);
  ClearScreen();
}

// The file's problem on the first line of a cleared screen, until Return.
void ReportListProblem(std::string_view problem) {
  ClearScreen();
  WriteText("File ");
  WriteText(StrongVerbFileName);
  WriteText(problem);
  WaitForReturn();
}

}  // namespace

MenuEntries TutorMenuEntries(ProgressRecorder& recorder, ReviewSource* review) {
  // Sections and quizzes join the menu here as they are built.
  MenuEntries entries;
  const QuizProgress progress{&recorder, review};
  entries.pFormSection = [&recorder] { RunPFormSection(recorder); };
  entries.phraseConstructionSection = [&recorder] { RunPhraseConstructionSection(recorder); };
  entries.phraseTensesSection = [&recorder] { RunPhraseTensesSection(recorder); };
  entries.pFormQuiz = [progress] {
    QuizRandom random;
    RunPFormQuiz(random, progress);
  };
  entries.verbPhraseQuiz = [progress](std::int16_t variant) {
    QuizRandom random;
    RunVerbPhraseQuiz(variant, random, progress);
  };
  return entries;
}

MenuEntries TutorMenuEntries() { return TutorMenuEntries(NoRecording()); }

void RunTutor(const MenuEntries& entries) {
  SetStressQuestion(AskFinalStressOnScreen);
  ShowBanner();
  // The banner is up while the list loads, and a signal ends the load.
  ShowScreen();
  const StrongVerbListLoad load =
      ReadStrongVerbList(FindListFile(StrongVerbFileName), StrongVerbTree, PollTerminal);
  if (load != StrongVerbListLoad::Loaded) {
    ReportListProblem(load == StrongVerbListLoad::TooManyRecords
                          ? " holds more than " + std::to_string(MaxStrongVerbRecords) + " verbs.  Press Return. "
                          : std::string(" not found.  Press Return. "));
    ExitSequence();
    return;
  }
  WriteAt(5, 22, std::string(43, ' '));
  WriteAt(5, 22, "Press Return ");
  WaitForReturn();
  RunMainMenu(entries);
  ExitSequence();
}

void RunTutor() { RunTutor(TutorMenuEntries()); }

}  // namespace zentrivo
