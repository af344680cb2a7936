#include "shell/tutor.h"

#include "console/console.h"

namespace zentrivo {

void RunTutor() {
  // Replaced by the real start-up and menu shortly.
  SetForeground(7);
  SetBackground(0);
  ClearScreen();
}

}  // namespace zentrivo
