#pragma once

// A class's store is named by a path (an SQLite file) or by a PostgreSQL
// connection URI, which may carry a password.

#include <string>
#include <string_view>

namespace zentrivo {

// postgresql://... or postgres://..., as libpq takes them.
bool IsPostgresAddress(std::string_view address);

// The address as it may be printed: the password of a URI's user part, and
// of a password=... query parameter, each replaced by "***". Anything that
// is not a URI comes back as it is.
std::string MaskAddressPassword(std::string_view address);

}  // namespace zentrivo
