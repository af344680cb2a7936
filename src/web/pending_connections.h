#pragma once

// The connections that are not yet sessions (a request on its way, a page
// being sent, a WebSocket handshake, a refusal), bounded in total and per
// client address. Past a bound, the oldest go first: a flood of idle or slow
// connections ages out in arrival order, and a new client is always let in.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace zentrivo {

class PendingConnections {
 public:
  using Closer = std::function<void()>;

  struct Bounds {
    std::size_t total;
    std::size_t perAddress;
  };
  explicit PendingConnections(Bounds bounds) : total_(bounds.total), perAddress_(bounds.perAddress) {}

  // Takes a new connection from address; first closes the oldest of that
  // address when it is at its bound, or else the oldest of all when they
  // are. A closed one is forgotten before its closer is called. Returns the
  // connection's ticket.
  std::uint64_t Admit(const std::string& address, Closer close);
  // Who closes the connection from now on (it has changed hands).
  void Rebind(std::uint64_t ticket, Closer close);
  // Forgets a connection that has become a session or has ended; nothing
  // for one already closed here.
  void Leave(std::uint64_t ticket);

  std::size_t Count() const { return byAge_.size(); }
  std::size_t CountFrom(const std::string& address) const;

 private:
  struct Entry {
    std::string address;
    Closer close;
  };
  void CloseOldest(std::uint64_t ticket);

  std::size_t total_;
  std::size_t perAddress_;
  std::uint64_t nextTicket_ = 1;
  std::map<std::uint64_t, Entry> byAge_;  // tickets rise with arrival
  std::map<std::string, std::set<std::uint64_t>> byAddress_;
};

// The bounds for a server with this many seats and this descriptor limit:
// each session holds three descriptors and the server a few of its own, the
// rest may wait as pending connections (16 to 4,096); a client address may
// hold three a seat (at least 64), so that a whole lab behind one address,
// each tab with its page and its session on the way, still fits.
PendingConnections::Bounds PendingBoundsFor(int maxSessions, std::uint64_t descriptorLimit);

}  // namespace zentrivo
