/*
 * Pins the byte layout of the list records: fields of 16 bytes, made of a length byte and up to 15
 * characters, three to a strong verb and one to a quiz verb. Encoding is checked byte by byte, and
 * decoding also on records no encoder would write, where a length above 15 must be cut to 15. A
 * last group decides which quiz entries a typed answer can match.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "formats/counted_field.h"
#include "formats/quiz_verb_record.h"
#include "formats/strong_verb_record.h"

namespace zentrivo {
namespace {

TEST(StrongVerbRecord, RoundTripsAndCapsTheLengthByte) {
  const StrongVerb stand{"stand", "stood", "stood"};
  const auto record = EncodeStrongVerbRecord(stand);
  // The length bytes of stem, past stem and past participle sit at 0, 16 and 32.
  EXPECT_EQ(record[0], 5);
  EXPECT_EQ(record[16], 5);
  EXPECT_EQ(record[32], 5);
  EXPECT_EQ(DecodeStrongVerbRecord(record), stand);

  StrongVerbRecord wild{};
  wild[0] = 20;  // more than the field holds: read as its 15 stored characters
  for (int i = 1; i <= 15; ++i) wild[i] = static_cast<std::uint8_t>('a' + i - 1);
  // The second field is stored over two characters. The third keeps its length of 0 and so decodes
  // to an empty word.
  wild[16] = 2;
  wild[17] = 'x';
  wild[18] = 'y';
  wild[19] = 'z';  // beyond the length: not part of the word
  const StrongVerb verb = DecodeStrongVerbRecord(wild);
  EXPECT_EQ(verb.stem, "abcdefghijklmno");
  EXPECT_EQ(verb.pastStem, "xy");
  EXPECT_EQ(verb.pastParticiple, "");
}

TEST(QuizVerbRecord, OneCountedFieldWithTheMarkerKept) {
  // The marker is stored and counted like a letter: length 6, characters in bytes 1 to 6, zeros
  // from 7 to 15.
  const auto record = EncodeQuizVerbRecord("occur*");
  EXPECT_EQ(record.size(), 16u);
  EXPECT_EQ(record[0], 6);
  EXPECT_EQ(std::string(record.begin() + 1, record.begin() + 7), "occur*");
  for (std::size_t i = 7; i < record.size(); ++i) EXPECT_EQ(record[i], 0) << "byte " << i;
  EXPECT_EQ(DecodeQuizVerbRecord(record), "occur*");

  QuizVerbRecord wild{};
  wild.fill('q');
  // The largest value a length byte can hold; reading that many characters would run far past the
  // 16 bytes.
  wild[0] = 255;
  EXPECT_EQ(DecodeQuizVerbRecord(wild), std::string(15, 'q'));
}

TEST(QuizVerbRecord, AnEntryIsAnswerableWhenATypedAnswerCanHoldEachOfItsCharacters) {
  struct Case {
    const char* entry;
    bool answerable;
  };
  // A marker inside the word, as in re*fer, is answerable here, although the list check refuses
  // that place for it. One in front, a second one or one alone is not.
  const Case cases[] = {
      {"walk", true},      {"occur*", true},   {"re*fer", true},    {"a", true},
      {"a*", true},        {"abcdefghijklmn*", true},
      // What a typed answer loses, or nothing to type at all.
      {"", false},         {"*", false},       {"**", false},       {"*stop", false},
      {"a*b*", false},     {"occur**", false}, {"Walk", false},     {"WALK", false},
      {"give up", false},  {"walk ", false},   {"w4lk", false},     {"don't", false},
      {"re-enter", false}, {"caf\xe9", false}, {"wa\tlk", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsAnswerableQuizEntry(c.entry), c.answerable) << '"' << c.entry << '"';
  }
  // The explicit length carries the zero byte into the view. Built from the pointer alone, it
  // would end at "wa", which is answerable.
  EXPECT_FALSE(IsAnswerableQuizEntry(std::string_view("wa\0lk", 5)));
}

TEST(CountedField, AnEncodingOverwritesTheWholeField) {
  // Unused character bytes are zeros even in a field that held a longer word.
  std::uint8_t bytes[CountedFieldSize];
  EncodeCountedField("understand", CountedField(bytes));
  // The longer word left "derstand" in bytes 3 to 10, which this call has to clear.
  EncodeCountedField("go", CountedField(bytes));
  EXPECT_EQ(bytes[0], 2);
  for (std::size_t i = 3; i < CountedFieldSize; ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;
  EXPECT_EQ(DecodeCountedField(ConstCountedField(bytes)), "go");
}

}  // namespace
}  // namespace zentrivo
