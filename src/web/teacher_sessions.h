#pragma once

// What the server keeps, in memory only, about teachers: who is signed in,
// and when each client address may next try a token.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentrivo {

using TeacherClock = std::chrono::steady_clock;

constexpr std::size_t DefaultTeacherSessionsKept = 32;
constexpr std::chrono::hours DefaultTeacherSessionLife{12};

// Signed-in teachers by session id. Bounded: a sign-in into a full table
// drops the expired ones, then the oldest. A restart forgets every id.
class TeacherSessions {
 public:
  explicit TeacherSessions(std::size_t capacity = DefaultTeacherSessionsKept,
                           TeacherClock::duration life = DefaultTeacherSessionLife);

  // A new random session id, or nullopt when the kernel gives no random bytes.
  [[nodiscard]] std::optional<std::string> SignIn(TeacherClock::time_point now);
  // True when id is a session signed in less than its life ago. Every entry
  // is compared in constant time, so the answer's time tells nothing of
  // how near id came to one.
  [[nodiscard]] bool IsSignedIn(std::string_view id, TeacherClock::time_point now) const;
  void SignOut(std::string_view id);

  [[nodiscard]] std::size_t size() const { return sessions_.size(); }
  [[nodiscard]] TeacherClock::duration life() const { return life_; }

 private:
  struct Session {
    std::string id;
    TeacherClock::time_point signedIn;
  };
  std::size_t capacity_;
  TeacherClock::duration life_;
  std::vector<Session> sessions_;
};

// When a sign-in attempt from a client address may be answered: at most one
// per interval per address. The server compares the token and answers only
// at the time given, so that many attempts at once win nothing. With
// maxWaiting attempts from the address not answered yet, one more is refused
// at once, untried.
// Bounded: addresses beyond capacity share a single line.
class SignInThrottle {
 public:
  explicit SignInThrottle(std::size_t capacity = 1024, TeacherClock::duration interval = std::chrono::seconds(1),
                          std::size_t maxWaiting = 4);

  // The time to compare and answer at, or nullopt to refuse now untried.
  [[nodiscard]] std::optional<TeacherClock::time_point> Reserve(std::string_view address,
                                                                TeacherClock::time_point now);

  [[nodiscard]] std::size_t size() const { return lines_.size(); }

 private:
  struct Line {
    std::string address;
    TeacherClock::time_point nextFree;
  };
  Line& LineFor(std::string_view address, TeacherClock::time_point now);

  std::size_t capacity_;
  TeacherClock::duration interval_;
  std::size_t maxWaiting_;
  std::vector<Line> lines_;
  Line shared_;
};

}  // namespace zentrivo
