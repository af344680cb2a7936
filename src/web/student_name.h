#pragma once

// The name a student types before the tutor starts. It labels the student's
// work on the teacher's page and in the store; it is not a secret.

#include <cstddef>
#include <string>
#include <string_view>

namespace zentrivo {

constexpr std::size_t MaxStudentNameLength = 40;

// Trims the blanks around typed and checks what is left: 1 to
// MaxStudentNameLength of the letters A-Z and a-z, digits, blanks, "-", "."
// and "'". Returns the reason to show when the name is refused, and an empty
// view with name set when it is taken.
[[nodiscard]] std::string_view CheckStudentName(std::string_view typed, std::string& name);

}  // namespace zentrivo
