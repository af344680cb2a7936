/*
 * Turns live sessions into short text notices on one server and back into sessions on another.
 * LivePublisher compares each session with what it last sent and writes W for a whole screen, D
 * for changes and E for an end; R asks other servers for whole screens. RemoteLiveBoard checks and
 * decodes each notice, then applies it to its own copy. Changes build on the notice before them,
 * so sequence numbers show a gap, and the copy then waits for the next W. Sessions not heard from
 * for LiveRemoteSilence are removed by Expire.
 */
#include "web/live_notice.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "web/session_wire.h"
#include "web/student_name.h"

namespace zentrivo {

namespace {

constexpr std::string_view Base64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      group = (group << 8) | (i < count ? static_cast<unsigned char>(bytes[at + i]) : 0u);
    }
    // A group of count bytes gives count + 1 digits and then padding: the single byte 4D makes the
    // group 4D0000 and the text "TQ==".
    for (std::size_t i = 0; i < 4; ++i) {
      out.push_back(i <= count ? Base64Digits[(group >> (18 - 6 * i)) & 0x3F] : '=');
    }
  }
  return out;
}

// Strict: whole groups of four, padding only at the end, no other byte.
bool FromBase64(std::string_view text, std::string& bytes) {
  if (text.size() % 4 != 0) return false;
  bytes.clear();
  for (std::size_t at = 0; at < text.size(); at += 4) {
    const bool last = at + 4 == text.size();
    std::uint32_t group = 0;
    int padding = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const char c = text[at + i];
      // Padding may stand only in the last two places of the last group. A digit after it, as in
      // "TQ=A", is refused below.
      if (c == '=' && last && i >= 2) {
        ++padding;
        group <<= 6;
        continue;
      }
      const auto digit = Base64Digits.find(c);
      if (digit == std::string_view::npos || padding > 0) return false;
      group = (group << 6) | static_cast<std::uint32_t>(digit);
    }
    for (int i = 0; i < 3 - padding; ++i) bytes.push_back(static_cast<char>((group >> (16 - 8 * i)) & 0xFF));
    // The bits a padded group leaves over are zero in what we send.
    if (padding > 0 && (group >> (8 * padding)) << (8 * padding) != group) return false;
  }
  return true;
}

bool ParseU32(std::string_view text, std::uint32_t& value) {
  // Refusing leading zeros gives each number one spelling. Ten digits can still be too large:
  // from_chars reports 4294967296 as out of range.
  if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0')) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Splits at single blanks; false when there are not between least and most fields.
bool Fields(std::string_view notice, std::vector<std::string_view>& fields, std::size_t least, std::size_t most) {
  fields.clear();
  while (true) {
    const auto blank = notice.find(' ');
    fields.push_back(notice.substr(0, blank));
    // Two blanks in a row, or one at either end, make an empty field and fail here.
    if (fields.back().empty() || fields.size() > most) return false;
    if (blank == std::string_view::npos) break;
    notice.remove_prefix(blank + 1);
  }
  return fields.size() >= least;
}

bool IsItemText(std::string_view item) {
  return item.size() <= MaxLiveItemBytes &&
         std::all_of(item.begin(), item.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

void PutText(std::string& out, std::string_view text) {
  // The length takes one byte, so callers must cut the text to 255 bytes or fewer first.
  out.push_back(static_cast<char>(text.size()));
  out += text;
}

std::string Body(const LiveSession& session, LiveClock::time_point now, std::string_view screen) {
  const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - session.lastKey).count();
  // A last key later than now counts as 0, and idle times beyond 32 bits of milliseconds, about
  // 49.7 days, stay at the maximum instead of wrapping.
  const auto clamped = static_cast<std::uint32_t>(std::clamp<long long>(idle, 0, std::numeric_limits<std::uint32_t>::max()));
  std::string body;
  // Layout: four bytes of idle time, lowest first; the student and the item, each after its length
  // byte; then the screen message up to the end. DecodeBody reads the same order, so the two must
  // change together.
  for (int shift = 0; shift < 32; shift += 8) body.push_back(static_cast<char>((clamped >> shift) & 0xFF));
  PutText(body, std::string_view(session.student).substr(0, MaxStudentNameLength));
  PutText(body, std::string_view(session.item.Item()).substr(0, MaxLiveItemBytes));
  body += screen;
  return body;
}

struct Decoded {
  std::uint32_t idleMs = 0;
  std::string student;
  std::string item;
  std::string screen;
};

bool DecodeBody(std::string_view text, bool whole, Decoded& out) {
  std::string bytes;
  // Six bytes is the least: four of idle time and two zero lengths.
  if (!FromBase64(text, bytes) || bytes.size() < 6) return false;
  std::string_view rest(bytes);
  out.idleMs = 0;
  for (int i = 3; i >= 0; --i) out.idleMs = (out.idleMs << 8) | static_cast<unsigned char>(rest[static_cast<std::size_t>(i)]);
  rest.remove_prefix(4);
  for (std::string* field : {&out.student, &out.item}) {
    if (rest.empty() || rest.size() < 1u + static_cast<unsigned char>(rest[0])) return false;
    *field = rest.substr(1, static_cast<unsigned char>(rest[0]));
    rest.remove_prefix(1u + field->size());
  }
  std::string checked;
  // An empty student is allowed. Otherwise the name must pass CheckStudentName and come back
  // unchanged, so a name that the check would alter is refused.
  if (!out.student.empty() && (!CheckStudentName(out.student, checked).empty() || checked != out.student)) return false;
  if (!IsItemText(out.item)) return false;
  out.screen = rest;
  // Changes may come without a screen, when only the header differs; a whole notice may not.
  if (out.screen.empty()) return !whole;
  if (out.screen[0] != ScreenMessageType || !IsValidSessionMessage(out.screen)) return false;
  // Whole: one run from the first cell over every cell.
  static const std::string wholeStart = EncodeWholeScreen(ScreenSnapshot{}, 1, 1).substr(3, 4);
  return !whole || (out.screen.size() == 7 + 2 * ScreenCells && out.screen.compare(3, 4, wholeStart) == 0);
}

}  // namespace

bool IsValidServerName(std::string_view name) {
  // Blanks separate a notice's fields, so a name containing one would shift those after it.
  return !name.empty() && name.size() <= MaxServerNameBytes &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                  c == '_' || c == ':';
         });
}

std::string LivePublisher::WholeRequest() const { return "R " + serverName_; }

// Each call updates what counts as sent, so the notices returned must go out in order. Ones that
// get lost leave receivers without those changes until a whole screen is sent.
std::vector<std::string> LivePublisher::Notices(const LiveSource& source, LiveClock::time_point now) {
  const bool allWhole = wholeNext_ || now - lastWhole_ >= LiveWholeEvery;
  if (allWhole) {
    wholeNext_ = false;
    lastWhole_ = now;
  }
  std::vector<std::string> notices;
  const auto notice = [&](char kind, std::uint32_t id, std::uint32_t seq) {
    return std::string(1, kind) + ' ' + serverName_ + ' ' + std::to_string(id) + ' ' + std::to_string(seq);
  };
  // Sessions the source still has are marked alive again during the visit; those left unmarked
  // have ended.
  for (auto& [id, sent] : sent_) sent.alive = false;
  source.ForEachSession([&](std::uint32_t id, const LiveSession& session) {
    const auto [at, isNew] = sent_.try_emplace(id);
    Sent& sent = at->second;
    sent.alive = true;
    const bool screenChanged = sent.screenVersion != session.screenVersion;
    // The version numbers decide this without comparing screens. A new session, or a round of
    // whole screens, is sent even if nothing changed.
    if (!isNew && !allWhole && !screenChanged && sent.headerVersion == session.headerVersion) return;
    const std::string whole = EncodeWholeScreen(session.screen, session.cursorColumn, session.cursorRow);
    std::string changes;
    if (!isNew && !allWhole && screenChanged) {
      changes = EncodeScreenMessage(sent.screen, session.screen, session.cursorColumn, session.cursorRow);
    }
    // Scattered changes can take more bytes than the screen whole.
    const bool asWhole = isNew || allWhole || changes.size() >= whole.size();
    // A change to the header alone leaves changes empty, so it goes out as a D whose body has no
    // screen.
    ++sent.seq;
    notices.push_back(notice(asWhole ? 'W' : 'D', id, sent.seq) + ' ' + Base64(Body(session, now, asWhole ? whole : changes)));
    // The next changes are worked out against this copy, which must match what receivers hold
    // after this notice.
    sent.screen = session.screen;
    sent.screenVersion = session.screenVersion;
    sent.headerVersion = session.headerVersion;
  });
  for (auto it = sent_.begin(); it != sent_.end();) {
    if (it->second.alive) {
      ++it;
      continue;
    }
    notices.push_back(notice('E', it->first, it->second.seq + 1));
    // Forgetting the session means that the same id, if it comes back, starts again with a whole
    // screen.
    it = sent_.erase(it);
  }
  return notices;
}

// All parsing and decoding comes before the board is touched, so a refused notice changes nothing.
// Applied means only that the notice was accepted: changes to an unknown or stale session also
// return it.
LiveNoticeTaken RemoteLiveBoard::Take(std::string_view notice, LiveClock::time_point now) {
  std::vector<std::string_view> fields;
  if (notice.size() > MaxLiveNoticeBytes || !Fields(notice, fields, 2, 5) || fields[0].size() != 1 ||
      !IsValidServerName(fields[1])) {
    return LiveNoticeTaken::Refused;
  }
  const char kind = fields[0][0];
  // R carries only the server's name, E adds the id and sequence number, and W and D add the body.
  // An unknown kind expects 0 fields, which no notice has.
  const std::size_t expected = kind == 'R' ? 2 : kind == 'E' ? 4 : (kind == 'W' || kind == 'D') ? 5 : 0;
  if (fields.size() != expected) return LiveNoticeTaken::Refused;
  // Heard back from the database: not worth decoding.
  if (fields[1] == ownName_) return LiveNoticeTaken::Own;
  std::uint32_t remoteId = 0;
  std::uint32_t seq = 0;
  if (kind != 'R' && (!ParseU32(fields[2], remoteId) || !ParseU32(fields[3], seq))) return LiveNoticeTaken::Refused;
  Decoded decoded;
  if ((kind == 'W' || kind == 'D') && !DecodeBody(fields[4], kind == 'W', decoded)) return LiveNoticeTaken::Refused;
  if (kind == 'R') {
    // A server that asks has just begun to listen, perhaps as a new process
    // under the old name: what it does not send again soon has ended.
    const std::string server(fields[1]);
    // The keys sort by server and then id, so one server's sessions lie side by side, starting at
    // id 0.
    for (auto it = ids_.lower_bound({server, 0}); it != ids_.end() && it->first.first == server; ++it) {
      LiveClock::time_point& heard = sessions_.at(it->second).heard;
      // Leaves each session at most LiveResendGrace before Expire removes it. Taking the smaller
      // time means that asking again cannot lengthen a session's stay.
      heard = std::min(heard, now - LiveRemoteSilence + LiveResendGrace);
    }
    return LiveNoticeTaken::WholeAsked;
  }

  const std::pair<std::string, std::uint32_t> key(fields[1], remoteId);
  const auto known = ids_.find(key);
  if (kind == 'E') {
    // An end is taken whatever its sequence number, and one for an unknown session is no error.
    if (known != ids_.end()) {
      sessions_.erase(known->second);
      ids_.erase(known);
    }
    return LiveNoticeTaken::Applied;
  }
  if (known == ids_.end()) {
    // Changes to a session never seen whole wait for its next whole.
    if (kind == 'D') return LiveNoticeTaken::Applied;
    if (sessions_.size() >= MaxRemoteLiveSessions) return LiveNoticeTaken::Refused;
    // Remote ids are handed out here because two servers may use the same number. The search skips
    // ids in use and those below RemoteLiveFirstId; the limit on sessions ensures that it finds a
    // free one.
    while (sessions_.count(nextId_) != 0 || nextId_ < RemoteLiveFirstId) {
      nextId_ = nextId_ == std::numeric_limits<std::uint32_t>::max() ? RemoteLiveFirstId : nextId_ + 1;
    }
    ids_.emplace(key, nextId_);
    sessions_[nextId_].session.server = key.first;
    ++nextId_;
  }
  Remote& remote = sessions_[ids_.at(key)];
  // Set before the sequence test, so a stale session still counts as heard and is not expired
  // while its server keeps sending.
  remote.heard = now;
  // If D 5 is followed by D 7, number 6 was lost and 7 would be applied to the wrong screen. D 8
  // is then skipped as well, because stale is cleared only by a W, which is taken with any number.
  if (kind == 'D' && (remote.stale || seq != remote.seq + 1)) {
    remote.stale = true;
    remote.seq = seq;
    return LiveNoticeTaken::Applied;
  }
  remote.stale = false;
  remote.seq = seq;
  LiveSession& session = remote.session;
  session.student = std::move(decoded.student);
  // The notice carries a length of time, not a moment, so the servers' clocks need not agree; the
  // time in transit is not counted as idle.
  session.lastKey = now - std::chrono::milliseconds(decoded.idleMs);
  session.item.Know(std::move(decoded.item));
  // One counter serves every session on the board, so a version is not repeated even when a
  // session is removed and added again.
  session.headerVersion = ++lastVersion_;
  if (!decoded.screen.empty()) {
    // DecodeBody has already checked the message. A whole one covers every cell, so nothing of the
    // earlier screen remains.
    ApplyScreenMessage(decoded.screen, session.screen, session.cursorColumn, session.cursorRow);
    session.screenVersion = ++lastVersion_;
  }
  return LiveNoticeTaken::Applied;
}

void RemoteLiveBoard::Expire(LiveClock::time_point now) {
  for (auto it = ids_.begin(); it != ids_.end();) {
    // Each entry in ids_ has its session in sessions_, so the result is used without a test.
    // Whatever adds or removes one must do the same to the other.
    const auto session = sessions_.find(it->second);
    if (now - session->second.heard < LiveRemoteSilence) {
      ++it;
      continue;
    }
    sessions_.erase(session);
    it = ids_.erase(it);
  }
}

void RemoteLiveBoard::ForEachSession(const std::function<void(std::uint32_t id, const LiveSession&)>& visit) const {
  for (const auto& [id, remote] : sessions_) visit(id, remote.session);
}

}  // namespace zentrivo
