// The live view across servers: the notices one server publishes of its
// sessions, and the copy another builds of them from what it hears.

#include "web/live_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_fixture.h"
#include "web/live_channel.h"
#include "web/session_wire.h"
#include "web/student_name.h"

namespace zentrivo {
namespace {

// The text starts at column 10 of row 5, so the cursor after it stands at 10 plus its length:
// "stop" fills columns 10 to 13 and the tests put the cursor at 14.
ScreenSnapshot Typed(std::string_view text) {
  ScreenSnapshot screen = Blank();
  int column = 10;
  for (const char c : text) Put(screen, column++, 5, c);
  return screen;
}

// Server B's sessions, B's publisher, and server A's copy of them.
class LiveNoticeTest : public testing::Test {
 protected:
  LiveNoticeTest() { board.NameServer("B"); }

  // Encodes the step from the screen last shown for this session to the new one. A session not
  // shown before starts from the default snapshot the map creates. The new screen must be stored
  // afterwards, or the next message would be worked out from a screen the board no longer has.
  void Show(std::uint32_t id, const ScreenSnapshot& now, int column = 1, int row = 1) {
    board.Screen(id, EncodeScreenMessage(shown[id], now, column, row));
    shown[id] = now;
  }
  // B's next notices, heard by A, whose copy must then match B's board.
  std::vector<std::string> Tick() {
    std::vector<std::string> notices = publisher.Notices(board, now);
    // The notices are taken in the order they were made, and each one must be applied, so a test
    // that means to lose a notice calls the publisher itself instead of this helper.
    for (const std::string& notice : notices) {
      EXPECT_LE(notice.size(), MaxLiveNoticeBytes);
      EXPECT_EQ(remote.Take(notice, now), LiveNoticeTaken::Applied) << notice.substr(0, 40);
    }
    ExpectSame();
    return notices;
  }
  // Pairs the two boards' sessions by position, since the copy gives them ids of its own, from
  // RemoteLiveFirstId up. This needs both boards to walk their sessions in the same order. The
  // pointers are kept only while neither board changes, and the size check must come first because
  // the loop indexes both lists.
  void ExpectSame() {
    std::vector<const LiveSession*> local;
    board.ForEachSession([&](std::uint32_t, const LiveSession& session) { local.push_back(&session); });
    std::vector<std::pair<std::uint32_t, const LiveSession*>> copied;
    remote.ForEachSession([&](std::uint32_t id, const LiveSession& session) { copied.emplace_back(id, &session); });
    ASSERT_EQ(copied.size(), local.size());
    for (std::size_t i = 0; i < local.size(); ++i) {
      const LiveSession& copy = *copied[i].second;
      EXPECT_GE(copied[i].first, RemoteLiveFirstId) << "apart from A's own ids";
      EXPECT_EQ(copy.server, "B");
      EXPECT_EQ(copy.student, local[i]->student);
      EXPECT_EQ(copy.item.Item(), local[i]->item.Item());
      EXPECT_EQ(copy.screen.bytes, local[i]->screen.bytes) << copy.student;
      EXPECT_EQ(copy.cursorColumn, local[i]->cursorColumn);
      EXPECT_EQ(copy.cursorRow, local[i]->cursorRow);
      // Both idle times are taken from the same moment, so they are equal only if the copy puts
      // the last key at the same point in time as the board does.
      EXPECT_EQ(now - copy.lastKey, now - local[i]->lastKey);
    }
  }

  LiveClock::time_point now = LiveClock::now();
  LiveBoard board;
  std::map<std::uint32_t, ScreenSnapshot> shown;
  LivePublisher publisher{"B"};
  // Named apart from B, because a board takes notices under its own name as its own and copies
  // nothing from them.
  RemoteLiveBoard remote{"A"};
};

TEST_F(LiveNoticeTest, AnotherServerKeepsUpWithOneNoticePerChangedSession) {
  board.Open(1, "Ana", now);
  board.Open(2, "Ben O'Neil", now);
  Show(1, Typed("stop"), 14, 5);
  Show(2, Typed("go"), 12, 5);
  std::vector<std::string> notices = Tick();
  ASSERT_EQ(notices.size(), 2u);
  // A notice reads as kind, server, session id and number, then the body. This is session 1 whole,
  // its first notice. The numbers run for each session apart, which is why session 2 begins at 1
  // as well.
  EXPECT_EQ(notices[0].substr(0, 8), "W B 1 1 ");

  EXPECT_TRUE(publisher.Notices(board, now).empty()) << "nothing changed, nothing sent";

  // Ana types between ticks: one notice of her changes alone, far smaller than her screen.
  now += std::chrono::milliseconds(250);
  // Two keys and two screens fall between ticks, yet the next tick must join them into a single
  // notice, number 2, of kind D for changes.
  board.Key(1, now);
  Show(1, Typed("stopp"), 15, 5);
  board.Key(1, now);
  Show(1, Typed("stoppe"), 16, 5);
  now += std::chrono::milliseconds(250);
  notices = Tick();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].substr(0, 8), "D B 1 2 ");
  EXPECT_LT(notices[0].size(), 100u);

  // A key alone changes the idle time, and is sent without a screen.
  now += std::chrono::seconds(2);
  // The key is dated one second back, so the copy has to carry over an idle time of one second and
  // not take the arrival of the notice for the key.
  board.Key(2, now - std::chrono::seconds(1));
  ASSERT_EQ(Tick().size(), 1u);

  // Every session goes whole again in time, whether or not it changed.
  now += LiveWholeEvery;
  notices = Tick();
  ASSERT_EQ(notices.size(), 2u);
  // Session 2 was sent whole as number 1 and its key alone as number 2, so this whole screen is
  // number 3. The end of the session below takes the next number, 4.
  EXPECT_EQ(notices[1].substr(0, 8), "W B 2 3 ");

  board.Close(2);
  notices = Tick();
  EXPECT_EQ(notices, std::vector<std::string>{"E B 2 4"});
}

TEST_F(LiveNoticeTest, AMissedNoticeHoldsTheCopyUntilTheNextWholeScreen) {
  board.Open(7, "Ana", now);
  Show(7, Typed("a"));
  Tick();
  const ScreenSnapshot before = Typed("a");
  now += std::chrono::milliseconds(250);
  Show(7, Typed("ab"));
  // Asking for the notices uses up number 2 without giving it to the copy. The next one the copy
  // hears is number 3, right after number 1, and the gap tells it that a change is missing.
  ASSERT_EQ(publisher.Notices(board, now).size(), 1u);  // lost on its way
  now += std::chrono::milliseconds(250);
  Show(7, Typed("abc"));
  for (const std::string& notice : publisher.Notices(board, now)) remote.Take(notice, now);
  // The copy must still show "a": neither the lost "ab" nor the "abc" of the notice that did
  // arrive.
  remote.ForEachSession([&](std::uint32_t, const LiveSession& session) {
    EXPECT_EQ(session.screen.bytes, before.bytes) << "changes on a screen it does not have would garble it";
  });
  // Asks for whole screens now instead of waiting for LiveWholeEvery. Tick then requires the copy
  // to match the board again, which shows that a whole screen mends the gap.
  publisher.SendWholeNext();
  Tick();
}

TEST_F(LiveNoticeTest, TheLongestNoticesFitTheDatabasesLimit) {
  board.Open(1, std::string(MaxStudentNameLength, 'n'), now);
  ScreenSnapshot everyOther = Blank();
  ScreenSnapshot everyCell = Blank();
  // Cells count from 0 along the rows while columns and rows count from 1, so cell 82 is column 3
  // of row 2. Writing every other cell leaves no two changed cells side by side, and filling every
  // cell changes the whole screen at once.
  for (int cell = 0; cell < ScreenCells; ++cell) {
    if (cell % 2 == 0) Put(everyOther, cell % 80 + 1, cell / 80 + 1, 'x', 0x4E);
    Put(everyCell, cell % 80 + 1, cell / 80 + 1, '\xDB', 0x70);
  }
  for (const ScreenSnapshot& screen : {Blank(), everyOther, everyCell}) {
    Show(1, screen, 80, 25);
    now += std::chrono::milliseconds(250);
    const std::vector<std::string> notices = Tick();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_LE(notices[0].size(), MaxLiveNoticeBytes);
  }
}

TEST_F(LiveNoticeTest, OwnNoticesRequestsAndSilence) {
  RemoteLiveBoard ownCopy("B");
  board.Open(1, "Ana", now);
  const std::vector<std::string> notices = publisher.Notices(board, now);
  // The server name in the notice decides this: a server that also hears what it published must
  // not list its own sessions a second time.
  EXPECT_EQ(ownCopy.Take(notices[0], now), LiveNoticeTaken::Own);
  EXPECT_EQ(ownCopy.size(), 0u);
  EXPECT_EQ(ownCopy.Take(publisher.WholeRequest(), now), LiveNoticeTaken::Own);
  // Take only reports that whole screens were asked for. Answering is up to the caller, who has
  // the publisher send them, as the next step does.
  EXPECT_EQ(remote.Take(publisher.WholeRequest(), now), LiveNoticeTaken::WholeAsked);

  publisher.SendWholeNext();
  const std::vector<std::string> again = publisher.Notices(board, now);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0][0], 'W');

  // Changes to a session never seen whole are not a session yet.
  board.Key(1, now);
  // Applied and not refused, since the notice is well formed. There is just no whole screen to put
  // the changes on, so no session appears.
  EXPECT_EQ(remote.Take(publisher.Notices(board, now)[0], now), LiveNoticeTaken::Applied);
  EXPECT_EQ(remote.size(), 0u);

  // A server that has gone leaves the view once it has been silent long enough.
  EXPECT_EQ(remote.Take(again[0], now), LiveNoticeTaken::Applied);
  // The limit itself counts as silent: one millisecond before it the session stays, and exactly at
  // it the session goes.
  remote.Expire(now + LiveRemoteSilence - std::chrono::milliseconds(1));
  EXPECT_EQ(remote.size(), 1u);
  remote.Expire(now + LiveRemoteSilence);
  EXPECT_EQ(remote.size(), 0u);

  // B starts again under its name and asks for every session whole: the
  // sessions it sends again stay, the others soon leave.
  board.Open(2, "Ben", now);
  // A new publisher remembers nothing it has sent, so it sends both sessions, and the copy holds
  // Ana and Ben before the restart.
  publisher = LivePublisher("B");
  for (const std::string& notice : publisher.Notices(board, now)) remote.Take(notice, now);
  ASSERT_EQ(remote.size(), 2u);
  LiveBoard restarted;
  restarted.NameServer("B");
  restarted.Open(2, "Ben", now);
  LivePublisher afresh("B");
  // The request marks a fresh start under B's name. Ben is sent again after it and stays, while
  // Ana, whom the restarted board does not have, is gone once LiveResendGrace has passed.
  EXPECT_EQ(remote.Take(afresh.WholeRequest(), now), LiveNoticeTaken::WholeAsked);
  for (const std::string& notice : afresh.Notices(restarted, now)) remote.Take(notice, now);
  remote.Expire(now + LiveResendGrace);
  ASSERT_EQ(remote.size(), 1u);
  remote.ForEachSession([](std::uint32_t, const LiveSession& session) { EXPECT_EQ(session.student, "Ben"); });
}

TEST(RemoteLiveBoardTest, RefusesMalformedNotices) {
  LiveBoard board;
  board.Open(3, "Ana", LiveClock::now());
  board.Screen(3, EncodeWholeScreen(Typed("go"), 1, 1));
  LivePublisher publisher("B");
  const std::string whole = publisher.Notices(board, LiveClock::now()).at(0);
  // The body is what follows the last blank. With session 3 and first notice number 1, "W B 3 1 "
  // and this body give back the good notice, which the cases below then spoil.
  const std::string body = whole.substr(whole.rfind(' ') + 1);
  struct Case {
    const char* what;
    std::string notice;
  };
  // Base64 comes in groups of four characters. Cutting one breaks a group and fails the decoding,
  // while cutting eight leaves whole groups, so that case gets as far as the screen and must be
  // refused there.
  const std::vector<Case> cases = {
      {"nothing", ""},
      {"an unknown kind", "X B 3 1 " + body},
      {"a kind of two letters", "WW B 3 1 " + body},
      {"no server", "R"},
      {"a server name with a quote", "R B'"},
      {"a server name too long", "R " + std::string(MaxServerNameBytes + 1, 'b')},
      {"a request with more", "R B 3"},
      {"an end without its number", "E B 3"},
      {"an end with a body", "E B 3 1 " + body},
      {"a whole without its body", "W B 3 1"},
      {"two blanks", "W B  3 1 " + body},
      {"a trailing blank", "E B 3 1 "},
      {"an id past 2^32", "W B 4294967296 1 " + body},
      {"an id with a sign", "W B +3 1 " + body},
      {"an id with a leading zero", "W B 03 1 " + body},
      {"a body that is not base64", "W B 3 1 " + body.substr(0, body.size() - 4) + "!!!!"},
      {"a body cut short of its group", "W B 3 1 " + body.substr(0, body.size() - 1)},
      {"a body cut short of its screen", "W B 3 1 " + body.substr(0, body.size() - 8)},
      {"padding in the middle", "W B 3 1 AA==" + body},
      {"a header alone as a whole", "W B 3 1 AAAAAAAA"},
      {"a name that is not a student's", "W B 3 1 AAAAAAEhAA=="},
      {"an item with a control byte", "D B 3 1 AAAAAAABBw=="},
      {"a name longer than its body", "D B 3 1 AAAAAAkA"},
      {"a screen that is not a screen message", "D B 3 1 AAAAAAAAQg=="},
      {"over the size the database takes", "W B 3 1 " + body + std::string(MaxLiveNoticeBytes, 'A')},
  };
  // A new copy for each case, so that a session found in it could only have come from the refused
  // notice.
  for (const Case& c : cases) {
    RemoteLiveBoard remote("A");
    EXPECT_EQ(remote.Take(c.notice, LiveClock::now()), LiveNoticeTaken::Refused) << c.what;
    EXPECT_EQ(remote.size(), 0u) << c.what;
  }
  // The unspoiled notice must be taken, or the cases above could all be refused for a fault in
  // what they share.
  RemoteLiveBoard remote("A");
  EXPECT_EQ(remote.Take(whole, LiveClock::now()), LiveNoticeTaken::Applied) << "the notice the cases are made from";
  EXPECT_EQ(remote.size(), 1u);
}

TEST(LiveNoticeTextTest, ServerNamesAndTheArrayThatCarriesNotices) {
  struct Case {
    std::string name;
    bool good;
  };
  const std::vector<Case> names = {
      {"lab-pc.school.example:8025", true}, {"B", true}, {"web_2", true}, {std::string(MaxServerNameBytes, 'b'), true},
      {"", false}, {"lab pc", false}, {"lab\"pc", false}, {"läb", false}, {"a\nb", false},
      {std::string(MaxServerNameBytes + 1, 'b'), false},
  };
  // A name of exactly MaxServerNameBytes is good and one byte more is not. A blank must be refused
  // because blanks part the fields of a notice.
  for (const Case& c : names) EXPECT_EQ(IsValidServerName(c.name), c.good) << c.name;
  EXPECT_EQ(TextArrayLiteral({}), "{}");
  // Each text stands in double quotes, with a backslash put before every quote and backslash
  // inside it, so a"b\c becomes "a\"b\\c".
  EXPECT_EQ(TextArrayLiteral({"W B 1 1 QQ==", "a\"b\\c"}), "{\"W B 1 1 QQ==\",\"a\\\"b\\\\c\"}");
}

}  // namespace
}  // namespace zentrivo
