#include "web/student_name.h"

#include <algorithm>

namespace zentrivo {

namespace {

bool IsAsciiNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
         c == '.' || c == '\'';
}

// A Latin letter with or without its accents, U+00C0 to U+024F but the two
// signs among them, as two bytes of UTF-8 at the start of text; 0 otherwise.
// Other scripts stay out, so that no two names on the teacher's page can
// look alike while being different (a Cyrillic "A" beside a Latin one).
std::size_t LatinLetterBytes(std::string_view text) {
  if (text.size() < 2) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  const auto trail = static_cast<unsigned char>(text[1]);
  if (lead < 0xC3 || lead > 0xC9 || (trail & 0xC0) != 0x80) return 0;
  const unsigned codePoint = ((lead & 0x1FU) << 6) | (trail & 0x3FU);
  if (codePoint < 0xC0 || codePoint > 0x24F || codePoint == 0xD7 || codePoint == 0xF7) return 0;
  return 2;
}

// The letter each of U+00C0 to U+017F sorts as; "*" for the two signs.
constexpr std::string_view LatinBaseLetters =
    "aaaaaaaceeeeiiiidnooooo*ouuuuyts"
    "aaaaaaaceeeeiiiidnooooo*ouuuuyty"
    "aaaaaaccccccccddddeeeeeeeeeegggg"
    "gggghhhhiiiiiiiiiiiijjkkklllllll"
    "lllnnnnnnnnnoooooooorrrrrrssssss"
    "ssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
static_assert(LatinBaseLetters.size() == 0x17F - 0xC0 + 1);

// Each character as it sorts: ASCII letters in lower case, the accented
// Latin ones as their letter; anything else as it is.
std::string SortKey(std::string_view name) {
  std::string key;
  for (std::size_t at = 0; at < name.size();) {
    const auto byte = static_cast<unsigned char>(name[at]);
    if (byte >= 0xC3 && byte <= 0xC5 && at + 1 < name.size()) {
      const unsigned codePoint = ((byte & 0x1FU) << 6) | (static_cast<unsigned char>(name[at + 1]) & 0x3FU);
      if (codePoint >= 0xC0 && codePoint <= 0x17F) {
        key += LatinBaseLetters[codePoint - 0xC0];
        at += 2;
        continue;
      }
    }
    key += (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte - 'A' + 'a') : name[at];
    ++at;
  }
  return key;
}

}  // namespace

bool StudentNameBefore(std::string_view a, std::string_view b) {
  const std::string keyA = SortKey(a);
  const std::string keyB = SortKey(b);
  if (keyA != keyB) return keyA < keyB;
  return a < b;
}

std::string_view CheckStudentName(std::string_view typed, std::string& name) {
  name.clear();
  // Every byte is looked at, so that a refusal names the first thing wrong
  // in what was typed whatever its length.
  for (std::size_t at = 0; at < typed.size();) {
    const auto byte = static_cast<unsigned char>(typed[at]);
    if (byte < 0x20 || byte == 0x7F) return "A name cannot hold tabs, line breaks or other control characters.";
    if (byte >= 0x80) {
      const std::size_t letter = LatinLetterBytes(typed.substr(at));
      if (letter == 0) return "A name takes the letters of the Latin alphabet only, with or without accents.";
      at += letter;
      continue;
    }
    if (!IsAsciiNameCharacter(typed[at])) return "A name takes only letters, digits, blanks, \"-\", \".\" and \"'\".";
    ++at;
  }
  const std::size_t first = typed.find_first_not_of(' ');
  if (first == std::string_view::npos) return "Please type your name.";
  const std::string_view trimmed = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
  std::size_t characters = 0;
  for (const char c : trimmed) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  static_assert(MaxStudentNameLength == 40, "the refusal names the limit");
  if (characters > MaxStudentNameLength) return "A name is at most 40 characters long.";
  name = trimmed;
  return {};
}

}  // namespace zentrivo
