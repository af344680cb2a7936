#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "console/terminal/terminal_colours.h"

namespace zentrivo {
namespace {

TEST(TerminalColourTest, PcColoursMapToTheirTerminalColours) {
  struct Case {
    int pc;
    int onEight;
    int onSixteen;
  };
  // PC order is black, blue, green, cyan, red, magenta, brown, grey;
  // terminals swap blue with red and cyan with brown (yellow).
  const Case cases[] = {
      {0, 0, 0},  {1, 4, 4},  {2, 2, 2},  {3, 6, 6},   {4, 1, 1},   {5, 5, 5},   {6, 3, 3},   {7, 7, 7},
      {8, 0, 8},  {9, 4, 12}, {10, 2, 10}, {11, 6, 14}, {12, 1, 9}, {13, 5, 13}, {14, 3, 11}, {15, 7, 15},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TerminalColourFor(c.pc, 8), c.onEight) << "PC colour " << c.pc;
    EXPECT_EQ(TerminalColourFor(c.pc, 16), c.onSixteen) << "PC colour " << c.pc;
    EXPECT_EQ(TerminalColourFor(c.pc, 256), c.onSixteen) << "PC colour " << c.pc;
  }
}

TEST(TerminalColourTest, AttributeBytesBecomeStyles) {
  struct Case {
    std::uint8_t attribute;
    int colours;
    TerminalStyle style;
  };
  const Case cases[] = {
      // White on blue, the tutor's default: bold on 8 colours, bright on 16.
      {0x1F, 8, {7, 4, true, false}},
      {0x1F, 256, {15, 4, false, false}},
      // Cyan on blue frames, light grey on black at exit.
      {0x13, 8, {6, 4, false, false}},
      {0x07, 16, {7, 0, false, false}},
      // White on magenta dialogs.
      {0x5F, 16, {15, 5, false, false}},
      // Foreground 131: blinking cyan on black.
      {0x83, 8, {6, 0, false, true}},
      {0x8F, 16, {15, 0, false, true}},
      // No colours: only brightness and blink are left.
      {0x9F, 0, {-1, -1, true, true}},
      {0x13, 2, {-1, -1, false, false}},
  };
  for (const Case& c : cases) {
    const TerminalStyle style = StyleFor(c.attribute, c.colours);
    EXPECT_EQ(style, c.style) << "attribute " << std::hex << int{c.attribute} << std::dec << " on " << c.colours
                              << " colours: got " << style.foreground << "/" << style.background << " bold "
                              << style.bold << " blink " << style.blink;
  }
}

TEST(TerminalColourTest, BlinkingStandsOutWhereTheTerminalCannotBlink) {
  struct Case {
    bool blink, underline, reverse;
    BlinkLook look;
  };
  const Case cases[] = {
      {true, true, true, BlinkLook::Blink},         {true, false, false, BlinkLook::Blink},
      {false, true, true, BlinkLook::Underline},    {false, false, true, BlinkLook::Reverse},
      {false, false, false, BlinkLook::Bold},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlinkLookFor(c.blink, c.underline, c.reverse), c.look)
        << c.blink << c.underline << c.reverse;
  }
}

TEST(ColourPairsTest, HandsOutEachCombinationOnceInOrder) {
  ColourPairs pairs(64);
  EXPECT_EQ(pairs.Capacity(), 63) << "pair 0 is the terminal's own";
  const auto first = pairs.PairFor(7, 4);
  EXPECT_EQ(first.number, 1);
  EXPECT_TRUE(first.isNew);
  const auto second = pairs.PairFor(6, 4);
  EXPECT_EQ(second.number, 2);
  EXPECT_TRUE(second.isNew);
  const auto again = pairs.PairFor(7, 4);
  EXPECT_EQ(again.number, 1);
  EXPECT_FALSE(again.isNew) << "a pair is defined once";
  EXPECT_EQ(pairs.PairFor(4, 7).number, 3) << "foreground and background are not interchangeable";
  EXPECT_EQ(pairs.Used(), 3);
}

TEST(ColourPairsTest, RunsOutAtTheTerminalsLimitAndStartsAgainAfterClear) {
  ColourPairs pairs(8);  // pairs 1-7
  for (int foreground = 0; foreground < 7; ++foreground) ASSERT_NE(pairs.PairFor(foreground, 0).number, 0);
  const auto none = pairs.PairFor(7, 0);
  EXPECT_EQ(none.number, 0);
  EXPECT_FALSE(none.isNew);
  EXPECT_EQ(pairs.PairFor(3, 0).number, 4) << "known combinations still have their pair";
  pairs.Clear();
  const auto fresh = pairs.PairFor(7, 0);
  EXPECT_EQ(fresh.number, 1);
  EXPECT_TRUE(fresh.isNew);
}

TEST(ColourPairsTest, ATerminalWithoutPairsGivesNone) {
  ColourPairs pairs(0);
  EXPECT_EQ(pairs.PairFor(7, 4).number, 0);
}

TEST(ColourPairsTest, EveryTutorColourFitsTheSixtyFourPairsOfScreen) {
  // The combinations the screens use: white and cyan text on blue, white,
  // cyan and blinking text in dialogs on magenta, light grey on black.
  const std::uint8_t attributes[] = {0x1F, 0x13, 0x9F, 0x93, 0x5F, 0x53, 0xDF, 0x07, 0x0F, 0x17, 0x1E, 0x1C};
  ColourPairs pairs(64);
  std::set<std::pair<int, int>> combinations;
  for (const std::uint8_t attribute : attributes) {
    const TerminalStyle style = StyleFor(attribute, 8);
    combinations.insert({style.foreground, style.background});
    EXPECT_NE(pairs.PairFor(style.foreground, style.background).number, 0);
  }
  EXPECT_EQ(pairs.Used(), static_cast<int>(combinations.size())) << "blink and brightness share the pair";
}

}  // namespace
}  // namespace zentrivo
