// What the server keeps about teachers, with a clock the tests move by hand:
// sessions that last their life and no longer, in a bounded table, and
// sign-in attempts answered at most once a second per address.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "web/teacher_sessions.h"
#include "web/teacher_signin.h"

namespace zentrivo {
namespace {

using namespace std::chrono_literals;

const TeacherClock::time_point Start = TeacherClock::time_point() + 1000h;

TEST(TeacherSessionsTest, AnIdIsSignedInForItsLifeOnly) {
  TeacherSessions sessions(4, 1h);
  const std::optional<std::string> id = sessions.SignIn(Start);
  ASSERT_TRUE(id);
  EXPECT_TRUE(LooksLikeRandomSecret(*id));
  EXPECT_TRUE(sessions.IsSignedIn(*id, Start));
  EXPECT_TRUE(sessions.IsSignedIn(*id, Start + 59min));
  EXPECT_FALSE(sessions.IsSignedIn(*id, Start + 1h));
  EXPECT_FALSE(sessions.IsSignedIn(*id, Start + 2h));
}

TEST(TeacherSessionsTest, OnlyAnIdItGaveIsSignedIn) {
  TeacherSessions sessions(4, 1h);
  const std::string id = *sessions.SignIn(Start);
  std::string nearMiss = id;
  nearMiss.back() = nearMiss.back() == '0' ? '1' : '0';
  for (const std::string& forged : {nearMiss, id.substr(0, 31), id + "0", std::string(), *MakeRandomSecret()}) {
    EXPECT_FALSE(sessions.IsSignedIn(forged, Start)) << forged;
  }
  // A server started anew knows none of the old ones.
  const TeacherSessions restarted(4, 1h);
  EXPECT_FALSE(restarted.IsSignedIn(id, Start));
}

TEST(TeacherSessionsTest, SigningOutEndsThatSessionOnly) {
  TeacherSessions sessions(4, 1h);
  const std::string first = *sessions.SignIn(Start);
  const std::string second = *sessions.SignIn(Start);
  EXPECT_NE(first, second);
  sessions.SignOut(first);
  EXPECT_FALSE(sessions.IsSignedIn(first, Start));
  EXPECT_TRUE(sessions.IsSignedIn(second, Start));
  sessions.SignOut("not a session");
  EXPECT_EQ(sessions.size(), 1U);
}

TEST(TeacherSessionsTest, AFullTableDropsTheExpiredThenTheOldest) {
  TeacherSessions sessions(3, 1h);
  const std::string expired = *sessions.SignIn(Start);
  const std::string older = *sessions.SignIn(Start + 30min);
  const std::string newer = *sessions.SignIn(Start + 40min);
  // The expired one goes; the two alive stay.
  const std::string fourth = *sessions.SignIn(Start + 61min);
  EXPECT_EQ(sessions.size(), 3U);
  EXPECT_TRUE(sessions.IsSignedIn(older, Start + 61min));
  EXPECT_TRUE(sessions.IsSignedIn(newer, Start + 61min));
  EXPECT_TRUE(sessions.IsSignedIn(fourth, Start + 61min));
  // Full of live sessions: the oldest goes.
  const std::string fifth = *sessions.SignIn(Start + 62min);
  EXPECT_EQ(sessions.size(), 3U);
  EXPECT_FALSE(sessions.IsSignedIn(older, Start + 62min));
  for (const std::string& id : {newer, fourth, fifth}) EXPECT_TRUE(sessions.IsSignedIn(id, Start + 62min));

  std::set<std::string> ids;
  for (int i = 0; i < 100; ++i) ids.insert(*sessions.SignIn(Start + 63min));
  EXPECT_EQ(ids.size(), 100U);
  EXPECT_EQ(sessions.size(), 3U);
}

TEST(SignInThrottleTest, AnswersAnAddressOnceASecondAndRefusesALongLine) {
  SignInThrottle throttle(16, 1s, 3);
  // Four attempts at once: the first now, the next two a second apart, the
  // fourth refused untried, since three are not answered yet.
  EXPECT_EQ(throttle.Reserve("192.0.2.1", Start), Start);
  EXPECT_EQ(throttle.Reserve("192.0.2.1", Start), Start + 1s);
  EXPECT_EQ(throttle.Reserve("192.0.2.1", Start), Start + 2s);
  EXPECT_EQ(throttle.Reserve("192.0.2.1", Start), std::nullopt);
  // Once the first is answered there is room for one more, a second after
  // the last; a refusal kept no place.
  EXPECT_EQ(throttle.Reserve("192.0.2.1", Start + 500ms), Start + 3s);
  EXPECT_EQ(throttle.Reserve("192.0.2.1", Start + 500ms), std::nullopt);
  EXPECT_EQ(throttle.Reserve("192.0.2.1", Start + 3s), Start + 4s);
  // A quiet address is answered at once again.
  EXPECT_EQ(throttle.Reserve("192.0.2.1", Start + 10s), Start + 10s);
  // Another address has its own line.
  EXPECT_EQ(throttle.Reserve("192.0.2.2", Start + 10s), Start + 10s);
}

TEST(SignInThrottleTest, AddressesBeyondTheTableShareOneLine) {
  SignInThrottle throttle(2, 1s, 2);
  EXPECT_EQ(throttle.Reserve("192.0.2.1", Start), Start);
  EXPECT_EQ(throttle.Reserve("192.0.2.2", Start), Start);
  // The table is full: every other address waits in the one shared line.
  EXPECT_EQ(throttle.Reserve("192.0.2.3", Start), Start);
  EXPECT_EQ(throttle.Reserve("192.0.2.4", Start), Start + 1s);
  EXPECT_EQ(throttle.Reserve("192.0.2.5", Start), std::nullopt);
  EXPECT_EQ(throttle.size(), 2U);
  // Lines that have gone quiet make room for new addresses.
  EXPECT_EQ(throttle.Reserve("192.0.2.6", Start + 5s), Start + 5s);
  EXPECT_EQ(throttle.Reserve("192.0.2.6", Start + 5s), Start + 6s);
  EXPECT_EQ(throttle.size(), 1U);
}

}  // namespace
}  // namespace zentrivo
