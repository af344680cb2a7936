/*
 * Draws the question and reads one character per round until it gets a usable answer;
 * DialogRestore then takes the panel off.
 */
#include "panels/stress_panel.h"

#include <string>

#include "base/ascii.h"
#include "console/console.h"
#include "console/drawing.h"
#include "panels/dialog_restore.h"

namespace zentrivo {

bool AskFinalStressOnScreen(const Word& /*verb*/) {
  const DialogRestore restore;
  SetBackground(PcColour::Magenta);
  char answer = '\0';
  do {
    DrawPanel(20, 6, 60, 8);
    MoveCursor(20, 6);
    WriteText("  Excuse my ignorance, but is the last");
    MoveCursor(20, 7);
    WriteText("  syllable stressed? (Y/N)? ");
    const std::string line = ReadLine(1);
    // A bare Return gives NUL, which matches neither letter, so the question is asked again.
    answer = line.empty() ? '\0' : AsciiUpper(line[0]);
  } while (answer != 'Y' && answer != 'N');
  return answer == 'Y';
}

}  // namespace zentrivo
