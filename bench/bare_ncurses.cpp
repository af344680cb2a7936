// The floor the tutor's start-up is measured against (bench/footprint.py):
// a C++ program that takes the terminal over with ncurses as the tutor
// does, draws one 80x25 screen of coloured text, waits for a key and gives
// the terminal back. Its rows are std::strings, so that like any C++
// program it loads the C++ library: what the figures show beyond this is
// what the tutor itself does.

#include <clocale>
#include <string>

#include <curses.h>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  cbreak();
  noecho();
  keypad(stdscr, TRUE);
  start_color();
  for (short pair = 1; pair < 8; ++pair) init_pair(pair, pair, COLOR_BLUE);
  for (int row = 0; row < 24; ++row) {
    std::string text(80, ' ');
    for (int column = 0; column < 80; ++column) text[column] = static_cast<char>('a' + (row + column) % 26);
    attrset(COLOR_PAIR(row % 7 + 1));
    mvaddnstr(row, 0, text.c_str(), 80);
  }
  attrset(COLOR_PAIR(7));
  mvaddstr(24, 0, "Press Return ");
  refresh();
  getch();
  endwin();
  return 0;
}
