#include "panels/stress_panel.h"

#include <string>

#include "console/console.h"
#include "console/drawing.h"

namespace zentrivo {

namespace {

// Puts the caller's screen back however the panel is left, even when the
// input ends while it waits.
class DialogRestore {
 public:
  DialogRestore() : column_(CursorColumn()), row_(CursorRow()) { SaveScreen(DialogSnapshot); }
  ~DialogRestore() {
    SetBackground(PcColour::Blue);
    RestoreScreen(DialogSnapshot);
    MoveCursor(column_, row_);
  }
  DialogRestore(const DialogRestore&) = delete;
  DialogRestore& operator=(const DialogRestore&) = delete;

 private:
  int column_;
  int row_;
};

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

}  // namespace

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
    answer = line.empty() ? '\0' : UpperCase(line[0]);
  } while (answer != 'Y' && answer != 'N');
  return answer == 'Y';
}

}  // namespace zentrivo
