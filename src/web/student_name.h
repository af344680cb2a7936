#pragma once

// The name a student types before the tutor starts. It labels the student's
// work on the teacher's page and in the store; it is not a secret.

#include <cstddef>
#include <string>
#include <string_view>

namespace zentrivo {

// In characters; a name in UTF-8 holds at most twice as many bytes.
constexpr std::size_t MaxStudentNameLength = 40;

// Trims the blanks around typed (UTF-8) and checks what is left: 1 to
// MaxStudentNameLength characters, each a letter of the Latin alphabet
// (A-Z, a-z, or one with accents: U+00C0 to U+024F but "×" and "÷"), a
// digit, a blank, "-", "." or "'". Returns the reason to show when the name
// is refused, and an empty view with name set when it is taken.
[[nodiscard]] std::string_view CheckStudentName(std::string_view typed, std::string& name);

// Whether name a comes before name b in a list a teacher reads: by letter,
// whatever its case or accents ("ana", "Émile", "Zoë"), and only between
// names that tie so, by their bytes.
[[nodiscard]] bool StudentNameBefore(std::string_view a, std::string_view b);

}  // namespace zentrivo
