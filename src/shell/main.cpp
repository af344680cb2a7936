// The tutor's entry: checks its arguments and the terminal, takes the
// terminal over for the length of the run and gives it back on every way out.

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "console/console.h"
#include "console/terminal/ncurses_terminal.h"
#include "console/terminal/terminal_signals.h"
#include "shell/tutor.h"
#include "shell/tutor_progress.h"

namespace {

constexpr const char* Help =
    "Usage: zentrivo [--review] | --help | --version\n"
    "\n"
    "ZENTRIVO, a full-screen tutor for English verb conjugation: the principal\n"
    "forms of a verb with their spelling rules, verb phrases in every tense,\n"
    "and self-test quizzes. It needs a terminal of at least 80 columns and 25\n"
    "rows.\n"
    "\n"
    "The verb lists, sverbs.dat (the strong verbs) and averbs.dat (the quiz\n"
    "verbs), are read from the current folder when it holds them, and otherwise\n"
    "from the installed data folder, share/zentrivo beside the bin folder that\n"
    "holds the tutor.\n"
    "\n"
    "Every quiz answer and every verb looked at is recorded in the student's\n"
    "progress file: $ZENTRIVO_PROGRESS when set (off records nothing), else\n"
    "$XDG_DATA_HOME/zentrivo/progress.sqlite, else\n"
    "~/.local/share/zentrivo/progress.sqlite. Nothing of it shows on the\n"
    "screen; a problem with it is told in one line once the tutor has ended.\n"
    "zentrivo-verbs progress reports on it.\n"
    "\n"
    "  --review   each quiz batch starts with the verbs missed before that are\n"
    "             due again: a miss is due at the next run, then after 4, 9,\n"
    "             16 and 25 days as it is answered right; it needs the file.\n"
    "\n"
    "Keys: type a line and press Return.\n"
    "  Backspace            delete the character before the cursor\n"
    "  Delete               delete the character under the cursor\n"
    "  Left, Right          move within the line\n"
    "  Home, Ctrl-A         go to the start of the line\n"
    "  End, Ctrl-E          go to the end of the line\n"
    "  Ctrl-W               delete the word before the cursor\n"
    "  Escape, Ctrl-U       clear the line\n"
    "  X at the main menu   exit\n"
    "  Ctrl-C               leave at once\n";

constexpr const char* UsageLine = "usage: zentrivo [--review] | --help | --version";

// Writes text to standard output; a text that could not be written is a failure.
int Print(const char* text) {
  if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  std::fprintf(stderr, "zentrivo: cannot write to standard output: %s\n", std::strerror(errno));
  return 1;
}

// Installs the backend for the console while it lives.
class InstalledBackend {
 public:
  explicit InstalledBackend(zentrivo::TerminalBackend& backend) { zentrivo::SetTerminalBackend(&backend); }
  ~InstalledBackend() { zentrivo::SetTerminalBackend(nullptr); }
  InstalledBackend(const InstalledBackend&) = delete;
  InstalledBackend& operator=(const InstalledBackend&) = delete;
};

// Closes the student's progress and says what went wrong with it, once the
// terminal is back, whichever way the run ends.
class ProgressLine {
 public:
  explicit ProgressLine(zentrivo::TutorProgress& progress) : progress_(progress) {}
  ~ProgressLine() { Say(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Say() {
    if (said_) return;
    said_ = true;
    const std::string line = progress_.Finish();
    if (!line.empty()) std::fprintf(stderr, "zentrivo: %s\n", line.c_str());
  }

 private:
  zentrivo::TutorProgress& progress_;
  bool said_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  const bool review = argc == 2 && std::strcmp(argv[1], "--review") == 0;
  if (argc > 1 && !review) {
    const bool help = std::strcmp(argv[1], "--help") == 0;
    const bool version = std::strcmp(argv[1], "--version") == 0;
    if (argc == 2 && help) return Print(Help);
    if (argc == 2 && version) return Print("zentrivo " ZENTRIVO_VERSION "\n");
    const bool known = help || version || std::strcmp(argv[1], "--review") == 0;
    const char* unexpected = known ? argv[2] : argv[1];
    std::fprintf(stderr, "zentrivo: unexpected argument \"%s\"; %s\n", unexpected, UsageLine);
    return 2;
  }
  if (review && !zentrivo::ProgressStoreBuilt()) {
    std::fputs("zentrivo: this build has no progress store, which --review needs (build with libsqlite3-dev)\n", stderr);
    return 1;
  }
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fputs("zentrivo: standard input and output must be a terminal\n", stderr);
    return 1;
  }
  std::setlocale(LC_ALL, "");

  auto progress = zentrivo::OpenTutorProgress(zentrivo::SystemProgressTime);
  ProgressLine progressLine(*progress);

  int endingSignal = 0;
  try {
    zentrivo::NcursesTerminal terminal;
    InstalledBackend installed(terminal);
    try {
      zentrivo::RunTutor(zentrivo::TutorMenuEntries(progress->Recorder(), review ? progress->Review() : nullptr));
      // The exit sequence left the screen cleared to light grey on black.
      terminal.Present(zentrivo::ScreenMemory(), zentrivo::CursorColumn(), zentrivo::CursorRow());
    } catch (const zentrivo::EndOfInput&) {
      // The terminal has gone; there is nobody left to show anything to.
    }
  } catch (const zentrivo::TerminalInterrupted& interrupted) {
    endingSignal = interrupted.Signal();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zentrivo: %s\n", error.what());
    return 1;
  } catch (...) {
    std::fputs("zentrivo: unexpected failure\n", stderr);
    return 1;
  }
  // The terminal is restored by now: it was destroyed leaving the try block.
  progressLine.Say();
  if (endingSignal != 0) zentrivo::EndBySignal(endingSignal);
  return 0;
}
