/*
 * Packs a word into a fixed-size record, a length byte followed by the characters, and unpacks it
 * again.
 */
#include "quiz/quiz_verb_record.h"

#include <algorithm>
#include <string_view>

namespace zentrivo {

Word DecodeQuizVerbRecord(const QuizVerbRecord& record) {
  // A length byte above the word's capacity is cut to it.
  const std::size_t length = std::min<std::size_t>(record[0], Word::capacity);
  return Word(std::string_view(reinterpret_cast<const char*>(record.data() + 1), length));
}

QuizVerbRecord EncodeQuizVerbRecord(const Word& word) {
  QuizVerbRecord record{};
  record[0] = static_cast<std::uint8_t>(word.size());
  std::copy(word.begin(), word.end(), record.begin() + 1);
  return record;
}

}  // namespace zentrivo
