// Packs the readable verb lists into the record files the tutor reads:
//   zentrivo-pack strong SVERBS.TXT sverbs.dat
//   zentrivo-pack quiz AVERBS.TXT averbs.dat
// A file is written whole to a temporary name and renamed into place, so a
// failed run never leaves half a list behind.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "formats/quiz_verb_record.h"
#include "formats/strong_verb_record.h"
#include "verb_lists/problem_text.h"
#include "verb_lists/verb_list_text.h"

namespace {

using namespace zentrivo;

int Usage() {
  std::cerr << "usage: zentrivo-pack strong SVERBS.TXT OUT.dat | zentrivo-pack quiz AVERBS.TXT OUT.dat\n";
  return 2;
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
      std::cerr << "zentrivo-pack: cannot write " << temporary << "\n";
      std::remove(temporary.c_str());
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::cerr << "zentrivo-pack: cannot write " << path << ": " << error.message() << "\n";
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

int Pack(int argc, char** argv) {
  if (argc != 4) return Usage();
  const std::string kind = argv[1];
  const std::string source = argv[2];
  const std::string target = argv[3];

  std::vector<std::string> problems;
  std::string bytes;
  if (kind == "strong") {
    std::vector<StrongVerbLine> verbs;
    if (const ListText read = ReadStrongVerbText(source, verbs, problems); read != ListText::Read) {
      std::cerr << "zentrivo-pack: " << ListTextProblem(read, source, "strong verb") << "\n";
      return 1;
    }
    for (const auto& line : verbs) {
      const auto record = EncodeStrongVerbRecord(line.verb);
      bytes.append(record.begin(), record.end());
    }
  } else if (kind == "quiz") {
    std::vector<QuizVerbLine> verbs;
    if (const ListText read = ReadQuizVerbText(source, verbs, problems); read != ListText::Read) {
      std::cerr << "zentrivo-pack: " << ListTextProblem(read, source, "quiz verb") << "\n";
      return 1;
    }
    for (const auto& line : verbs) {
      const auto record = EncodeQuizVerbRecord(line.entry);
      bytes.append(record.begin(), record.end());
    }
  } else {
    return Usage();
  }
  if (!problems.empty()) {
    for (const auto& problem : problems) std::cerr << problem << "\n";
    return 1;
  }
  return WriteWhole(target, bytes) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return RunToolMain("zentrivo-pack", &Pack, argc, argv); }
