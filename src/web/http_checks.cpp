/*
 * Decides from a request's target, Host and Origin whether and how the server answers it. RouteFor
 * and QueryName read the target. JudgeHost and OriginAllowed both end in HostAllowed, which splits
 * the host into name and port and compares them with the teacher's names and the server's own
 * addresses. Hosts are put in lower case before they are compared, and ParseAllowedHost stores the
 * teacher's names in that form too.
 */
#include "web/http_checks.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace zentrivo {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// A host as a Host field gives it: the name (an IPv6 address keeps its
// brackets) and the port, -1 when none is given. False when it is neither.
bool SplitHost(std::string_view host, std::string_view& name, int& port) {
  // For "[::1]:8025" the name ends after the bracket, so the colons inside the address are not
  // taken for the port's. An unbracketed "::1" has its first colon at 0, which leaves an empty
  // name and is refused.
  std::size_t nameEnd = 0;
  if (!host.empty() && host[0] == '[') {
    nameEnd = host.find(']');
    if (nameEnd == std::string_view::npos) return false;
    ++nameEnd;
  } else {
    nameEnd = std::min(host.find(':'), host.size());
  }
  name = host.substr(0, nameEnd);
  port = -1;
  if (name.empty()) return false;
  if (nameEnd == host.size()) return true;
  if (host[nameEnd] != ':') return false;
  const std::string_view digits = host.substr(nameEnd + 1);
  // A browser writes the port without leading zeros: "08025" is no spelling of 8025.
  if (digits.empty() || digits.size() > 5 || (digits.size() > 1 && digits[0] == '0') ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  // At most five digits get here, so the value fits an int and only the range is left to check.
  std::from_chars(digits.data(), digits.data() + digits.size(), port);
  return port <= 65535;
}

bool IsNumericAddress(std::string_view name) {
  unsigned char buffer[16];
  if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
    // inet_pton needs a terminated string, which a string_view does not promise.
    const std::string address(name.substr(1, name.size() - 2));
    return inet_pton(AF_INET6, address.c_str(), buffer) == 1;
  }
  const std::string address(name);
  return inet_pton(AF_INET, address.c_str(), buffer) == 1;
}

bool IsHostName(std::string_view name) {
  return !name.empty() && name.size() <= 253 && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_';
  });
}

bool IsWildcard(std::string_view address) { return address == "0.0.0.0" || address == "::"; }

}  // namespace

Route RouteFor(std::string_view target) {
  const std::string_view path = target.substr(0, target.find('?'));
  if (path == "/") return Route::TutorPage;
  if (path == "/session") return Route::Session;
  // The slash in the prefix keeps a path such as "/teachers" Unknown.
  if (path == "/teacher" || path.starts_with("/teacher/")) return Route::Teacher;
  return Route::Unknown;
}

bool QueryName(std::string_view target, std::string& typed) {
  typed.clear();
  const std::size_t question = target.find('?');
  if (question == std::string_view::npos) return false;
  std::string_view query = target.substr(question + 1);
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view field = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (!field.starts_with("name=")) continue;
    const std::string_view value = field.substr(5);
    // "Ana+B%C3%A9" becomes "Ana B" and the two bytes C3 A9. The test at + 2 < size keeps both
    // digits inside the value, so a "%4" at its end is copied as it stands. The bytes are not
    // checked here for being UTF-8.
    for (std::size_t at = 0; at < value.size(); ++at) {
      if (value[at] == '+') {
        typed.push_back(' ');
      } else if (value[at] == '%' && at + 2 < value.size() && std::isxdigit(static_cast<unsigned char>(value[at + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(value[at + 2]))) {
        unsigned byte = 0;
        std::from_chars(value.data() + at + 1, value.data() + at + 3, byte, 16);
        typed.push_back(static_cast<char>(byte));
        at += 2;
      } else {
        typed.push_back(value[at]);
      }
    }
    return true;
  }
  return false;
}

bool HostAllowed(const AllowedHosts& allowed, std::string_view host) {
  const std::string lower = Lower(host);
  std::string_view name;
  int port = -1;
  if (!SplitHost(lower, name, port)) return false;
  // A browser leaves out the port only when it is the default one.
  const bool ourPort = port == allowed.port || (port == -1 && allowed.port == 80);
  // With the server on 8025, the given name "tutor.example" takes the host "tutor.example" or
  // "tutor.example:8025", while "tutor.example:8443" takes only that exact host. These names come
  // before the port test because a proxy may use another port.
  for (const std::string& given : allowed.names) {
    if (given == lower) return true;  // NAME:PORT, or NAME alone with no port
    if (port == allowed.port && given == name) return true;
  }
  if (!ourPort) return false;
  // SplitHost leaves the brackets on an IPv6 name, so the listen address gets them too before the
  // comparison.
  const std::string listen = allowed.listenAddress.find(':') == std::string::npos
                                 ? Lower(allowed.listenAddress)
                                 : "[" + Lower(allowed.listenAddress) + "]";
  if (name == "localhost" || name == "127.0.0.1" || name == "[::1]" || name == listen) return true;
  // A numeric address cannot be rebound to another site's name: on every
  // address, each of this machine's is this server.
  return IsWildcard(allowed.listenAddress) && IsNumericAddress(name);
}

bool OriginAllowed(const AllowedHosts& allowed, std::string_view origin) {
  constexpr std::array<std::string_view, 2> Schemes = {"http://", "https://"};
  const std::string lower = Lower(origin);
  for (const std::string_view scheme : Schemes) {
    if (lower.size() > scheme.size() && lower.starts_with(scheme)) {
      return HostAllowed(allowed, std::string_view(lower).substr(scheme.size()));
    }
  }
  return false;
}

HostVerdict JudgeHost(const AllowedHosts& allowed, std::span<const std::string_view> hostFields) {
  // Two Host fields are refused even when they agree, so there is no choosing between them.
  if (hostFields.size() != 1 || hostFields[0].empty()) return HostVerdict::Unusable;
  return HostAllowed(allowed, hostFields[0]) ? HostVerdict::Allowed : HostVerdict::Foreign;
}

bool ParseAllowedHost(std::string_view text, std::string& name) {
  const std::string lower = Lower(text);
  std::string_view host;
  int port = -1;
  // A missing port is -1 and passes; an explicit port 0 does not. The caller's name is written
  // only on success.
  if (!SplitHost(lower, host, port) || port == 0) return false;
  if (!IsNumericAddress(host) && !(IsHostName(host) && host.front() != '[')) return false;
  name = lower;
  return true;
}

}  // namespace zentrivo
