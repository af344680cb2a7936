#pragma once

// What the zentrivo-verbs subcommands share: exit statuses, option reading,
// loading the strong verb list, bulk input and the scripted stress answer.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/bounded_string.h"

namespace zentrivo {

constexpr int ExitOk = 0;
constexpr int ExitDataError = 1;  // an unreadable list or a malformed input line
constexpr int ExitBadUsage = 2;

// Prints "zentrivo-verbs: MESSAGE (try --help)" on one line; returns ExitBadUsage.
int BadUsage(std::string_view message);

// Walks one subcommand's arguments. An option's value may follow it as the
// next argument or be joined to it with "=".
class OptionReader {
 public:
  explicit OptionReader(std::span<const std::string_view> arguments) : arguments_(arguments) {}

  bool Done() const { return next_ >= arguments_.size(); }
  std::string_view Current() const { return arguments_[next_]; }
  void Skip() { ++next_; }

  // Takes the current argument when it is the flag.
  bool Flag(std::string_view name);
  // Takes the current argument, and its value, when it is the option. A
  // missing value sets the error and still counts as taken.
  bool Value(std::string_view name, std::string_view& value);

  // Empty unless a value was missing.
  const std::string& Error() const { return error_; }

 private:
  std::span<const std::string_view> arguments_;
  std::size_t next_ = 0;
  std::string error_;
};

// Loads the list into StrongVerbTree; on failure prints a line naming the
// file and returns false. Only a regular file is read.
[[nodiscard]] bool LoadStrongVerbListForTool(const std::string& path);

// Prints why standard output could not be written (errno tells); returns
// ExitDataError.
int ReportWriteFailure();

// Every subcommand ends here: flushes standard output, written through
// std::cout or stdio, and returns status, or the write failure if any.
int FinishOutput(int status = ExitOk);

// The stress question the tools install: answers as told, or, with no
// answer given, records that it was needed and answers false.
void InstallScriptedStressAnswer();
void SetScriptedStressAnswer(std::optional<bool> stressed);
// True when the question was asked without an answer since it was last set.
bool ScriptedStressAnswerWasMissing();

// Sets FinalSyllableStressed for the verb as the sections do, answering the
// stress question as told. False, with a message, when the rules cannot tell
// and no answer was given.
[[nodiscard]] bool DecideStressForTool(const Word& verb, std::optional<bool> stressed);

// A verb as menu item 1 reads what a student types: the entry split at its
// first blank into the verb and its separable part, the verb normalised.
struct VerbEntry {
  Word verb;            // letters only, lower case
  Word separablePart;   // from the first blank on, as typed; or empty
  bool marked = false;  // a quiz-list entry's '*': the last syllable is stressed
};

// A quiz-list entry may carry one '*' after a letter of the verb, on a verb
// that ends in a vowel and a doubling consonant; a typed verb loses any '*'
// to the normalising, as the tutor's does.
enum class EntryReading { Typed, QuizListEntry };

// Every subcommand reads its verbs here, so that they all take the same
// ones: no more than the 15 characters the tutor keeps of a typed line, no
// control character or byte above 127, a verb of two letters or more, and
// no modal verb unless the caller takes one. Empty when the entry is taken,
// else the reason it is not.
std::string ReadVerbEntry(std::string_view text, EntryReading reading, bool modalTaken, VerbEntry& entry);

}  // namespace zentrivo
