#include "lexicon/strong_verb_file.h"

#include <algorithm>

#include "lexicon/list_file.h"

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

StrongVerbListLoad ReadStrongVerbList(const std::string& path, StrongVerbList& tree,
                                      const std::function<void()>& betweenRecords) {
  constexpr std::size_t RecordsBetweenCalls = 4096;
  tree.Clear();
  ListFile file;
  switch (file.Open(path, StrongVerbRecordSize, MaxStrongVerbRecords)) {
    case ListFile::Status::CannotOpen:
      return StrongVerbListLoad::CannotOpen;
    case ListFile::Status::TooManyRecords:
      return StrongVerbListLoad::TooManyRecords;
    case ListFile::Status::Opened:
      break;
  }
  StrongVerbRecord record;
  // Each record goes into the tree as soon as it is read; a last record cut
  // short by the file's end is never read.
  for (std::size_t count = 1; file.ReadNext(record); ++count) {
    StrongVerb verb = DecodeStrongVerbRecord(record);
    verb.stem = ReverseWord(verb.stem);
    InsertStrongVerb(verb, tree);
    if (betweenRecords && count % RecordsBetweenCalls == 0) betweenRecords();
  }
  return StrongVerbListLoad::Loaded;
}

bool LoadStrongVerbsFrom(const std::string& path, StrongVerbList& tree) {
  return ReadStrongVerbList(path, tree) == StrongVerbListLoad::Loaded;
}

bool LoadStrongVerbs() { return LoadStrongVerbsFrom(StrongVerbFileName, StrongVerbTree); }

}  // namespace zentrivo
