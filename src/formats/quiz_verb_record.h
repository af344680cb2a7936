#pragma once

// "averbs.dat": 16-byte records, each one counted field holding a word that
// may carry the stress marker '*'.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/bounded_string.h"
#include "formats/counted_field.h"

namespace zentrivo {

constexpr const char* QuizVerbFileName = "averbs.dat";
constexpr std::size_t QuizVerbRecordSize = CountedFieldSize;

using QuizVerbRecord = std::array<std::uint8_t, QuizVerbRecordSize>;

// A record count is a 16-bit number; a longer list is refused, not wrapped.
constexpr std::uintmax_t MaxQuizVerbRecords = 65535;

// A length byte above 15 reads as 15.
Word DecodeQuizVerbRecord(const QuizVerbRecord& record);
// Unused character bytes are written as zeros.
QuizVerbRecord EncodeQuizVerbRecord(const Word& word);

// Whether a quiz can ask the entry: letters a to z and at most one stress
// marker '*', not in first place. Whatever else an entry holds (a capital, a
// blank, a digit, a leading or second '*', or no letter at all) stays in the
// forms derived from it but never in a typed answer, so no answer is right.
bool IsAnswerableQuizEntry(std::string_view entry);

}  // namespace zentrivo
