/*
 * Turns records into packets and back, and sends them from a session. The store's write methods
 * encode a record and pass it to Send; an encoder reports one that does not fit as an empty
 * string, which Send turns into a failed write. DecodeRecordPacket takes the fields in the order
 * the encoders append them, so a change of layout must be made on both sides together.
 */
#include "web/record_wire.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "web/byte_reader.h"

namespace zentrivo {

namespace {

constexpr std::size_t TimeBytes = 8;

void AppendTime(std::string& out, ProgressTime time) {
  // Unsigned, so that a time before the epoch shifts cleanly too; the decoder casts it back. A
  // count of 258 goes out as 2, 1 and six zeros.
  auto value = static_cast<std::uint64_t>(time.time_since_epoch().count());
  for (std::size_t i = 0; i < TimeBytes; ++i, value >>= 8) out.push_back(static_cast<char>(value & 0xFF));
}

bool AppendText(std::string& out, std::string_view text) {
  // Two bytes hold the length, low byte first: 300 goes out as 44, 1. A longer text is refused
  // before out is touched.
  if (text.size() > 0xFFFF) return false;
  out.push_back(static_cast<char>(text.size() & 0xFF));
  out.push_back(static_cast<char>(text.size() >> 8));
  out += text;
  return true;
}


}  // namespace

std::string EncodeAskingRecord(ProgressTime time, const Asking& asking, std::size_t maxBytes) {
  std::string out(1, AskingRecordType);
  AppendTime(out, time);
  out.push_back(static_cast<char>(asking.item));
  // Right, pattern shown and a review move of 2 make 1 + 4 + 16 = 21.
  out.push_back(static_cast<char>((asking.right ? 1 : 0) | (asking.lookedUp ? 2 : 0) | (asking.patternShown ? 4 : 0) |
                                  (static_cast<int>(asking.review) << 3)));
  for (const std::string* text : {&asking.title, &asking.verb, &asking.pronoun, &asking.asked, &asking.expected,
                                  &asking.answer, &asking.pattern, &asking.rule}) {
    if (!AppendText(out, *text)) return {};
  }
  return out.size() <= maxBytes ? out : std::string();
}

std::string EncodeLookedAtRecord(ProgressTime time, const LookedAt& lookedAt, std::size_t maxBytes) {
  std::string out(1, LookedAtRecordType);
  AppendTime(out, time);
  out.push_back(static_cast<char>(lookedAt.item));
  if (!AppendText(out, lookedAt.verb) || !AppendText(out, lookedAt.separablePart)) return {};
  return out.size() <= maxBytes ? out : std::string();
}

// Looks at the type byte alone; the rest of the packet may still be malformed.
bool IsRecordPacket(std::string_view packet) {
  return !packet.empty() && (packet.front() == AskingRecordType || packet.front() == LookedAtRecordType);
}

// On false, record may already be partly or wholly overwritten, so use it only on true.
bool DecodeRecordPacket(std::string_view packet, QueuedRecord& record) {
  if (!IsRecordPacket(packet)) return false;
  ByteReader reader(packet.substr(1));
  std::uint64_t seconds = 0;
  unsigned item = 0;
  if (!reader.Number(TimeBytes, seconds) || !reader.Byte(item)) return false;
  record.time = ProgressTime(std::chrono::seconds(static_cast<std::int64_t>(seconds)));
  if (packet.front() == LookedAtRecordType) {
    LookedAt lookedAt;
    lookedAt.item = static_cast<int>(item);
    // Items 1 to 3 belong to this type and 4 to 24 to askings; a mismatch is refused.
    if (item < 1 || item > 3 || !reader.Sized(2, lookedAt.verb) || !reader.Sized(2, lookedAt.separablePart)) {
      return false;
    }
    record.record = std::move(lookedAt);
    return reader.AtEnd();
  }
  Asking asking;
  asking.item = static_cast<int>(item);
  unsigned flags = 0;
  // The move is checked before the cast to ReviewMove below.
  if (item < 4 || item > 24 || !reader.Byte(flags) || (flags >> 3) > static_cast<unsigned>(ReviewMove::Pass)) {
    return false;
  }
  asking.right = (flags & 1) != 0;
  asking.lookedUp = (flags & 2) != 0;
  asking.patternShown = (flags & 4) != 0;
  asking.review = static_cast<ReviewMove>(flags >> 3);
  for (std::string* text : {&asking.title, &asking.verb, &asking.pronoun, &asking.asked, &asking.expected,
                            &asking.answer, &asking.pattern, &asking.rule}) {
    if (!reader.Sized(2, *text)) return false;
  }
  record.record = std::move(asking);
  return reader.AtEnd();
}

StoreWrite ServerBoundStore::Send(const std::string& packet) {
  if (packet.empty()) {
    lastError_ = "a record was too long to send";
    return StoreWrite::Failed;
  }
  // MSG_NOSIGNAL makes a closed peer an error here instead of a SIGPIPE that would end the
  // process. Only an interrupted call is retried.
  while (send(socket_, packet.data(), packet.size(), MSG_NOSIGNAL) < 0) {
    if (errno == EINTR) continue;
    lastError_ = std::string("the server cannot be reached: ") + std::strerror(errno);
    return StoreWrite::Failed;
  }
  return StoreWrite::Written;
}

StoreWrite ServerBoundStore::WriteAsking(std::string_view, ProgressTime time, const Asking& asking) {
  return Send(EncodeAskingRecord(time, asking, maxPacketBytes_));
}

StoreWrite ServerBoundStore::WriteLookedAt(std::string_view, ProgressTime time, const LookedAt& lookedAt) {
  return Send(EncodeLookedAtRecord(time, lookedAt, maxPacketBytes_));
}

// True with no rows reads as an empty store, not as a failed read.
bool ServerBoundStore::ReadAskings(std::optional<ProgressTime>, std::vector<StoredAsking>& rows) {
  rows.clear();
  return true;
}

bool ServerBoundStore::ReadLookedAt(std::optional<ProgressTime>, std::vector<StoredLookedAt>& rows) {
  rows.clear();
  return true;
}

bool ServerBoundStore::ReadReview(std::vector<StoredReview>& rows) {
  rows.clear();
  return true;
}

}  // namespace zentrivo
