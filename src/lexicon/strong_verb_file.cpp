#include "lexicon/strong_verb_file.h"

#include "formats/list_file.h"
#include "formats/list_location.h"

namespace zentrivo {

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

bool LoadStrongVerbs() { return LoadStrongVerbsFrom(FindListFile(StrongVerbFileName), StrongVerbTree); }

}  // namespace zentrivo
