/*
 * Checks what stands in for a PC byte on a terminal that cannot show its glyph: a line-drawing
 * letter or plain ASCII. A FallbackGlyph holds one of the two and zero in the other field, so a
 * nonzero lineDrawing decides which applies. Two tests pin chosen bytes, and the last runs through
 * all 256.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "console/box_glyphs.h"
#include "console/terminal/terminal_glyphs.h"

namespace zentrivo {
namespace {

TEST(FallbackGlyphTest, FramesKeepTheirShapeInLineDrawing) {
  struct Case {
    std::uint8_t byte;
    char line;
  };
  // Double, single and mixed lines share letters: DoubleDownRight, SingleDownRight, 213 and 214
  // all give l.
  const Case cases[] = {
      {DoubleDownRight, 'l'}, {DoubleDownLeft, 'k'}, {DoubleUpRight, 'm'}, {DoubleUpLeft, 'j'},
      {DoubleHorizontal, 'q'}, {DoubleVertical, 'x'},
      {DoubleTeeRight, 't'}, {DoubleTeeLeft, 'u'}, {DoubleTeeDown, 'w'}, {DoubleTeeUp, 'v'}, {DoubleCross, 'n'},
      // the single divider across a double frame
      {DoubleVerticalSingleRight, 't'}, {DoubleVerticalSingleLeft, 'u'}, {SingleHorizontal, 'q'},
      {SingleDownRight, 'l'}, {SingleDownLeft, 'k'}, {SingleUpRight, 'm'}, {SingleUpLeft, 'j'},
      {SingleVertical, 'x'}, {SingleCross, 'n'},
      {DoubleHorizontalSingleUp, 'v'}, {SingleHorizontalDoubleDown, 'w'},
      {213, 'l'}, {214, 'l'}, {184, 'k'}, {183, 'k'},  // ╒ ╓ ╕ ╖
      {176, 'a'}, {219, '0'}, {248, 'f'}, {241, 'g'}, {24, '-'}, {25, '.'}, {26, '+'}, {27, ','},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FallbackGlyphFor(c.byte), (FallbackGlyph{c.line, 0})) << "byte " << int{c.byte};
  }
}

TEST(FallbackGlyphTest, LettersLoseTheirAccentsAndAsciiStaysItself) {
  EXPECT_EQ(FallbackGlyphFor('A'), (FallbackGlyph{0, 'A'}));
  EXPECT_EQ(FallbackGlyphFor(' '), (FallbackGlyph{0, ' '}));
  EXPECT_EQ(FallbackGlyphFor('~'), (FallbackGlyph{0, '~'}));
  EXPECT_EQ(FallbackGlyphFor(0x82), (FallbackGlyph{0, 'e'}));  // é
  EXPECT_EQ(FallbackGlyphFor(0x8E), (FallbackGlyph{0, 'A'}));  // Ä
  EXPECT_EQ(FallbackGlyphFor(0xA5), (FallbackGlyph{0, 'N'}));  // Ñ
  EXPECT_EQ(FallbackGlyphFor(0), (FallbackGlyph{0, ' '}));
  EXPECT_EQ(FallbackGlyphFor(255), (FallbackGlyph{0, ' '}));  // no-break space
}

TEST(FallbackGlyphTest, NoByteReachesTheTerminalAsAControlCode) {
  constexpr std::string_view LineLetters = "`afgjklmnqtuvwxyz{|}~,+.-0";
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int byte = 0; byte < 256; ++byte) {
    const FallbackGlyph glyph = FallbackGlyphFor(static_cast<std::uint8_t>(byte));
    if (glyph.lineDrawing != 0) {
      EXPECT_NE(LineLetters.find(glyph.lineDrawing), std::string_view::npos) << "byte " << byte;
    } else {
      // Printable ASCII runs from 32 to 126, so the two bounds also rule out 127, the delete code.
      // Byte 0 passes as a blank, 32.
      EXPECT_GE(glyph.ascii, 32) << "byte " << byte;
      EXPECT_LT(glyph.ascii, 127) << "byte " << byte;
    }
  }
}

}  // namespace
}  // namespace zentrivo
