#include "phrase/phrase_comparison.h"

#include "base/ascii.h"

namespace zentrivo {

Phrase NormalisePhrase(std::string_view text) {
  const Phrase cut(text);
  Phrase result;
  if (cut.empty()) return result;

  // The first non-blank, or the last character when all are blank.
  std::size_t start = 0;
  while (start + 1 < cut.size() && cut[start] == ' ') ++start;

  for (std::size_t i = start; i < cut.size(); ++i) {
    const char c = cut[i];
    if (c != ' ' || i == 0 || cut[i - 1] != ' ') result += AsciiLower(c);
  }
  if (!result.empty() && result.back() == ' ') result.pop_back();
  return result;
}

std::size_t FindPhraseDifference(Phrase& answer, Phrase expected) {
  const Phrase a = NormalisePhrase(answer);
  const Phrase e = NormalisePhrase(expected);

  // 1-based; a position past the end of either holds no character, and an
  // absent character equals nothing.
  const auto same = [&](std::size_t position) {
    return position >= 1 && position <= a.size() && position <= e.size() &&
           a[position - 1] == e[position - 1];
  };

  std::size_t i = 1;
  while (i < a.size() && same(i)) ++i;

  // An empty answer is a beginning of every phrase: all of it is missing.
  if (a.empty() || same(i)) {
    if (!a.empty()) ++i;
    for (std::size_t position = i; position <= e.size(); ++position) {
      answer += e[position - 1] == ' ' ? ' ' : '.';
    }
  }
  return i;
}

}  // namespace zentrivo
