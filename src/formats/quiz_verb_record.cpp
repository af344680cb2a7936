#include "formats/quiz_verb_record.h"

namespace zentrivo {

Word DecodeQuizVerbRecord(const QuizVerbRecord& record) { return DecodeCountedField(ConstCountedField(record)); }

QuizVerbRecord EncodeQuizVerbRecord(const Word& word) {
  QuizVerbRecord record{};
  EncodeCountedField(word, CountedField(record));
  return record;
}

}  // namespace zentrivo
