/*
 * Wraps the counted field as a whole record and judges which entries a quiz can ask.
 */
#include "formats/quiz_verb_record.h"

#include "base/ascii.h"

namespace zentrivo {

Word DecodeQuizVerbRecord(const QuizVerbRecord& record) { return DecodeCountedField(ConstCountedField(record)); }

QuizVerbRecord EncodeQuizVerbRecord(const Word& word) {
  QuizVerbRecord record{};
  EncodeCountedField(word, CountedField(record));
  return record;
}

bool IsAnswerableQuizEntry(std::string_view entry) {
  const std::size_t marker = entry.find('*');
  if (marker == 0) return false;
  bool letters = false;
  for (std::size_t i = 0; i < entry.size(); ++i) {
    // Without a marker, find gives npos, which equals no index; a second '*' is not skipped and
    // fails the letter test.
    if (i == marker) continue;
    if (!IsAsciiLower(entry[i])) return false;
    letters = true;
  }
  return letters;
}

}  // namespace zentrivo
