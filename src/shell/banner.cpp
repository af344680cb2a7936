/*
 * Composes the opening screen as whole rows of text and prints them from top to bottom. ShowBanner
 * sets the colours before it writes; BannerLine then builds each row from the frame glyphs and
 * lays the matching BannerTexts entries over it. The loading message goes in last, on a row the
 * table leaves empty.
 */
#include "shell/banner.h"

#include <array>
#include <string>
#include <string_view>

#include "console/box_glyphs.h"
#include "console/console.h"
#include "console/drawing.h"
#include "rules/letter_classes.h"

namespace zentrivo {

namespace {

constexpr int BannerWidth = 78;

// Columns and rows count from 1. A text has to end by column 77, or it would overwrite the right
// border.
constexpr std::array<PlacedText, 15> BannerTexts = {{
    {22, 3, "ALGORITHMIC VERB CONJUGATION PROGRAM (Version 1.0)"},
    {3, 4, "Every form this tutor shows is derived by a few spelling rules, and every"},
    {3, 5, "form is shown together with the rule that produced it."},
    {3, 7, "Answer each question by typing a line and pressing Return; an empty line"},
    {3, 8, "leaves a section or a quiz and brings you back to the main menu."},
    {3, 10, "The strong verbs are read from sverbs.dat and the quiz verbs from"},
    {3, 11, "averbs.dat: those in the current folder, else the installed ones."},
    {3, 13, "ZENTRIVO is designed to help students with verb conjugation and the"},
    {3, 14, "construction of verb phrases, probably the most confusing elements of the"},
    {3, 15, "English language.  In all its constructions, ZENTRIVO uses a simple set of"},
    {3, 16, "rules specially formulated for this program; the only data used is a list"},
    {3, 17, "of the principal parts of the English irregular (strong) verbs as found in"},
    {3, 18, "any dictionary (see file SVERBS.TXT).  The ZENTRIVO manual contains a"},
    {3, 19, "complete explanation of these rules with clear instructions for using and"},
    {3, 20, "mastering them (they are simpler than you think)."},
}};

std::string BannerLine(int row) {
  auto edge = [](const BoxGlyph& left, char fill, const BoxGlyph& right) {
    return left.byte + std::string(BannerWidth - 2, fill) + right.byte;
  };
  // Border rows return before the table is consulted, so a text placed on row 1 or 24 would not
  // appear.
  if (row == 1) return edge(DoubleDownRight, DoubleHorizontal.byte, DoubleDownLeft);
  if (row == 24) return edge(DoubleUpRight, DoubleHorizontal.byte, DoubleUpLeft);
  std::string line = edge(DoubleVertical, ' ', DoubleVertical);
  for (const auto& text : BannerTexts) {
    // Replacing as many characters as the text has keeps the row 78 long: the title at column 22
    // takes the place of 50 blanks from index 21.
    if (text.row == row) line.replace(static_cast<std::size_t>(text.column - 1), text.text.size(), text.text);
  }
  return line;
}

}  // namespace

void ShowBanner() {
  SetForeground(PcColour::White);
  SetBackground(PcColour::Blue);
  // The PC chose between two display memories here; the console has one model.
  FillLetterClasses();
  ClearScreen();
  for (int row = 1; row <= 24; ++row) WriteLine(BannerLine(row));
  WriteAt(5, 22, "Reading strong verb list ...");
}

}  // namespace zentrivo
