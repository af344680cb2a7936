#include "lexicon/strong_verb_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "lexicon/list_location.h"

namespace zentrivo {

namespace {

constexpr std::size_t FieldSize = 16;

Word DecodeField(const std::uint8_t* field) {
  const std::size_t length = std::min<std::size_t>(field[0], Word::capacity);
  return Word(std::string_view(reinterpret_cast<const char*>(field + 1), length));
}

void EncodeField(const Word& word, std::uint8_t* field) {
  field[0] = static_cast<std::uint8_t>(word.size());
  std::copy(word.begin(), word.end(), field + 1);
}

}  // namespace

StrongVerb DecodeStrongVerbRecord(const StrongVerbRecord& record) {
  return {DecodeField(record.data()), DecodeField(record.data() + FieldSize),
          DecodeField(record.data() + 2 * FieldSize)};
}

StrongVerbRecord EncodeStrongVerbRecord(const StrongVerb& verb) {
  StrongVerbRecord record{};
  EncodeField(verb.stem, record.data());
  EncodeField(verb.pastStem, record.data() + FieldSize);
  EncodeField(verb.pastParticiple, record.data() + 2 * FieldSize);
  return record;
}

bool LoadStrongVerbsFrom(const std::string& path, StrongVerbList& tree) {
  tree.Clear();
  // A stream opens a folder and then reads nothing from it: a folder by the
  // list's name is as good as no list, not an empty one.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return false;
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  StrongVerbRecord record;
  // Each record goes into the tree as soon as it is read; a last record cut
  // short by the file's end is never read.
  while (file.read(reinterpret_cast<char*>(record.data()), record.size())) {
    StrongVerb verb = DecodeStrongVerbRecord(record);
    verb.stem = ReverseWord(verb.stem);
    InsertStrongVerb(verb, tree);
  }
  return true;
}

bool LoadStrongVerbs() { return LoadStrongVerbsFrom(FindListFile(StrongVerbFileName), StrongVerbTree); }

}  // namespace zentrivo
