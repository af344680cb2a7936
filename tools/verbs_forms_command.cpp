// zentrivo-verbs forms: the six P-forms of each verb read from standard input.

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "formats/list_location.h"
#include "lexicon/strong_verb_file.h"
#include "rules/pform_rules.h"
#include "rules/stress.h"
#include "verbs_commands.h"
#include "verbs_tool.h"

namespace zentrivo {

namespace {

// Blanks and a carriage return at the end of a field are never part of a verb.
std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Nor are those in front of a list's field.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\r')) text.remove_prefix(1);
  return TrimTrailingBlanks(text);
}

// "Y" or "N" in either case, as the stress panel accepts them.
bool ReadStressLetter(std::string_view field, bool& stressed) {
  if (field.size() != 1) return false;
  const char letter = field[0];
  if (letter == 'Y' || letter == 'y') {
    stressed = true;
    return true;
  }
  if (letter == 'N' || letter == 'n') {
    stressed = false;
    return true;
  }
  return false;
}

// Longer than any verb line a person or a list writes; a longer line is
// reported, not kept, so memory stays the same whatever the input.
constexpr std::size_t MaxLineBytes = 1024;
constexpr std::size_t BlockBytes = std::size_t{1} << 16;

// The answers, gathered in one block and written with one call: when the
// block is full, and whenever the input has nothing more ready, so that a
// pipe gets each answer as its line is read.
class AnswerWriter {
 public:
  // A line of the verb and six forms, each with its part, always fits, and
  // so does the end of the last word's copy (see Append).
  static constexpr std::size_t MaxLine = 7 * (2 * Word::capacity + 1) + Word::capacity;

  void Put(const Word& verb, const PForms& forms, const Word& part) {
    if (size_ + MaxLine > block_.size()) Flush();
    // Written through a local end, which the compiler keeps in a register.
    char* end = block_.data() + size_;
    end = Append(end, verb);
    end = Append(end, part);
    for (const Word& form : forms) {
      *end++ = '\t';
      end = Append(end, form);
      end = Append(end, part);
    }
    *end++ = '\n';
    size_ = static_cast<std::size_t>(end - block_.data());
  }

  bool Pending() const { return size_ > 0; }

  // False once a write has failed; Error then tells why.
  bool Flush() {
    std::size_t done = 0;
    while (error_ == 0 && done < size_) {
      const ssize_t count = write(STDOUT_FILENO, block_.data() + done, size_ - done);
      if (count > 0) {
        done += static_cast<std::size_t>(count);
      } else if (count == 0 || errno != EINTR) {
        error_ = count == 0 ? EIO : errno;
      }
    }
    size_ = 0;
    return error_ == 0;
  }
  bool Failed() const { return error_ != 0; }
  int Error() const { return error_; }

 private:
  // A word's whole storage in one copy of a size known when compiling; only
  // its length counts, and what lies beyond is written over next.
  static char* Append(char* end, const Word& word) {
    std::memcpy(end, word.data(), Word::capacity);
    return end + word.size();
  }

  std::array<char, BlockBytes> block_;
  std::size_t size_ = 0;
  int error_ = 0;
};

// Reads standard input a block at a time into a fixed buffer and hands on
// each line as soon as it is complete. Before it waits for more input it
// writes the answers so far.
class LineReader {
 public:
  explicit LineReader(AnswerWriter& answers) : answers_(answers) {}

  // False at the end of the input; then ReadFailed tells whether it broke off.
  // The line stays valid until the next call.
  bool Next(std::string_view& line, bool& tooLong) {
    for (;;) {
      const char* const start = buffer_.data() + begin_;
      if (const char* end = FindLineEnd(start, buffer_.data() + end_)) {
        line = std::string_view(start, static_cast<std::size_t>(end - start));
        tooLong = dropping_ || line.size() > MaxLineBytes;
        begin_ += line.size() + 1;
        dropping_ = false;
        return true;
      }
      if (end_ - begin_ > MaxLineBytes) {
        // Only that the line is too long is kept; its end is still to come.
        dropping_ = true;
        begin_ = end_;
      }
      if (atEnd_) {
        if (begin_ == end_ && !dropping_) return false;
        line = std::string_view(start, end_ - begin_);
        tooLong = dropping_;
        begin_ = end_;
        dropping_ = false;
        return true;
      }
      // The start of an unfinished line moves to the front, then more input.
      std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
      Fill();
    }
  }
  bool ReadFailed() const { return readError_ != 0; }
  int ReadError() const { return readError_; }

 private:
  // A plain loop: a verb line is a few bytes, too short for memchr to pay.
  static const char* FindLineEnd(const char* from, const char* to) {
    for (; from < to; ++from) {
      if (*from == '\n') return from;
    }
    return nullptr;
  }

  void Fill() {
    if (answers_.Pending() && !InputReady()) answers_.Flush();
    for (;;) {
      const ssize_t count = read(STDIN_FILENO, buffer_.data() + end_, buffer_.size() - end_);
      if (count > 0) {
        end_ += static_cast<std::size_t>(count);
        return;
      }
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) readError_ = errno;
      atEnd_ = true;
      return;
    }
  }

  // Whether a read would return at once, with input or at its end.
  static bool InputReady() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready = 0;
    do {
      ready = poll(&input, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
  }

  AnswerWriter& answers_;
  // Room for a whole block beyond the longest line kept.
  std::array<char, BlockBytes + MaxLineBytes + 1> buffer_;
  std::size_t begin_ = 0;  // where the next line starts
  std::size_t end_ = 0;    // the end of what was read
  bool dropping_ = false;
  bool atEnd_ = false;
  int readError_ = 0;
};

void ReportLine(std::size_t lineNumber, std::string_view problem) {
  std::cerr << "zentrivo-verbs: line " << lineNumber << ": " << problem << "\n";
}

// The verb of one line, and the stress decided for it; empty when taken,
// else why not.
std::string ReadFormsLine(std::string_view line, Word& verb, Word& part) {
  const std::size_t tab = line.find('\t');
  VerbEntry entry;
  if (tab == std::string_view::npos) {
    // A quiz-list entry: its marker is read, nothing is asked.
    std::string problem = ReadVerbEntry(TrimBlanks(line), EntryReading::QuizListEntry, false, entry);
    if (!problem.empty()) return problem;
    FinalSyllableStressed = entry.marked || DecideMarkedFinalStress(entry.verb);
  } else {
    // A verb as a student types it, with the answer to the stress question.
    // A leading blank is kept: item 1 splits the verb off at it.
    std::string problem = ReadVerbEntry(TrimTrailingBlanks(line.substr(0, tab)), EntryReading::Typed, false, entry);
    if (!problem.empty()) return problem;
    bool stressed = false;
    if (!ReadStressLetter(TrimBlanks(line.substr(tab + 1)), stressed)) return "expected Y or N after the tab";
    SetScriptedStressAnswer(stressed);
    FinalSyllableStressed = DecideFinalStress(entry.verb);
  }
  verb = entry.verb;
  part = entry.separablePart;
  return {};
}

}  // namespace

int RunFormsCommand(std::span<const std::string_view> arguments) {
  std::string strongList = FindListFile(StrongVerbFileName);
  OptionReader options(arguments);
  while (!options.Done()) {
    std::string_view value;
    if (options.Value("--sverbs", value)) {
      if (!options.Error().empty()) return BadUsage(options.Error());
      strongList = value;
      continue;
    }
    return BadUsage("forms: unexpected argument " + std::string(options.Current()));
  }

  if (!LoadStrongVerbListForTool(strongList)) return ExitDataError;
  InstallScriptedStressAnswer();

  int status = ExitOk;
  PForms forms;
  PFormRules rules;
  AnswerWriter answers;
  LineReader reader(answers);
  std::string_view rawLine;
  bool tooLong = false;
  for (std::size_t lineNumber = 1; reader.Next(rawLine, tooLong); ++lineNumber) {
    if (answers.Failed()) break;
    if (tooLong) {
      ReportLine(lineNumber, "longer than " + std::to_string(MaxLineBytes) + " bytes, not a verb");
      status = ExitDataError;
      continue;
    }
    if (TrimBlanks(rawLine).empty()) continue;
    Word verb;
    Word part;
    if (const std::string problem = ReadFormsLine(TrimTrailingBlanks(rawLine), verb, part); !problem.empty()) {
      ReportLine(lineNumber, problem);
      status = ExitDataError;
      continue;
    }
    DerivePForms(verb, forms, rules);
    answers.Put(verb, forms, part);
  }
  if (!answers.Flush()) {
    errno = answers.Error();
    return ReportWriteFailure();
  }
  if (reader.ReadFailed()) {
    std::cerr << "zentrivo-verbs: cannot read the input: " << std::strerror(reader.ReadError()) << "\n";
    status = ExitDataError;
  }
  return FinishOutput(status);
}

}  // namespace zentrivo
