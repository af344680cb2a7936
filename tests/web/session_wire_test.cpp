// Screens from a session process to the page: only what changed, and
// nothing the page could not place.

#include "web/session_wire.h"

#include <gtest/gtest.h>

#include <string>

#include "screen_fixture.h"

namespace zentrivo {
namespace {

TEST(ScreenMessageTest, CarriesOnlyTheChangesAndRebuildsTheScreen) {
  const ScreenSnapshot before = Blank();
  ScreenSnapshot now = before;
  Put(now, 1, 1, 'a');
  Put(now, 3, 1, 'b');  // two cells apart: one run with the gap
  Put(now, 80, 25, 'z', 0x83);  // the last cell, cyan blinking
  Put(now, 40, 12, 'q');
  const std::string message = EncodeScreenMessage(before, now, 41, 12);
  ASSERT_TRUE(IsValidSessionMessage(message));
  EXPECT_EQ(message.size(), 3u + (4 + 2 * 3) + (4 + 2) + (4 + 2)) << "three runs, the first over its gap";

  ScreenSnapshot rebuilt = before;
  int column = 0;
  int row = 0;
  ApplyScreenMessage(message, rebuilt, column, row);
  EXPECT_EQ(rebuilt.bytes, now.bytes);
  EXPECT_EQ(column, 41);
  EXPECT_EQ(row, 12);
}

TEST(ScreenMessageTest, AnUnchangedScreenSendsOnlyTheCursor) {
  const std::string message = EncodeScreenMessage(Blank(), Blank(), 5, 24);
  EXPECT_EQ(message, std::string("S\x05\x18", 3));
}

// The runs of a screen message, walked by their headers.
int RunsIn(const std::string& message) {
  int runs = 0;
  for (std::size_t at = 3; at + 4 <= message.size(); ++runs) {
    const std::size_t count = static_cast<unsigned char>(message[at + 2]) |
                              static_cast<std::size_t>(static_cast<unsigned char>(message[at + 3])) << 8;
    at += 4 + 2 * count;
  }
  return runs;
}

TEST(ScreenMessageTest, AWholeScreenFitsTheLimit) {
  // One changed cell in `step`: up to two unchanged cells between them are
  // swallowed into one run, three are not, so one cell in four gives the
  // most runs a screen can take.
  struct Case {
    int step;
    int runs;
  };
  const Case cases[] = {{2, 1}, {3, 1}, {4, ScreenCells / 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE("one cell in " + std::to_string(c.step));
    ScreenSnapshot now = Blank();
    for (int cell = 0; cell < ScreenCells; cell += c.step) now.bytes[static_cast<std::size_t>(2 * cell)] = 'x';
    const std::string sparse = EncodeScreenMessage(Blank(), now, 1, 1);
    EXPECT_TRUE(IsValidSessionMessage(sparse));
    EXPECT_EQ(RunsIn(sparse), c.runs);
    ScreenSnapshot rebuilt = Blank();
    int column = 0;
    int row = 0;
    ApplyScreenMessage(sparse, rebuilt, column, row);
    EXPECT_EQ(rebuilt.bytes, now.bytes);
  }
  ScreenSnapshot now = Blank();
  for (int cell = 0; cell < ScreenCells; cell += 4) now.bytes[static_cast<std::size_t>(2 * cell)] = 'x';
  EXPECT_EQ(EncodeScreenMessage(Blank(), now, 1, 1).size(), 3u + (ScreenCells / 4) * (4 + 2));
  const std::string whole = EncodeWholeScreen(now, 80, 25);
  EXPECT_TRUE(IsValidSessionMessage(whole));
  EXPECT_EQ(whole.size(), 3u + 4 + 2 * ScreenCells);
}

TEST(ScreenMessageTest, ABrokenMessageIsRefused) {
  const std::string good = EncodeWholeScreen(Blank(), 1, 1);
  struct Case {
    const char* label;
    std::string message;
  };
  std::string pastTheEnd = good;
  pastTheEnd[3] = 1;  // the run starts at cell 1 and runs one cell past the screen
  std::string emptyRun("S\x01\x01\x00\x00\x00\x00", 7);
  const Case cases[] = {
      {"empty", ""},
      {"unknown type", "X"},
      {"no cursor", "S"},
      {"cursor column 0", std::string("S\x00\x01", 3)},
      {"cursor row 26", std::string("S\x01\x1A", 3)},
      {"cursor column 81", std::string("S\x51\x01", 3)},
      {"half a run header", std::string("S\x01\x01\x00\x00", 5)},
      {"run without its cells", std::string("S\x01\x01\x00\x00\x02\x00x", 8)},
      {"run of no cells", emptyRun},
      {"run past the screen", pastTheEnd},
      {"bytes left over", good + "x"},
      {"bell with a tail", "BB"},
  };
  for (const Case& c : cases) EXPECT_FALSE(IsValidSessionMessage(c.message)) << c.label;
  EXPECT_TRUE(IsValidSessionMessage("B"));
}

TEST(StartPacketTest, CarriesTheStoreAndTheStudent) {
  for (const SessionStart& start : {SessionStart{"/srv/class.sqlite", "Ana"}, SessionStart{"/srv/class.sqlite", ""},
                                    SessionStart{"", "O'Neil Jr."}}) {
    SessionStart decoded{"x", "y"};
    ASSERT_TRUE(DecodeStartPacket(EncodeStartPacket(start), decoded)) << start.student;
    EXPECT_EQ(decoded.storePath, start.storePath);
    EXPECT_EQ(decoded.student, start.student);
  }
  SessionStart decoded;
  for (const std::string& packet : {std::string(), std::string("N/srv/class.sqlite"), std::string("S\0Ana", 5),
                                   std::string("N/s\0Ana\0Ben", 11), std::string(MaxStartPacketBytes + 1, 'N')}) {
    EXPECT_FALSE(DecodeStartPacket(packet, decoded)) << packet;
  }
}

}  // namespace
}  // namespace zentrivo
