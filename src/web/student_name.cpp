#include "web/student_name.h"

namespace zentrivo {

namespace {

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
         c == '.' || c == '\'';
}

}  // namespace

std::string_view CheckStudentName(std::string_view typed, std::string& name) {
  name.clear();
  // Every byte is looked at, so that a refusal names the first thing wrong
  // in what was typed whatever its length.
  for (const char c : typed) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return "A name cannot hold tabs, line breaks or other control characters.";
    // Only A to Z, so that no two names on the teacher's page can look alike
    // while being different (a Cyrillic "A" beside a Latin one).
    if (byte >= 0x80) return "A name takes the letters A to Z only, without accents or other scripts.";
    if (!IsNameCharacter(c)) return "A name takes only letters, digits, blanks, \"-\", \".\" and \"'\".";
  }
  const std::size_t first = typed.find_first_not_of(' ');
  if (first == std::string_view::npos) return "Please type your name.";
  const std::string_view trimmed = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
  static_assert(MaxStudentNameLength == 40, "the refusal names the limit");
  if (trimmed.size() > MaxStudentNameLength) return "A name is at most 40 characters long.";
  name = trimmed;
  return {};
}

}  // namespace zentrivo
