#include "lexicon/strong_verb_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "formats/list_location.h"

namespace zentrivo {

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
