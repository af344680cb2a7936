// libFuzzer: any bytes as a request head, parsed as the server parses them.
// Whatever the parser lets through, the server serves only a request with
// exactly one Host that names it, and opens a session only for an Origin
// that names it too: a name from a short list, never a look-alike.

#include <utility>  // first: Boost 1.74's headers use std::exchange without it

#include <algorithm>
#include <array>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "web/http_checks.h"

namespace {

namespace http = boost::beast::http;
using zentrivo::AllowedHosts;

const AllowedHosts Allowed{"127.0.0.1", 8025, {"lab-pc", "tutor.example:8443"}};
// Every spelling of a name that Allowed takes, in lower case.
constexpr std::array<std::string_view, 6> Names = {"127.0.0.1:8025", "localhost:8025", "[::1]:8025",
                                                   "lab-pc",         "lab-pc:8025",    "tutor.example:8443"};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool Named(std::string_view host) { return std::find(Names.begin(), Names.end(), Lower(host)) != Names.end(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  http::request_parser<http::empty_body> parser;
  parser.header_limit(8192);
  parser.body_limit(0);
  boost::beast::error_code error;
  parser.put(boost::asio::buffer(data, size), error);
  if (error || !parser.is_header_done()) return 0;
  const auto& request = parser.get();

  std::vector<std::string_view> hosts;
  for (auto [field, end] = request.equal_range(http::field::host); field != end; ++field) {
    hosts.push_back(field->value());
  }
  const zentrivo::HostVerdict verdict = zentrivo::JudgeHost(Allowed, hosts);
  const bool oneHost = hosts.size() == 1 && !hosts[0].empty();
  if ((verdict == zentrivo::HostVerdict::Unusable) == oneHost) __builtin_trap();
  if (oneHost && (verdict == zentrivo::HostVerdict::Allowed) != Named(hosts[0])) __builtin_trap();

  for (auto [field, end] = request.equal_range(http::field::origin); field != end; ++field) {
    const std::string origin = Lower(field->value());
    const bool named = (origin.starts_with("http://") && Named(std::string_view(origin).substr(7))) ||
                       (origin.starts_with("https://") && Named(std::string_view(origin).substr(8)));
    if (zentrivo::OriginAllowed(Allowed, field->value()) != named) __builtin_trap();
  }
  return 0;
}
