/*
 * Holds two in-memory tables, both searched from end to end and both given the time by the caller.
 * A sign-in makes a random id, makes room and stores the id with its time; later checks compare id
 * and age, and no use of a session renews it. The throttle works by moving an address's next free
 * time one interval ahead for each attempt it accepts. Neither class locks, so calls on one object
 * must not overlap.
 */
#include "web/teacher_sessions.h"

#include <algorithm>

#include "web/teacher_signin.h"

namespace zentrivo {

// At least one place is kept: with a capacity of 0, SignIn would look for the oldest entry of an
// empty table and erase its end.
TeacherSessions::TeacherSessions(std::size_t capacity, TeacherClock::duration life)
    : capacity_(std::max<std::size_t>(capacity, 1)), life_(life) {}

std::optional<std::string> TeacherSessions::SignIn(TeacherClock::time_point now) {
  std::optional<std::string> id = MakeRandomSecret();
  if (!id) return std::nullopt;
  std::erase_if(sessions_, [&](const Session& session) { return now - session.signedIn >= life_; });
  if (sessions_.size() >= capacity_) {
    sessions_.erase(std::min_element(sessions_.begin(), sessions_.end(), [](const Session& a, const Session& b) {
      return a.signedIn < b.signedIn;
    }));
  }
  sessions_.push_back({*id, now});
  return id;
}

bool TeacherSessions::IsSignedIn(std::string_view id, TeacherClock::time_point now) const {
  bool found = false;
  for (const Session& session : sessions_) {
    found |= SecretsMatch(id, session.id) && now - session.signedIn < life_;
  }
  return found;
}

void TeacherSessions::SignOut(std::string_view id) {
  std::erase_if(sessions_, [&](const Session& session) { return SecretsMatch(id, session.id); });
}

SignInThrottle::SignInThrottle(std::size_t capacity, TeacherClock::duration interval, std::size_t maxWaiting)
    : capacity_(capacity), interval_(interval), maxWaiting_(std::max<std::size_t>(maxWaiting, 1)) {}

SignInThrottle::Line& SignInThrottle::LineFor(std::string_view address, TeacherClock::time_point now) {
  const auto known = std::find_if(lines_.begin(), lines_.end(), [&](const Line& line) { return line.address == address; });
  if (known != lines_.end()) return *known;
  // A line whose last answer is an interval old holds nothing back any more.
  std::erase_if(lines_, [&](const Line& line) { return line.nextFree <= now; });
  if (lines_.size() >= capacity_) return shared_;
  lines_.push_back({std::string(address), now});
  return lines_.back();
}

std::optional<TeacherClock::time_point> SignInThrottle::Reserve(std::string_view address,
                                                                TeacherClock::time_point now) {
  Line& line = LineFor(address, now);
  const TeacherClock::time_point answerAt = std::max(line.nextFree, now);
  // With a 1 s interval and 4 waiting, attempts at one moment get 0, 1, 2 and 3 s; the fifth would
  // wait 4 s and is refused. A refusal leaves nextFree alone, so refused attempts do not lengthen
  // the wait.
  if (answerAt - now >= interval_ * static_cast<long>(maxWaiting_)) return std::nullopt;
  line.nextFree = answerAt + interval_;
  return answerAt;
}

}  // namespace zentrivo
