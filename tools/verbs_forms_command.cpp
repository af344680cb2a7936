// zentrivo-verbs forms: the six P-forms of each verb read from standard input.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "base/ascii.h"
#include "formats/list_location.h"
#include "lexicon/strong_verb_file.h"
#include "rules/pform_rules.h"
#include "rules/stress.h"
#include "verbs_commands.h"
#include "verbs_tool.h"

namespace zentrivo {

namespace {

// Blanks and a carriage return around a field are never part of a verb.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
  return text;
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

bool HasControlOrHighByte(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte >= 127) return true;
  }
  return false;
}

bool HasLetter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return IsAsciiLower(c) || IsAsciiUpper(c); });
}

// A quiz-list entry's one marker stands after its first letter, on a verb
// where it can mean something: one that ends in a vowel and a doubling
// consonant, whose last letter the stress doubles.
bool MarkerIsPlaced(std::string_view entry) {
  const std::size_t marker = entry.find('*');
  if (marker == std::string_view::npos) return true;
  if (marker == 0 || entry.find('*', marker + 1) != std::string_view::npos) return false;
  std::string word(entry);
  word.erase(marker, 1);
  return EndsInVowelAndDoubling(word);
}

// Reads a line at a time from standard input with a fixed buffer, and hands
// each on as soon as it is complete. Output is flushed before each read, so
// results come out as their lines go in, and in large blocks when the input
// is there already.
class LineReader {
 public:
  // False at the end of the input; then ReadFailed tells whether it broke off.
  bool Next(std::string_view& line, bool& tooLong) {
    for (;;) {
      const std::size_t end = buffered_.find('\n', scanned_);
      if (end != std::string::npos) {
        line = std::string_view(buffered_).substr(begin_, end - begin_);
        tooLong = dropping_ || line.size() > MaxLineBytes;
        Consume(end + 1);
        return true;
      }
      // The line so far is all that is kept: what was used goes first.
      buffered_.erase(0, begin_);
      begin_ = 0;
      if (buffered_.size() > MaxLineBytes) {
        // Keep only the start of an overlong line; its end is still to come.
        dropping_ = true;
        buffered_.resize(MaxLineBytes);
      }
      scanned_ = buffered_.size();
      if (atEnd_) {
        if (buffered_.empty() && !dropping_) return false;
        line = buffered_;
        tooLong = dropping_;
        Consume(buffered_.size());
        return true;
      }
      Fill();
    }
  }
  bool ReadFailed() const { return readError_ != 0; }
  int ReadError() const { return readError_; }
  bool WriteFailed() const { return writeFailed_; }

 private:
  // The line handed out stays valid until the next call of Next.
  void Consume(std::size_t end) {
    begin_ = end;
    scanned_ = end;
    dropping_ = false;
  }

  void Fill() {
    // What is written so far goes out before the wait for more.
    if (std::fflush(stdout) != 0) writeFailed_ = true;
    std::array<char, 1 << 16> chunk;
    for (;;) {
      const ssize_t count = read(STDIN_FILENO, chunk.data(), chunk.size());
      if (count > 0) {
        buffered_.append(chunk.data(), static_cast<std::size_t>(count));
        return;
      }
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) readError_ = errno;
      atEnd_ = true;
      return;
    }
  }

  std::string buffered_;
  std::size_t begin_ = 0;    // where the next line starts
  std::size_t scanned_ = 0;  // no line end before this
  bool dropping_ = false;
  bool atEnd_ = false;
  int readError_ = 0;
  bool writeFailed_ = false;
};

void PutFormsLine(const Word& verb, const PForms& forms) {
  std::fwrite(verb.data(), 1, verb.size(), stdout);
  for (const Word& form : forms) {
    std::putc('\t', stdout);
    std::fwrite(form.data(), 1, form.size(), stdout);
  }
  std::putc('\n', stdout);
}

void ReportLine(std::size_t lineNumber, std::string_view problem) {
  std::cerr << "zentrivo-verbs: line " << lineNumber << ": " << problem << "\n";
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
  static std::array<char, 1 << 16> outputBuffer;
  std::setvbuf(stdout, outputBuffer.data(), _IOFBF, outputBuffer.size());

  int status = ExitOk;
  PForms forms;
  PFormRules rules;
  LineReader reader;
  std::string_view rawLine;
  bool tooLong = false;
  for (std::size_t lineNumber = 1;; ++lineNumber) {
    const bool more = reader.Next(rawLine, tooLong);
    if (reader.WriteFailed() || std::ferror(stdout) != 0) return ReportWriteFailure();
    if (!more) break;
    if (tooLong) {
      ReportLine(lineNumber, "longer than " + std::to_string(MaxLineBytes) + " bytes, not a verb");
      status = ExitDataError;
      continue;
    }
    const std::string_view line = TrimBlanks(rawLine);
    if (line.empty()) continue;

    const std::size_t tab = line.find('\t');
    const std::string_view entry = TrimBlanks(line.substr(0, tab));
    std::string_view problem;
    if (HasControlOrHighByte(entry)) {
      problem = "a control character or a byte above 127 in the verb";
    } else if (!HasLetter(entry)) {
      problem = "no letters, not a verb";
    } else if (tab == std::string_view::npos && !MarkerIsPlaced(entry)) {
      problem = "a misplaced '*': one, after the first letter, of a verb ending in a vowel and a doubling consonant";
    }
    if (!problem.empty()) {
      ReportLine(lineNumber, problem);
      status = ExitDataError;
      continue;
    }

    Word verb;
    if (tab == std::string_view::npos) {
      // A quiz-list entry: its marker is read and removed, nothing is asked.
      verb = entry;
      FinalSyllableStressed = DecideMarkedFinalStress(verb);
    } else {
      // A verb as a student types it, with the answer to the stress question.
      bool stressed = false;
      if (!ReadStressLetter(TrimBlanks(line.substr(tab + 1)), stressed)) {
        ReportLine(lineNumber, "expected Y or N after the tab");
        status = ExitDataError;
        continue;
      }
      verb = NormaliseWord(entry);
      SetScriptedStressAnswer(stressed);
      FinalSyllableStressed = DecideFinalStress(verb);
    }
    DerivePForms(verb, forms, rules);
    PutFormsLine(verb, forms);
  }
  if (reader.ReadFailed()) {
    std::cerr << "zentrivo-verbs: cannot read the input: " << std::strerror(reader.ReadError()) << "\n";
    status = ExitDataError;
  }
  return FinishOutput(status);
}

}  // namespace zentrivo
