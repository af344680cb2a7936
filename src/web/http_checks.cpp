#include "web/http_checks.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace zentrivo {

Route RouteFor(std::string_view target) {
  const std::string_view path = target.substr(0, target.find('?'));
  if (path == "/") return Route::TutorPage;
  if (path == "/session") return Route::Session;
  return Route::Unknown;
}

bool OriginMatchesHost(std::string_view origin, std::string_view host) {
  if (host.empty()) return false;
  const auto sameLetters = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  constexpr std::array<std::string_view, 2> Schemes = {"http://", "https://"};
  for (const std::string_view scheme : Schemes) {
    if (origin.size() != scheme.size() + host.size()) continue;
    if (std::equal(scheme.begin(), scheme.end(), origin.begin(), sameLetters) &&
        std::equal(host.begin(), host.end(), origin.begin() + static_cast<long>(scheme.size()), sameLetters)) {
      return true;
    }
  }
  return false;
}

}  // namespace zentrivo
