/*
 * Keeps two indexes of the same tickets in step: one ordered by ticket, for the total, and one of
 * ticket sets by address. Admit makes room through CloseOldest, which takes the ticket out of both
 * by way of Leave.
 */
#include "web/pending_connections.h"

#include <algorithm>
#include <utility>

namespace zentrivo {

std::uint64_t PendingConnections::Admit(const std::string& address, Closer close) {
  const auto same = byAddress_.find(address);
  // An address at its bound gives up its own oldest, which frees a place in the total too.
  if (same != byAddress_.end() && same->second.size() >= perAddress_) {
    CloseOldest(*same->second.begin());
  } else if (byAge_.size() >= total_ && !byAge_.empty()) {
    CloseOldest(byAge_.begin()->first);
  }
  const std::uint64_t ticket = nextTicket_++;
  byAge_.emplace(ticket, Entry{address, std::move(close)});
  byAddress_[address].insert(ticket);
  return ticket;
}

void PendingConnections::CloseOldest(std::uint64_t ticket) {
  const auto entry = byAge_.find(ticket);
  // Moved out first, since Leave destroys the entry; run last, so a closer that calls Leave finds
  // nothing to do.
  const Closer close = std::move(entry->second.close);
  Leave(ticket);
  if (close) close();
}

void PendingConnections::Rebind(std::uint64_t ticket, Closer close) {
  const auto entry = byAge_.find(ticket);
  if (entry != byAge_.end()) entry->second.close = std::move(close);
}

void PendingConnections::Leave(std::uint64_t ticket) {
  const auto entry = byAge_.find(ticket);
  if (entry == byAge_.end()) return;
  const auto same = byAddress_.find(entry->second.address);
  same->second.erase(ticket);
  // No empty set stays behind, so Admit may dereference begin() of a set it finds.
  if (same->second.empty()) byAddress_.erase(same);
  byAge_.erase(entry);
}

std::size_t PendingConnections::CountFrom(const std::string& address) const {
  const auto same = byAddress_.find(address);
  return same == byAddress_.end() ? 0 : same->second.size();
}

PendingConnections::Bounds PendingBoundsFor(int maxSessions, std::uint64_t descriptorLimit) {
  constexpr std::uint64_t OwnDescriptors = 64;  // standard streams, the loop, the acceptor, a spawn's pipes
  const std::uint64_t sessions = 3 * static_cast<std::uint64_t>(std::max(maxSessions, 0));
  // Compared before subtracting, as unsigned values would wrap. 100 seats and 1,024 descriptors
  // leave 660 in total, 300 an address.
  const std::uint64_t left = descriptorLimit > sessions + OwnDescriptors ? descriptorLimit - sessions - OwnDescriptors : 0;
  const auto total = static_cast<std::size_t>(std::clamp<std::uint64_t>(left, 16, 4096));
  const auto perAddress = std::min<std::size_t>(total, std::max<std::size_t>(64, sessions));
  return {total, perAddress};
}

}  // namespace zentrivo
