#pragma once

// A session's records on their way to its server, when the server writes
// the class's store for its sessions: one datagram a record, on the
// session's socket, beside its screens.
//
//   'A' time:i64le item:u8 flags:u8 (length:u16le bytes) x 8
//       an asking: flags are right 1, looked up 2, pattern shown 4, and the
//       review move times 8; then title, verb, pronoun, asked, expected,
//       answer, pattern, rule
//   'L' time:i64le item:u8 (length:u16le bytes) x 2
//       a verb looked at: the verb and its separable part
//
// The student is not in it: the server files every record under the name
// it checked for the session.

#include <string>
#include <string_view>

#include "progress/progress_store.h"
#include "progress/store_queue.h"

namespace zentrivo {

constexpr char AskingRecordType = 'A';
constexpr char LookedAtRecordType = 'L';

// Empty when the record does not fit in maxBytes.
std::string EncodeAskingRecord(ProgressTime time, const Asking& asking, std::size_t maxBytes);
std::string EncodeLookedAtRecord(ProgressTime time, const LookedAt& lookedAt, std::size_t maxBytes);

bool IsRecordPacket(std::string_view packet);
// False when the packet is not a whole, sound record.
[[nodiscard]] bool DecodeRecordPacket(std::string_view packet, QueuedRecord& record);

// The store a session records into when its server writes for it: each
// record goes to the server, which never makes the session wait. It reads
// nothing back, so the review offers no verbs in such a session.
class ServerBoundStore final : public ProgressStore {
 public:
  ServerBoundStore(int socket, std::size_t maxPacketBytes) : socket_(socket), maxPacketBytes_(maxPacketBytes) {}

  StoreWrite WriteAsking(std::string_view student, ProgressTime time, const Asking& asking) override;
  StoreWrite WriteLookedAt(std::string_view student, ProgressTime time, const LookedAt& lookedAt) override;
  [[nodiscard]] bool ReadAskings(std::optional<ProgressTime>, std::vector<StoredAsking>& rows) override;
  [[nodiscard]] bool ReadLookedAt(std::optional<ProgressTime>, std::vector<StoredLookedAt>& rows) override;
  [[nodiscard]] bool ReadReview(std::vector<StoredReview>& rows) override;
  std::string LastError() const override { return lastError_; }

 private:
  StoreWrite Send(const std::string& packet);

  int socket_;
  std::size_t maxPacketBytes_;
  std::string lastError_;
};

}  // namespace zentrivo
