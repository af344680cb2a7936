#include "shell/tutor.h"

#include <string>

#include "console/console.h"
#include "lexicon/strong_verb_file.h"
#include "rules/stress.h"
#include "rules/stress_panel.h"
#include "shell/banner.h"
#include "shell/main_menu.h"

namespace zentrivo {

namespace {

void ExitSequence() {
  SetForeground(7);
  SetBackground(0);
  ClearScreen();
}

}  // namespace

MenuEntries TutorMenuEntries() {
  // Sections and quizzes join the menu here as they are built.
  return MenuEntries{};
}

void RunTutor(const MenuEntries& entries) {
  SetStressQuestion(AskFinalStressOnScreen);
  ShowBanner();
  if (!LoadStrongVerbs()) {
    ClearScreen();
    WriteText("File ");
    WriteText(StrongVerbFileName);
    WriteText(" not found.  Press Return. ");
    WaitForReturn();
    ExitSequence();
    return;
  }
  MoveCursor(5, 22);
  WriteText(std::string(43, ' '));
  MoveCursor(5, 22);
  WriteText("Press Return ");
  WaitForReturn();
  RunMainMenu(entries);
  ExitSequence();
}

void RunTutor() { RunTutor(TutorMenuEntries()); }

}  // namespace zentrivo
