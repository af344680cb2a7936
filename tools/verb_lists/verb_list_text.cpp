#include "verb_lists/verb_list_text.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "formats/quiz_verb_record.h"
#include "verb_lists/problem_text.h"

namespace zentrivo {

namespace {

// Calls handle(lineNumber, words) for every line that holds something, as
// it is read: the list is never held whole. A line longer than
// MaxListLineBytes is reported and skipped, reading on to its end; handle
// returns false to stop at a list grown past its bound.
template <typename Handle>
ListText ForEachListLine(const std::string& path, std::vector<std::string>& problems, Handle handle) {
  // Looked at before the open, as the tutor does: a FIFO or a device is no list.
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return ListText::CannotRead;
  std::ifstream in(path, std::ios::binary);
  if (!in) return ListText::CannotRead;
  std::streambuf& bytes = *in.rdbuf();
  std::string text;
  text.reserve(MaxListLineBytes + 1);
  int number = 0;
  for (bool more = true; more;) {
    text.clear();
    bool tooLong = false;
    int c;
    while ((c = bytes.sbumpc()) != std::char_traits<char>::eof() && c != '\n') {
      if (text.size() < MaxListLineBytes) {
        text.push_back(static_cast<char>(c));
      } else {
        tooLong = true;
      }
    }
    more = c != std::char_traits<char>::eof();
    if (!more && text.empty()) break;
    ++number;
    if (tooLong) {
      problems.push_back(Where(path, number) + "longer than " + std::to_string(MaxListLineBytes) +
                         " bytes, not a line of the list");
    } else {
      if (!text.empty() && text.back() == '\r') text.pop_back();
      std::istringstream fields(text);
      std::vector<std::string> words;
      for (std::string word; fields >> word;) words.push_back(word);
      if (!words.empty() && words.front().front() != '#' && !handle(number, words)) return ListText::TooLong;
    }
    if (problems.size() > MaxListProblems) return ListText::TooManyProblems;
  }
  return in.bad() ? ListText::CannotRead : ListText::Read;
}

// False, with the problem reported, when the word is longer than a record holds.
bool FitsRecord(const std::string& path, int line, const std::string& word, std::vector<std::string>& problems) {
  if (word.size() <= Word::capacity) return true;
  problems.push_back(Where(path, line) + Quoted(word) + " is longer than 15 characters");
  return false;
}

}  // namespace

ListText ReadStrongVerbText(const std::string& path, std::vector<StrongVerbLine>& verbs,
                            std::vector<std::string>& problems) {
  return ForEachListLine(path, problems, [&](int line, const std::vector<std::string>& words) {
    if (words.size() != 3) {
      problems.push_back(Where(path, line) + "expected stem, past stem and past participle");
      return true;
    }
    for (const auto& word : words) {
      if (!FitsRecord(path, line, word, problems)) return true;
    }
    if (verbs.size() == MaxStrongVerbRecords) return false;
    verbs.push_back({line, {Word(words[0]), Word(words[1]), Word(words[2])}});
    return true;
  });
}

ListText ReadQuizVerbText(const std::string& path, std::vector<QuizVerbLine>& verbs,
                          std::vector<std::string>& problems) {
  return ForEachListLine(path, problems, [&](int line, const std::vector<std::string>& words) {
    if (words.size() != 1) {
      problems.push_back(Where(path, line) + "expected one verb");
      return true;
    }
    const std::string& entry = words[0];
    if (!FitsRecord(path, line, entry, problems)) return true;
    // The quiz never asks such an entry: no typed answer could match it.
    if (!IsAnswerableQuizEntry(entry)) {
      const std::size_t marker = entry.find('*');
      const bool markerProblem = marker == 0 || entry == "*" ||
                                 (marker != std::string::npos && entry.find('*', marker + 1) != std::string::npos);
      problems.push_back(Where(path, line) + Quoted(entry) +
                         (markerProblem ? ": a '*' marks the stress only right after the last letter"
                                        : " is not a word of lower-case letters with an optional '*'"));
      return true;
    }
    if (verbs.size() == MaxQuizVerbRecords) return false;
    verbs.push_back({line, Word(entry)});
    return true;
  });
}

std::string ListTextProblem(ListText read, const std::string& path, std::string_view kind) {
  switch (read) {
    case ListText::Read:
      return {};
    case ListText::CannotRead:
      return "cannot read the " + std::string(kind) + " list " + path;
    case ListText::TooLong:
      return "the " + std::string(kind) + " list " + path + " holds more than " +
             std::to_string(kind == "quiz verb" ? MaxQuizVerbRecords : MaxStrongVerbRecords) +
             " verbs, more than the tutor reads";
    case ListText::TooManyProblems:
      return "the " + std::string(kind) + " list " + path + " has more than " + std::to_string(MaxListProblems) +
             " problems; it is not read further";
  }
  return {};
}

}  // namespace zentrivo
