#pragma once

// The decisions the server makes on a request before it does anything.

#include <string_view>

namespace zentrivo {

// The only two things the server serves; everything else is Unknown (404).
enum class Route { TutorPage, Session, Unknown };
// By the path of a request target; a query after '?' is ignored.
Route RouteFor(std::string_view target);

// True when a WebSocket upgrade comes from a page this server served: its
// Origin is http:// or https:// followed by the request's own Host, compared
// without regard to case. No Origin, or no Host, is never a match.
bool OriginMatchesHost(std::string_view origin, std::string_view host);

}  // namespace zentrivo
