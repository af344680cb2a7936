// zentrivo-pack: turns the readable verb lists into the record files the
// tutor reads, for the build and for a teacher's own class lists:
//   zentrivo-pack quiz CLASS.TXT [OUT]      (OUT: averbs.dat, or a folder for it)
//   zentrivo-pack strong SVERBS.TXT [OUT]   (OUT: sverbs.dat, or a folder for it)
// A file is written whole to a temporary name and renamed into place, so a
// failed run never leaves half a list behind.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "formats/quiz_verb_record.h"
#include "formats/strong_verb_record.h"
#include "verb_lists/problem_text.h"
#include "verb_lists/verb_list_text.h"

#ifndef ZENTRIVO_VERSION
// Used when the build does not define the version, so that --version still compiles and prints
// something.
#define ZENTRIVO_VERSION "unknown"
#endif

namespace {

using namespace zentrivo;

constexpr const char* Usage =
    "usage: zentrivo-pack quiz CLASS.TXT [OUT]\n"
    "       zentrivo-pack strong SVERBS.TXT [OUT]\n"
    "       zentrivo-pack --help | --version\n";

// Begins with an empty line because --help prints it straight after Usage.
constexpr const char* Help =
    "\n"
    "Packs a readable verb list into the file the tutor reads.\n"
    "\n"
    "  quiz CLASS.TXT [OUT]     a quiz list, one verb a line (occur* marks a\n"
    "                           stressed last syllable), into OUT, averbs.dat\n"
    "                           by default\n"
    "  strong SVERBS.TXT [OUT]  a strong verb list, \"stem past-stem past-participle\"\n"
    "                           a line, into OUT, sverbs.dat by default\n"
    "\n"
    "OUT may be a folder, which then gets averbs.dat or sverbs.dat. Blank lines\n"
    "and lines starting with '#' are skipped. Every line the tutor could not use\n"
    "is reported as FILE:LINE: the reason, and then nothing is written.\n"
    "The tutor reads both files from the folder it is started in.\n"
    "\n"
    "Exit status: 0 when written, 1 for a refused list or a file that cannot be\n"
    "read or written, 2 for a usage error.\n";

// Returns the exit status, so a caller can report and leave in one statement.
int UsageError(const std::string& message) {
  std::cerr << "zentrivo-pack: " << message << "\n" << Usage;
  return 2;
}

// The file to write: OUT itself, or the default name in the folder OUT names.
std::string TargetPath(const std::string& given, const char* defaultName) {
  if (given.empty()) return defaultName;
  std::error_code error;
  // The overload with an error code does not throw. A path that does not exist or cannot be
  // examined counts as no folder and is then used as the file's own name.
  if (std::filesystem::is_directory(given, error)) return (std::filesystem::path(given) / defaultName).string();
  return given;
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
  // Beside the target, so the rename stays within one folder and need not cross file systems,
  // where it would fail.
  const std::string temporary = path + ".tmp";
  {
    // The inner block closes the stream before the rename. Binary mode keeps the record bytes from
    // being changed as line ends on platforms that translate them.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      std::cerr << "zentrivo-pack: cannot write " << path << ": " << std::strerror(errno) << "\n";
      return false;
    }
    // The write may only fill the stream's buffer; the flush brings out an error such as a full
    // disk while the old target is still untouched.
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
      std::cerr << "zentrivo-pack: cannot write " << temporary << "\n";
      // Closed first, because some platforms refuse to remove an open file.
      out.close();
      std::remove(temporary.c_str());
      return false;
    }
  }
  std::error_code error;
  // Replaces an existing target in one step; on failure the temporary file is removed and the old
  // list stays.
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::cerr << "zentrivo-pack: cannot write " << path << ": " << error.message() << "\n";
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// The list's readable lines, packed into records; false when the file cannot
// be read (reported here).
bool PackList(const std::string& kind, const std::string& source, std::string& bytes, std::size_t& count,
              std::vector<std::string>& problems) {
  ListText read = ListText::CannotRead;
  if (kind == "strong") {
    std::vector<StrongVerbLine> verbs;
    read = ReadStrongVerbText(source, verbs, problems);
    for (const auto& line : verbs) {
      const auto record = EncodeStrongVerbRecord(line.verb);
      // Records are joined end to end with nothing between them, in the order of the list's lines.
      bytes.append(record.begin(), record.end());
    }
    count = verbs.size();
  } else {
    std::vector<QuizVerbLine> verbs;
    read = ReadQuizVerbText(source, verbs, problems);
    for (const auto& line : verbs) {
      const auto record = EncodeQuizVerbRecord(line.entry);
      bytes.append(record.begin(), record.end());
    }
    count = verbs.size();
  }
  if (read == ListText::CannotRead) {
    std::error_code error;
    const char* reason = std::filesystem::is_directory(source, error) ? "it is a folder" : std::strerror(errno);
    std::cerr << "zentrivo-pack: cannot read " << source << ": " << reason << "\n";
  } else if (read != ListText::Read) {
    std::cerr << "zentrivo-pack: " << ListTextProblem(read, source, kind == "strong" ? "strong verb" : "quiz verb")
              << "\n";
  }
  // True says only that the text was read. Lines that were refused are in problems, which the
  // caller must check before it writes the bytes.
  return read == ListText::Read;
}

int Pack(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 1 && arguments[0] == "--help") {
    std::cout << Usage << Help;
    return 0;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    std::cout << "zentrivo-pack " << ZENTRIVO_VERSION << "\n";
    return 0;
  }
  // Must come before arguments[0] is read below.
  if (arguments.empty()) return UsageError("say what to pack");
  const std::string& kind = arguments[0];
  // PackList treats any kind but "strong" as a quiz list, so an unknown word has to be stopped
  // here. Being checked before the count, a lone "foo" is reported as an unknown kind, not as a
  // missing list.
  if (kind != "quiz" && kind != "strong") return UsageError("unknown list kind \"" + kind + "\"");
  if (arguments.size() < 2 || arguments.size() > 3) return UsageError("expected the list to pack and at most one output");
  const std::string& source = arguments[1];
  // An omitted OUT becomes an empty string, for which TargetPath gives the default name in the
  // current folder.
  const std::string target = TargetPath(arguments.size() == 3 ? arguments[2] : "",
                                        kind == "quiz" ? "averbs.dat" : "sverbs.dat");

  std::vector<std::string> problems;
  std::string bytes;
  std::size_t count = 0;
  if (!PackList(kind, source, bytes, count, problems)) return 1;
  // A list of nothing but comments and blank lines parses without a problem, and would otherwise
  // replace a good file with an empty one.
  if (problems.empty() && count == 0) problems.push_back(source + ": holds no verbs");
  // One bad line stops the whole list, after every problem has been printed, so a teacher can mend
  // them in one go.
  if (!problems.empty()) {
    for (const auto& problem : problems) std::cerr << problem << "\n";
    std::cerr << "zentrivo-pack: " << target << " not written\n";
    return 1;
  }
  if (!WriteWhole(target, bytes)) return 1;
  std::cout << "zentrivo-pack: " << count << (count == 1 ? " verb" : " verbs") << " written to " << target << "\n";
  return 0;
}

}  // namespace

// An exception that escapes Pack, such as running out of memory or a throwing file system call,
// ends as one message and status 1.
int main(int argc, char** argv) { return RunToolMain("zentrivo-pack", &Pack, argc, argv); }
