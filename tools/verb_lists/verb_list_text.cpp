#include "verb_lists/verb_list_text.h"

#include <fstream>
#include <sstream>

#include "verb_lists/problem_text.h"

namespace zentrivo {

namespace {

// Calls handle(lineNumber, words) for every line that holds something.
template <typename Handle>
bool ForEachListLine(const std::string& path, Handle handle) {
  std::ifstream in(path);
  if (!in) return false;
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::istringstream fields(text);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) words.push_back(word);
    if (words.empty() || words.front().front() == '#') continue;
    handle(number, words);
  }
  return !in.bad();
}

// False, with the problem reported, when the word is longer than a record holds.
bool FitsRecord(const std::string& path, int line, const std::string& word, std::vector<std::string>& problems) {
  if (word.size() <= Word::capacity) return true;
  problems.push_back(Where(path, line) + Quoted(word) + " is longer than 15 characters");
  return false;
}

}  // namespace

bool ReadStrongVerbText(const std::string& path, std::vector<StrongVerbLine>& verbs,
                        std::vector<std::string>& problems) {
  return ForEachListLine(path, [&](int line, const std::vector<std::string>& words) {
    if (words.size() != 3) {
      problems.push_back(Where(path, line) + "expected stem, past stem and past participle");
      return;
    }
    for (const auto& word : words) {
      if (!FitsRecord(path, line, word, problems)) return;
    }
    verbs.push_back({line, {Word(words[0]), Word(words[1]), Word(words[2])}});
  });
}

bool ReadQuizVerbText(const std::string& path, std::vector<QuizVerbLine>& verbs,
                      std::vector<std::string>& problems) {
  return ForEachListLine(path, [&](int line, const std::vector<std::string>& words) {
    if (words.size() != 1) {
      problems.push_back(Where(path, line) + "expected one verb");
      return;
    }
    if (!FitsRecord(path, line, words[0], problems)) return;
    verbs.push_back({line, Word(words[0])});
  });
}

}  // namespace zentrivo
