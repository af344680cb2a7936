#include "console/terminal/ncurses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "console/terminal/terminal_colours.h"
#include "console/terminal/terminal_glyphs.h"
#include "console/terminal/terminal_keys.h"
#include "console/terminal/terminal_size.h"

namespace zentrivo {

// A code page 437 byte as curses stores it: the character, plus the
// alternate character set for the fallback line drawing.
struct CursesGlyph {
  wchar_t character = L' ';
  attr_t attributes = A_NORMAL;
};

// An attribute byte as curses shows it; unknown until first used.
struct CursesLook {
  attr_t attributes = A_NORMAL;
  short pair = 0;
  bool known = false;
};

namespace {

// Long enough for the rest of a key's escape sequence to arrive, short
// enough that a lone Escape feels immediate.
constexpr int EscapeDelayMilliseconds = 25;

// Rows counted from 0, as curses counts them.
bool RowsEqual(const ScreenSnapshot& a, const ScreenSnapshot& b, int row) {
  const std::size_t start = ScreenSnapshot::Offset(1, row + 1);
  const std::size_t rowBytes = ScreenSnapshot::Offset(1, row + 2) - start;
  return std::memcmp(a.bytes.data() + start, b.bytes.data() + start, rowBytes) == 0;
}

// What endwin would send to leave the screen as it found it, worked out in
// advance for the crash handler, which may not call curses. Padding
// ("$<5>") is dropped: no terminal a student has needs it.
std::string RestoreSequence() {
  std::string bytes;
  for (const char* capability : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) {
    const char* text = tigetstr(const_cast<char*>(capability));
    if (text == nullptr || text == reinterpret_cast<char*>(-1)) continue;
    for (std::string_view rest = text; !rest.empty();) {
      const std::size_t padding = rest.find("$<");
      const std::size_t padEnd = padding == std::string_view::npos ? padding : rest.find('>', padding);
      if (padEnd == std::string_view::npos) {
        bytes.append(rest);
        break;
      }
      bytes.append(rest.substr(0, padding));
      rest.remove_prefix(padEnd + 1);
    }
  }
  return bytes;
}

}  // namespace

struct NcursesTerminal::State {
  // Created before curses starts, so that curses finds the handlers taken
  // and leaves them alone; destroyed after curses has ended.
  SignalPipe signals;
  // The modes the terminal had before curses, for a restore after a crash.
  termios originalModes{};
  bool haveOriginalModes = false;
  // Standard input is this process's controlling terminal: its end is a
  // hangup, whose SIGHUP may come a moment after the end of input.
  bool controllingTerminal = false;
  std::unique_ptr<CrashRestore> crashRestore;
  SCREEN* screen = nullptr;
  int colours = 0;
  attr_t blinking = A_BLINK;  // or what stands in for it on this terminal
  ColourPairs pairs{0};
  bool pairsRanOut = false;
  std::array<CursesGlyph, 256> glyphs{};
  std::array<CursesLook, 256> looks{};

  ScreenSnapshot model{};  // as last presented
  int cursorColumn = 1;
  int cursorRow = 1;
  bool presented = false;
  ScreenSnapshot shown{};  // what the curses window holds
  bool repaintAll = true;
  bool showingSizeMessage = false;

  ~State() {
    if (screen == nullptr) return;
    set_term(screen);
    endwin();
    delscreen(screen);
  }

  void BuildGlyphs(bool utf8) {
    for (int byte = 0; byte < 256; ++byte) {
      CursesGlyph& glyph = glyphs[static_cast<std::size_t>(byte)];
      const char32_t codePoint = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
      if (utf8 && wcwidth(static_cast<wchar_t>(codePoint)) == 1) {
        glyph = {static_cast<wchar_t>(codePoint), A_NORMAL};
        continue;
      }
      const FallbackGlyph fallback = FallbackGlyphFor(static_cast<std::uint8_t>(byte));
      if (fallback.lineDrawing != 0) {
        // Without the alternate set curses gives the ASCII look-alike here.
        const chtype line = NCURSES_ACS(fallback.lineDrawing);
        glyph = {static_cast<wchar_t>(line & A_CHARTEXT), static_cast<attr_t>(line & A_ATTRIBUTES)};
      } else {
        glyph = {static_cast<wchar_t>(fallback.ascii), A_NORMAL};
      }
    }
  }

  const CursesLook& LookFor(std::uint8_t attribute) {
    CursesLook& look = looks[attribute];
    if (look.known) return look;
    const TerminalStyle style = StyleFor(attribute, colours);
    look.attributes = A_NORMAL;
    if (style.bold) look.attributes |= A_BOLD;
    if (style.blink) look.attributes |= blinking;
    look.pair = 0;
    if (style.foreground >= 0) {
      const ColourPairs::Pair pair = pairs.PairFor(style.foreground, style.background);
      if (pair.number == 0) {
        pairsRanOut = true;
      } else {
        if (pair.isNew) init_pair(static_cast<short>(pair.number), static_cast<short>(style.foreground),
                                  static_cast<short>(style.background));
        look.pair = static_cast<short>(pair.number);
      }
    }
    look.known = true;
    return look;
  }

  void PutRow(int row) {
    std::array<cchar_t, ScreenColumns + 1> line{};
    for (int column = 0; column < ScreenColumns; ++column) {
      const Cell cell = model.CellAt(column + 1, row + 1);
      const CursesGlyph& glyph = glyphs[cell.character];
      const CursesLook& look = LookFor(cell.attribute);
      const wchar_t text[2] = {glyph.character, L'\0'};
      setcchar(&line[static_cast<std::size_t>(column)], text, glyph.attributes | look.attributes, look.pair, nullptr);
    }
    // Puts the cells without moving the cursor, so the last cell of the
    // screen neither wraps nor scrolls.
    mvwadd_wchnstr(stdscr, row, 0, line.data(), ScreenColumns);
  }

  void PutModel() {
    for (int row = 0; row < ScreenRows; ++row) {
      if (repaintAll || !RowsEqual(model, shown, row)) PutRow(row);
    }
  }

  void Show() {
    if (!TerminalFits(COLS, LINES)) {
      ShowSizeMessage();
      return;
    }
    if (showingSizeMessage) repaintAll = true;
    showingSizeMessage = false;
    if (repaintAll) {
      werase(stdscr);
      clearok(curscr, TRUE);
    }
    pairsRanOut = false;
    PutModel();
    if (pairsRanOut) {
      // Pairs left over from earlier screens: start again from this one.
      pairs.Clear();
      looks = {};
      repaintAll = true;
      clearok(curscr, TRUE);
      PutModel();
    }
    shown = model;
    repaintAll = false;
    curs_set(1);
    wmove(stdscr, cursorRow - 1, cursorColumn - 1);
    wnoutrefresh(stdscr);
    doupdate();
  }

  void ShowSizeMessage() {
    werase(stdscr);
    const auto lines = TooSmallMessage(COLS, LINES);
    const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int row = top + static_cast<int>(i);
      if (row >= LINES) break;
      const int left = std::max(0, (COLS - static_cast<int>(lines[i].size())) / 2);
      mvwaddnstr(stdscr, row, left, lines[i].c_str(), COLS - left);
    }
    curs_set(0);
    wnoutrefresh(stdscr);
    doupdate();
    showingSizeMessage = true;
  }

  void Resize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      resizeterm(size.ws_row, size.ws_col);
    }
    repaintAll = true;
    if (presented) Show();
  }

  void HandleSignals() {
    int ending = 0;
    bool resized = false;
    for (const int signal : signals.Take()) {
      if (signal == SIGWINCH) {
        resized = true;
      } else if (ending == 0) {
        ending = signal;
      }
    }
    if (ending != 0) throw TerminalInterrupted(ending);
    if (resized) Resize();
  }

  // Blocks until the terminal or the signal pipe has something; false when
  // the terminal has gone (closed, hung up, at end of file).
  bool WaitForInput() {
    std::array<pollfd, 2> fds = {{{STDIN_FILENO, POLLIN, 0}, {signals.ReadEnd(), POLLIN, 0}}};
    if (poll(fds.data(), fds.size(), -1) < 0) return errno == EINTR || errno == EAGAIN;
    if (fds[1].revents != 0) return true;
    if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return false;
    if ((fds[0].revents & POLLIN) != 0) {
      // Readable with nothing to read is end of file, and would spin.
      int pending = 0;
      if (ioctl(STDIN_FILENO, FIONREAD, &pending) == 0 && pending == 0) return false;
    }
    return true;
  }

  // After Escape: a lone Escape, or the tail of a sequence that curses did
  // not turn into a key, swallowed whole.
  Key EscapeOrSequence() {
    wint_t next = 0;
    wtimeout(stdscr, 0);
    int status = wget_wch(stdscr, &next);
    if (status == ERR) return Key::Of(Key::Kind::Escape);
    if (status == KEY_CODE_YES) return Key::Of(Key::Kind::Ignored);  // Alt with a function key
    EscapeSequenceTail tail;
    wtimeout(stdscr, EscapeDelayMilliseconds);
    while (tail.Feed(static_cast<char32_t>(next))) {
      status = wget_wch(stdscr, &next);
      if (status != OK) return Key::Of(Key::Kind::Ignored);
    }
    return tail.Result();
  }

  Key Decode(int status, wint_t code) {
    if (status == KEY_CODE_YES) {
      switch (code) {
        case KEY_ENTER:
          return Key::Of(Key::Kind::Enter);
        case KEY_BACKSPACE:
          return Key::Of(Key::Kind::Backspace);
        case KEY_LEFT:
          return Key::Of(Key::Kind::Left);
        case KEY_RIGHT:
          return Key::Of(Key::Kind::Right);
        // The keypad's corner keys, and the Find and Select that VT220-like
        // terminals send for Home and End.
        case KEY_HOME:
        case KEY_A1:
        case KEY_FIND:
          return Key::Of(Key::Kind::Home);
        case KEY_END:
        case KEY_C1:
        case KEY_SELECT:
          return Key::Of(Key::Kind::End);
        case KEY_DC:
          return Key::Of(Key::Kind::Delete);
        default:
          return Key::Of(Key::Kind::Ignored);  // up, down, function keys, mouse, resize
      }
    }
    const auto character = static_cast<char32_t>(code);
    if (character == InterruptCharacter) throw TerminalInterrupted(SIGINT);
    if (character == EscapeCharacter) return EscapeOrSequence();
    return KeyForCharacter(character);
  }

  Key ReadKey() {
    for (;;) {
      HandleSignals();
      wint_t code = 0;
      wtimeout(stdscr, 0);
      const int status = wget_wch(stdscr, &code);
      if (status == ERR) {
        if (!WaitForInput()) {
          HandleSignals();  // a signal already waiting ends the tutor as itself
          if (controllingTerminal && signals.Catches(SIGHUP)) throw TerminalInterrupted(SIGHUP);
          return Key::Of(Key::Kind::EndOfInput);
        }
        continue;
      }
      const Key key = Decode(status, code);
      if (key.kind == Key::Kind::Ignored || !TerminalFits(COLS, LINES)) continue;
      return key;
    }
  }
};

NcursesTerminal::NcursesTerminal() : state_(std::make_unique<State>()) {
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  state_->haveOriginalModes = tcgetattr(STDIN_FILENO, &state_->originalModes) == 0;
  state_->controllingTerminal = tcgetsid(STDIN_FILENO) == getsid(0);
  state_->screen = newterm(nullptr, stdout, stdin);
  if (state_->screen == nullptr) {
    const char* type = std::getenv("TERM");
    throw TerminalUnavailable(std::string("cannot use terminal type \"") + (type != nullptr ? type : "") + "\"");
  }
  set_term(state_->screen);
  const char* cursorAddress = tigetstr(const_cast<char*>("cup"));
  if (cursorAddress == nullptr || cursorAddress == reinterpret_cast<char*>(-1)) {
    throw TerminalUnavailable("the terminal cannot place the cursor (TERM=" + std::string(termname()) + ")");
  }
  raw();  // Ctrl-C arrives as a key, and flow control keys do not freeze the screen
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  typeahead(-1);  // finish every update even while keys are waiting
  set_escdelay(EscapeDelayMilliseconds);
  if (has_colors()) {
    start_color();
    // Pair 0 stays the terminal's own colours: every screen cell has a pair
    // of its own, and curses, which returns to pair 0 after each update,
    // then needs one short sequence for it instead of two colour settings.
    use_default_colors();
    state_->colours = COLORS;
    state_->pairs = ColourPairs(COLOR_PAIRS);
  }
  const attr_t offered = termattrs();
  switch (BlinkLookFor((offered & A_BLINK) != 0, (offered & A_UNDERLINE) != 0, (offered & A_REVERSE) != 0)) {
    case BlinkLook::Blink:
      state_->blinking = A_BLINK;
      break;
    case BlinkLook::Underline:
      state_->blinking = A_UNDERLINE;
      break;
    case BlinkLook::Reverse:
      state_->blinking = A_REVERSE;
      break;
    case BlinkLook::Bold:
      state_->blinking = A_BOLD;
      break;
  }
  state_->BuildGlyphs(utf8);
  if (state_->haveOriginalModes) {
    state_->crashRestore = std::make_unique<CrashRestore>(state_->originalModes, RestoreSequence());
  }
}

NcursesTerminal::~NcursesTerminal() = default;

void NcursesTerminal::Present(const ScreenSnapshot& screen, int cursorColumn, int cursorRow) {
  State& state = *state_;
  state.model = screen;
  state.cursorColumn = std::clamp(cursorColumn, 1, ScreenColumns);
  state.cursorRow = std::clamp(cursorRow, 1, ScreenRows);
  state.presented = true;
  state.Show();
}

Key NcursesTerminal::ReadKey() { return state_->ReadKey(); }

void NcursesTerminal::Bell() { beep(); }

void NcursesTerminal::Poll() { state_->HandleSignals(); }

}  // namespace zentrivo
