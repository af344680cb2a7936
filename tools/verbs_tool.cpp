/*
 * Implements what the subcommands share: option reading, list loading, verb checking, the stress
 * answer and the final flush. The stress answer passes through file-level state, because the rules
 * ask for it through a callback that receives only the verb. DecideStressForTool sets that state,
 * runs the rules and then looks whether the answer was missing.
 */
#include "verbs_tool.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "base/ascii.h"
#include "lexicon/strong_verb_file.h"
#include "phrase/section_texts.h"
#include "rules/pform_rules.h"
#include "rules/stress.h"
#include "verb_lists/problem_text.h"

namespace zentrivo {

int BadUsage(std::string_view message) {
  std::cerr << "zentrivo-verbs: " << message << " (try --help)\n";
  return ExitBadUsage;
}

bool OptionReader::Flag(std::string_view name) {
  if (Done() || Current() != name) return false;
  ++next_;
  return true;
}

// Accepts "--tense past" and "--tense=past". The '=' test keeps a longer option such as "--tensed"
// from matching. "--tense=" gives an empty value without an error, and a following argument is
// taken as the value even if it starts with '-'.
bool OptionReader::Value(std::string_view name, std::string_view& value) {
  if (Done()) return false;
  const std::string_view argument = Current();
  if (argument == name) {
    ++next_;
    if (Done()) {
      error_ = std::string(name) + " needs a value";
      return true;
    }
    value = Current();
    ++next_;
    return true;
  }
  if (argument.size() > name.size() && argument.starts_with(name) &&
      argument[name.size()] == '=') {
    value = argument.substr(name.size() + 1);
    ++next_;
    return true;
  }
  return false;
}

bool LoadStrongVerbListForTool(const std::string& path) {
  switch (ReadStrongVerbList(path, StrongVerbTree)) {
    case StrongVerbListLoad::Loaded:
      return true;
    case StrongVerbListLoad::CannotOpen:
      std::cerr << "zentrivo-verbs: cannot read the strong verb list " << path << "\n";
      return false;
    case StrongVerbListLoad::TooManyRecords:
      std::cerr << "zentrivo-verbs: the strong verb list " << path << " holds more than " << MaxStrongVerbRecords
                << " verbs\n";
      return false;
  }
  return false;
}

int ReportWriteFailure() {
  // Copied first, because writing to std::cerr may change errno.
  const int error = errno;
  std::cerr << "zentrivo-verbs: cannot write the output"
            << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
  return ExitDataError;
}

int FinishOutput(int status) {
  std::cout.flush();
  // Output may sit in either std::cout or stdio, so both are flushed. The ferror test also catches
  // an earlier failed write, whose mark a later successful flush does not clear.
  if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) return ReportWriteFailure();
  return status;
}

namespace {

std::optional<bool> scriptedAnswer;
bool answerMissing = false;

bool AnswerAsScripted(const Word& /*verb*/) {
  if (scriptedAnswer) return *scriptedAnswer;
  answerMissing = true;
  return false;
}

}  // namespace

void InstallScriptedStressAnswer() { SetStressQuestion(&AnswerAsScripted); }

void SetScriptedStressAnswer(std::optional<bool> stressed) {
  // Each new answer also clears the missing mark, so one verb's result does not carry over to the
  // next.
  scriptedAnswer = stressed;
  answerMissing = false;
}

bool ScriptedStressAnswerWasMissing() { return answerMissing; }

namespace {

bool HasControlOrHighByte(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // 127 itself is refused too; the blank, 32, passes, since it separates a verb from its part.
    if (byte < 32 || byte >= 127) return true;
  }
  return false;
}

// One '*', behind a letter, on a verb whose last letter the stress doubles.
bool MarkerIsPlaced(std::string_view text, const Word& verb) {
  // Expects a '*' in text, which ReadVerbEntry has made sure of.
  const std::size_t marker = text.find('*');
  if (text.find('*', marker + 1) != std::string_view::npos) return false;
  const std::string_view before = text.substr(0, marker);
  const bool afterALetter = std::any_of(before.begin(), before.end(),
                                        [](char c) { return IsAsciiLower(c) || IsAsciiUpper(c); });
  return afterALetter && EndsInVowelAndDoubling(verb);
}

}  // namespace

// The entry is filled step by step, so it is to be used only when the returned text is empty.
std::string ReadVerbEntry(std::string_view text, EntryReading reading, bool modalTaken, VerbEntry& entry) {
  if (HasControlOrHighByte(text)) return "a control character or a byte above 127 in the verb";
  if (text.size() > Word::capacity) {
    return "longer than " + std::to_string(Word::capacity) + " characters, more than the tutor keeps of a typed verb";
  }
  Word typedVerb;
  SplitVerbEntry(text, typedVerb, entry.separablePart);
  entry.verb = NormaliseWord(typedVerb);
  entry.marked = false;
  if (entry.verb.empty()) return "no letters in the verb, not a verb";
  // Looks in the verb as typed, because normalising has already removed the '*', and not in the
  // separable part.
  if (reading == EntryReading::QuizListEntry && typedVerb.view().find('*') != std::string_view::npos) {
    if (!MarkerIsPlaced(typedVerb, entry.verb)) {
      return "a misplaced '*': one, after the first letter, of a verb ending in a vowel and a doubling consonant";
    }
    entry.marked = true;
  }
  if (entry.verb.size() < 2) return "fewer than two letters, not a verb";
  if (!modalTaken && IsModalVerb(entry.verb)) return Quoted(entry.verb) + " is a modal verb, not accepted as the verb";
  return {};
}

bool DecideStressForTool(const Word& verb, std::optional<bool> stressed) {
  InstallScriptedStressAnswer();
  SetScriptedStressAnswer(stressed);
  // Assigned even when the function then returns false, so callers have to stop on false.
  FinalSyllableStressed = DecideFinalStress(verb);
  if (!ScriptedStressAnswerWasMissing()) return true;
  std::cerr << "zentrivo-verbs: the rules cannot tell whether the last syllable of " << Quoted(verb)
            << " is stressed: give --stressed or --unstressed\n";
  return false;
}

}  // namespace zentrivo
