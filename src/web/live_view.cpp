/*
 * Keeps the latest screen of each running session and tells a teacher page only what changed.
 * Sessions feed the board through Open, Screen, Key and Close, and a new screen, key or item takes
 * the next number of one board-wide counter as its version. NextBatch walks a source, compares
 * those versions with the ones it last sent and writes header, screen and end records;
 * ApplyLiveBatch replays them on a copy. Screens after a session's first go as differences, so
 * batches must be applied in the order they were made, with none left out.
 */
#include "web/live_view.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "web/byte_reader.h"
#include "web/session_wire.h"

namespace zentrivo {

namespace {

// What the main menu alone shows, and the line its selection is typed after.
constexpr std::string_view MenuHeading = "M A I N    M E N U";
constexpr std::string_view SelectionPrompt = "or X to exit";

// One char per cell, blanks included, so position p in the text is column p + 1.
std::string RowText(const ScreenSnapshot& screen, int row) {
  std::string text;
  for (int column = 1; column <= ScreenColumns; ++column) {
    text.push_back(static_cast<char>(screen.CellAt(column, row).character));
  }
  return text;
}

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsMenu(const ScreenSnapshot& screen) {
  for (int row = 1; row <= 3; ++row) {
    if (RowText(screen, row).find(MenuHeading) != std::string::npos) return true;
  }
  return false;
}

// The label the menu shows after "(number)", up to a gap of two blanks.
std::string LabelOnMenu(const ScreenSnapshot& screen, std::string_view number) {
  // The brackets keep number 1 from matching inside "(11)".
  const std::string mark = "(" + std::string(number) + ")";
  for (int row = 1; row <= ScreenRows; ++row) {
    const std::string text = RowText(screen, row);
    const auto at = text.find(mark);
    if (at == std::string::npos) continue;
    std::string_view rest = std::string_view(text).substr(at + mark.size());
    // With nothing but blanks left the search gives npos; the smaller value, the size, empties
    // rest instead of cutting past its end.
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    // From "(4) P-form quiz   (5) Next" this keeps "P-form quiz"; without a gap the rest of the
    // row is the label.
    return std::string(Trim(rest.substr(0, rest.find("  "))));
  }
  return {};
}

// The item the selection being typed on the menu names, or empty.
std::string ChosenOnMenu(const ScreenSnapshot& screen) {
  for (int row = 1; row <= ScreenRows; ++row) {
    const std::string text = RowText(screen, row);
    const auto at = text.find(SelectionPrompt);
    if (at == std::string::npos) continue;
    // What was typed: the word after the prompt, before the frame.
    std::string_view typed = Trim(std::string_view(text).substr(at + SelectionPrompt.size()));
    typed = typed.substr(0, typed.find(' '));
    if (typed == "x" || typed == "X") return "leaving";
    // Only one or two digits name an item. Anything else gives empty, which also clears an earlier
    // choice in Look.
    if (typed.empty() || typed.size() > 2 ||
        !std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return {};
    }
    const std::string label = LabelOnMenu(screen, typed);
    return "item " + std::string(typed) + (label.empty() ? "" : ": " + label);
  }
  return {};
}

// Lowest byte first on any machine: 0x0102 goes out as 02 01 00 00.
void PutU32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void PutShortText(std::string& out, std::string_view text) {
  // The length has one byte, so the text is cut to what that byte can count.
  text = text.substr(0, 255);
  out.push_back(static_cast<char>(text.size()));
  out += text;
}


}  // namespace

// While the menu shows, the choice is worked out anew from each screen, so erased typing is
// forgotten. The first screen that is not the menu moves the choice into item_ and empties
// chosen_; later ones then leave item_ as it is.
void MenuItemTracker::Look(const ScreenSnapshot& screen) {
  if (IsMenu(screen)) {
    item_ = "main menu";
    chosen_ = ChosenOnMenu(screen);
    return;
  }
  if (!chosen_.empty()) item_ = std::exchange(chosen_, {});
  if (item_.size() > MaxLiveItemBytes) item_.resize(MaxLiveItemBytes);
}

void LiveBoard::Open(std::uint32_t id, std::string student, LiveClock::time_point now) {
  const std::lock_guard lock(mutex_);
  // A session opened again under its id starts afresh, with versions no page has seen.
  LiveSession& session = sessions_[id] = LiveSession{};
  session.student = std::move(student);
  session.server = serverName_;
  session.lastKey = now;
  // The counter never goes back, so a batcher that still remembers this id from before sees both
  // versions differ and sends the session again.
  session.headerVersion = ++lastVersion_;
  session.screenVersion = ++lastVersion_;
}

void LiveBoard::Screen(std::uint32_t id, std::string_view message) {
  const std::lock_guard lock(mutex_);
  const auto found = sessions_.find(id);
  if (found == sessions_.end() || message.empty() || message[0] != ScreenMessageType) return;
  LiveSession& session = found->second;
  ApplyScreenMessage(message, session.screen, session.cursorColumn, session.cursorRow);
  session.screenVersion = ++lastVersion_;
  // A copy, because Item() returns a reference to the very string Look may change.
  const std::string before = session.item.Item();
  session.item.Look(session.screen);
  if (session.item.Item() != before) session.headerVersion = ++lastVersion_;
}

void LiveBoard::Key(std::uint32_t id, LiveClock::time_point now) {
  const std::lock_guard lock(mutex_);
  const auto found = sessions_.find(id);
  if (found == sessions_.end()) return;
  found->second.lastKey = now;
  // A key changes no item, but the page needs a new header to restart its idle time.
  found->second.headerVersion = ++lastVersion_;
}

void LiveBoard::Close(std::uint32_t id) {
  const std::lock_guard lock(mutex_);
  sessions_.erase(id);
}

// visit runs with the lock held, so it must not call back into this board: the mutex is not
// recursive.
void LiveBoard::ForEachSession(const std::function<void(std::uint32_t id, const LiveSession&)>& visit) const {
  const std::lock_guard lock(mutex_);
  for (const auto& [id, session] : sessions_) visit(id, session);
}

std::string LiveBatcher::NextBatch(const LiveSource& source, LiveClock::time_point now) {
  std::string batch(1, LiveBatchType);
  // Sessions the walk below does not meet stay marked as gone and get an end record after it.
  for (auto& [id, seen] : seen_) seen.alive = false;
  source.ForEachSession([&](std::uint32_t id, const LiveSession& session) {
    const auto [at, isNew] = seen_.try_emplace(id);
    Seen& seen = at->second;
    seen.alive = true;
    if (isNew || seen.headerVersion != session.headerVersion) {
      // Idle time is taken at sending, not kept up to date: time passing alone sends no header. A
      // key later than now would give a negative value, which is clamped to 0.
      const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - session.lastKey).count();
      batch.push_back(LiveHeaderRecord);
      PutU32(batch, id);
      PutU32(batch, static_cast<std::uint32_t>(
                        std::clamp<long long>(idle, 0, std::numeric_limits<std::uint32_t>::max())));
      PutShortText(batch, session.student);
      PutShortText(batch, session.item.Item());
      PutShortText(batch, session.server);
      seen.headerVersion = session.headerVersion;
    }
    if (isNew || seen.screenVersion != session.screenVersion) {
      // A new session has no earlier screen to compare with; the others are compared with the
      // screen the page already holds.
      const std::string screen =
          isNew ? EncodeWholeScreen(session.screen, session.cursorColumn, session.cursorRow)
                : EncodeScreenMessage(seen.screen, session.screen, session.cursorColumn, session.cursorRow);
      batch.push_back(LiveScreenRecord);
      PutU32(batch, id);
      // Low byte first: a size of 300 goes out as 2C 01.
      batch.push_back(static_cast<char>(screen.size() & 0xFF));
      batch.push_back(static_cast<char>(screen.size() >> 8));
      batch += screen;
      seen.screen = session.screen;
      seen.screenVersion = session.screenVersion;
    }
  });
  for (auto it = seen_.begin(); it != seen_.end();) {
    if (it->second.alive) {
      ++it;
      continue;
    }
    batch.push_back(LiveEndRecord);
    PutU32(batch, it->first);
    // erase returns the next entry, so the loop steps forward itself only past live ones.
    it = seen_.erase(it);
  }
  return batch.size() > 1 ? batch : std::string();
}

bool ApplyLiveBatch(std::string_view batch, LiveCopy& copy) {
  if (batch.empty() || batch[0] != LiveBatchType) return false;
  ByteReader reader(batch.substr(1));
  while (!reader.AtEnd()) {
    std::string_view kind;
    std::uint32_t id = 0;
    if (!reader.Take(1, kind) || !reader.U32(id)) return false;
    switch (kind[0]) {
      case LiveHeaderRecord: {
        // Creates the entry for a new id, which is why a session's header must come before its
        // first screen.
        LiveCopy::Entry& entry = copy.sessions[id];
        if (!reader.U32(entry.idleMs) || !reader.Sized(1, entry.student) || !reader.Sized(1, entry.item) ||
            !reader.Sized(1, entry.server)) {
          return false;
        }
        break;
      }
      case LiveScreenRecord: {
        std::string_view message;
        const auto entry = copy.sessions.find(id);
        // The checks run in this order: the length before the first byte is read, and validity
        // before anything is drawn on the copy.
        if (!reader.Sized(2, message) || entry == copy.sessions.end() || message.empty() ||
            message[0] != ScreenMessageType || !IsValidSessionMessage(message)) {
          return false;
        }
        ApplyScreenMessage(message, entry->second.screen, entry->second.cursorColumn, entry->second.cursorRow);
        break;
      }
      case LiveEndRecord:
        if (copy.sessions.erase(id) == 0) return false;
        break;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace zentrivo
