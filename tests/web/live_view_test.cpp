// The teacher's live view: the item read off a student's screen, and the
// batches that keep a teacher page's copy equal to every session's screen.

#include "web/live_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_fixture.h"
#include "web/session_wire.h"

namespace zentrivo {
namespace {

// Writes along one row, one cell for each byte, and leaves the cells around the text as they were.
void Write(ScreenSnapshot& screen, int column, int row, std::string_view text) {
  for (const char c : text) Put(screen, column++, row, c);
}

// The main menu as the tutor lays it out, with a selection typed, framed.
ScreenSnapshot Menu(std::string_view typed) {
  ScreenSnapshot screen = Blank();
  Write(screen, 55, 2, "M A I N    M E N U");
  Write(screen, 5, 4, "(1) P-forms of verbs");
  Write(screen, 5, 9, "(4)  P-form quiz");
  Write(screen, 5, 13, "(7)  perfect");
  // Shares row 13 with item 7, so the label of item 7 must end at the wide gap and not run on into
  // this column. In item 4 above, the two blanks after the number must not become part of the
  // label.
  Write(screen, 46, 13, "(20) perfect progressive");
  Write(screen, 40, 23, "or X to exit  ");
  // The prompt is 14 characters long from column 40, so what the student types begins at column
  // 54.
  Write(screen, 54, 23, typed);
  // Stands on the same row as the selection, which must be read without it.
  screen.bytes[ScreenSnapshot::Offset(79, 23)] = 0xBA;  // the frame
  return screen;
}

// Has no menu title, so the tracker has to take it as a screen away from the menu.
ScreenSnapshot Elsewhere(std::string_view text) {
  ScreenSnapshot screen = Blank();
  Write(screen, 30, 2, text);
  return screen;
}

TEST(MenuItemTrackerTest, ReadsTheItemChosenOnTheMenu) {
  struct Case {
    const char* what;
    std::vector<ScreenSnapshot> screens;
    const char* item;
  };
  // The item changes only when the menu is left: "1" still on the menu reads as "main menu", and
  // the screen after it turns that selection into item 1. Later screens keep the item until the
  // menu comes back. A number without a label is shown bare, and letters that choose nothing leave
  // "main menu".
  const std::vector<Case> cases = {
      {"before the menu", {Elsewhere("Z E N T R I V O")}, "starting"},
      {"on the menu", {Elsewhere("banner"), Menu("")}, "main menu"},
      {"typing on the menu", {Menu("1")}, "main menu"},
      {"item 1", {Menu(""), Menu("1"), Elsewhere("CONJUGATION CHART")}, "item 1: P-forms of verbs"},
      {"a label after two blanks", {Menu("4"), Elsewhere("quiz")}, "item 4: P-form quiz"},
      {"a label in the right column", {Menu("20"), Elsewhere("quiz")}, "item 20: perfect progressive"},
      {"a number without a label", {Menu("99"), Elsewhere("?")}, "item 99"},
      {"the way out", {Menu("x"), Elsewhere("bye")}, "leaving"},
      {"a selection that names nothing", {Menu("ab"), Elsewhere("?")}, "main menu"},
      {"screens within an item", {Menu("7"), Elsewhere("quiz"), Elsewhere("Continue (Y/N)?")}, "item 7: perfect"},
      {"back on the menu", {Menu("7"), Elsewhere("quiz"), Menu("")}, "main menu"},
      {"a second item", {Menu("7"), Elsewhere("quiz"), Menu("1"), Elsewhere("chart")}, "item 1: P-forms of verbs"},
  };
  for (const Case& c : cases) {
    MenuItemTracker tracker;
    // One tracker sees the screens in order, since the item depends on the selection on the menu
    // before. Only the item after the last screen is checked.
    for (const ScreenSnapshot& screen : c.screens) tracker.Look(screen);
    EXPECT_EQ(tracker.Item(), c.item) << c.what;
  }
}

class LiveBatchTest : public ::testing::Test {
 protected:
  // A screen message that takes the session's screen to now.
  void Show(std::uint32_t id, const ScreenSnapshot& now, int column = 1, int row = 1) {
    board.Screen(id, EncodeScreenMessage(shown[id], now, column, row));
    // Kept as the base of the next message, which holds the step from this screen to the one after
    // it.
    shown[id] = now;
  }
  // The next batch, applied to the page's copy, which must then match the board.
  std::string Batch(LiveBatcher& batcher, LiveCopy& copy) {
    const std::string batch = batcher.NextBatch(board, now);
    // An empty result means there is nothing to send. It must not be applied, since a batch
    // without even its type letter is refused.
    if (!batch.empty()) {
      EXPECT_TRUE(ApplyLiveBatch(batch, copy));
    }
    // Counting both sides catches what the lookups cannot: a closed session that is still in the
    // page's copy.
    std::size_t sessions = 0;
    board.ForEachSession([&](std::uint32_t id, const LiveSession& session) {
      ++sessions;
      const auto entry = copy.sessions.find(id);
      ASSERT_NE(entry, copy.sessions.end()) << "session " << id;
      EXPECT_EQ(entry->second.screen.bytes, session.screen.bytes) << "session " << id;
      EXPECT_EQ(entry->second.cursorColumn, session.cursorColumn);
      EXPECT_EQ(entry->second.cursorRow, session.cursorRow);
      EXPECT_EQ(entry->second.student, session.student);
      EXPECT_EQ(entry->second.item, session.item.Item());
      EXPECT_EQ(entry->second.server, session.server);
    });
    EXPECT_EQ(copy.sessions.size(), sessions);
    return batch;
  }

  LiveBoard board;
  std::map<std::uint32_t, ScreenSnapshot> shown;
  LiveClock::time_point now = LiveClock::now();
};

TEST_F(LiveBatchTest, KeepsEachPageUpWithOnlyWhatChanged) {
  board.Open(1, "Ana", now);
  board.Open(2, "Ben O'Neil", now);
  Show(1, Menu(""), 54, 23);
  Show(2, Menu(""), 54, 23);
  LiveBatcher teacher;
  LiveCopy copy;
  const std::string first = Batch(teacher, copy);
  // Two sessions, each with two bytes for every cell.
  EXPECT_GT(first.size(), 2u * 2 * ScreenCells) << "a new page gets both screens whole";
  EXPECT_TRUE(teacher.NextBatch(board, now).empty()) << "nothing changed, nothing sent";

  // Ana types three keys between batches: one record of her changes, none of Ben.
  for (const char* typed : {"1", "1", "1"}) {
    board.Key(1, now);
    Show(1, Menu(typed), 55, 23);
  }
  now += std::chrono::seconds(2);
  const std::string second = Batch(teacher, copy);
  EXPECT_LT(second.size(), 64u) << "only Ana's header and her one changed cell";
  // The keys were dated before the clock moved on two seconds, so the page must show 2000
  // milliseconds without a key.
  EXPECT_EQ(copy.sessions[1].idleMs, 2000u);
  EXPECT_EQ(second.find("Ben"), std::string::npos);

  Show(1, Elsewhere("CONJUGATION CHART"));
  Batch(teacher, copy);
  EXPECT_EQ(copy.sessions[1].item, "item 1: P-forms of verbs");

  // A page that comes later gets the screens as they are now, whole.
  LiveBatcher later;
  LiveCopy laterCopy;
  // What has been sent is remembered by each batcher, not by the board, so this page gets
  // everything although the other page is up to date.
  Batch(later, laterCopy);

  board.Close(2);
  const std::string end = Batch(teacher, copy);
  // The record is E and the id in four bytes, lowest first. The length 6 is given because the zero
  // bytes would otherwise end the string early.
  EXPECT_EQ(end, std::string("LE\x02\x00\x00\x00", 6));
  Batch(later, laterCopy);
}

TEST(ApplyLiveBatchTest, RefusesWhatTheServerNeverSends) {
  // H, the id 1 in four bytes, four zero bytes, then name, item and server, each after its length:
  // 1 + 4 + 4 + 4 + 10 + 2 = 25 bytes. The literal is split before "Ana" and "B" because their
  // letters are hex digits and would be read into the escape before them.
  const std::string header("H\x01\x00\x00\x00\x00\x00\x00\x00\x03" "Ana\x09main menu\x01" "B", 25);
  struct Case {
    const char* what;
    std::string batch;
    bool good;
  };
  // A screen record gives the length of its message in two bytes: 3 fits the message that follows,
  // 9 runs past the end of the batch. Cursor column 0x51 is 81, one past the last column. Screens
  // and ends are refused for a session that has had no header.
  const std::vector<Case> cases = {
      {"a header", "L" + header, true},
      {"an empty batch", "L", true},
      {"nothing", "", false},
      {"another type", "S" + header, false},
      {"a header cut short", "L" + header.substr(0, 20), false},
      {"a header without its server", "L" + header.substr(0, 23), false},
      {"an id cut short", std::string("LE\x01\x00", 4), false},
      {"an unknown record", "L" + header + std::string("X\x01\x00\x00\x00", 5), false},
      {"a screen without a header", "L" + std::string("S\x01\x00\x00\x00\x03\x00S\x01\x01", 10), false},
      {"a screen with its cursor off the screen", "L" + header + std::string("S\x01\x00\x00\x00\x03\x00S\x51\x01", 10),
       false},
      {"a screen longer than its batch", "L" + header + std::string("S\x01\x00\x00\x00\x09\x00S\x01\x01", 10), false},
      {"an end without a header", std::string("LE\x01\x00\x00\x00", 6), false},
  };
  for (const Case& c : cases) {
    // A new copy for each case, or the session from the good header would let the later records
    // without one pass.
    LiveCopy copy;
    EXPECT_EQ(ApplyLiveBatch(c.batch, copy), c.good) << c.what;
  }
}

}  // namespace
}  // namespace zentrivo
