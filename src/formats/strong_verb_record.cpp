/*
 * Maps a strong verb to three counted fields and back; decoding and encoding must use the same
 * field order.
 */
#include "formats/strong_verb_record.h"

namespace zentrivo {

namespace {

// Field 1 covers bytes 16 to 31. An index above 2 would reach past the record, and nothing here
// checks it.
ConstCountedField Field(const StrongVerbRecord& record, std::size_t index) {
  return ConstCountedField(record.data() + index * CountedFieldSize, CountedFieldSize);
}

// The writable twin, chosen when the record is not const.
CountedField Field(StrongVerbRecord& record, std::size_t index) {
  return CountedField(record.data() + index * CountedFieldSize, CountedFieldSize);
}

}  // namespace

StrongVerb DecodeStrongVerbRecord(const StrongVerbRecord& record) {
  return {DecodeCountedField(Field(record, 0)), DecodeCountedField(Field(record, 1)),
          DecodeCountedField(Field(record, 2))};
}

StrongVerbRecord EncodeStrongVerbRecord(const StrongVerb& verb) {
  StrongVerbRecord record{};
  EncodeCountedField(verb.stem, Field(record, 0));
  EncodeCountedField(verb.pastStem, Field(record, 1));
  EncodeCountedField(verb.pastParticiple, Field(record, 2));
  return record;
}

}  // namespace zentrivo
