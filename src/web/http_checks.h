#pragma once

// The decisions the server makes on a request before it does anything.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zentrivo {

// What the server serves: the page, the sessions and the teacher's paths
// (/teacher and below); everything else is Unknown (404).
enum class Route { TutorPage, Session, Teacher, Unknown };
// By the path of a request target; a query after '?' is ignored.
Route RouteFor(std::string_view target);

// The name= field of a request target's query, %XX and '+' decoded: false
// when the query has none. A '%' not followed by two hex digits stays as it
// is (the name check then refuses it); later name= fields are not read.
[[nodiscard]] bool QueryName(std::string_view target, std::string& typed);

// The names a request's Host (and a session's Origin) may give for this
// server. A name from elsewhere is how a foreign page whose name was
// rebound to this machine would reach it.
struct AllowedHosts {
  std::string listenAddress;  // numeric, as given to --listen, IPv6 without brackets
  int port = 0;               // the port listened on
  // Names given by the teacher: NAME, or NAME:PORT for a proxy on another port.
  std::vector<std::string> names;
};

// True when host is localhost, 127.0.0.1, [::1] or the listen address with
// the port (without one on port 80), when the server listens on every
// address and host is any numeric address with the port, or when host is a
// teacher's NAME (with no port or the port) or NAME:PORT. Case does not matter.
bool HostAllowed(const AllowedHosts& allowed, std::string_view host);

// True when a WebSocket upgrade comes from a page of this server: its Origin
// is http:// or https:// followed by a host that HostAllowed takes. No
// Origin is never a match.
bool OriginAllowed(const AllowedHosts& allowed, std::string_view origin);

enum class HostVerdict {
  Allowed,
  Unusable,  // no Host, an empty one, or more than one: 400
  Foreign,   // a name this server does not answer to: 421
};
// By every Host field of a request, in order.
HostVerdict JudgeHost(const AllowedHosts& allowed, std::span<const std::string_view> hostFields);

// A NAME or NAME:PORT for --allowed-host, in lower case; false when it is not
// a host name, a numeric address ([::1] for IPv6) or a port.
[[nodiscard]] bool ParseAllowedHost(std::string_view text, std::string& name);

}  // namespace zentrivo
