#include "quiz/quiz_verb_list.h"

#include <chrono>
#include <string_view>

#include "console/console.h"
#include "formats/list_location.h"
#include "formats/quiz_verb_record.h"
#include "rules/stress.h"
#include "sections/section_steps.h"

namespace zentrivo {

namespace {

// The quiz's own failures, shown as the missing-file message is: one line
// at the top of a cleared screen, then a wait for Return.
void ReportListProblem(std::string_view problem) {
  ClearScreen();
  WriteText("File ");
  WriteText(QuizVerbFileName);
  WriteText(problem);
  WaitForReturn();
}

}  // namespace

bool OpenQuizVerbList(const std::string& path, QuizVerbList& list) {
  list.count = 0;
  switch (list.file.Open(path, QuizVerbRecordSize, MaxQuizVerbRecords)) {
    case ListFile::Status::CannotOpen:
      ReportListProblem(" not found.  Press Return. ");
      return false;
    case ListFile::Status::TooManyRecords:
      ReportListProblem(" holds more than 65535 verbs.  Press Return. ");
      return false;
    case ListFile::Status::Opened:
      break;
  }
  if (list.file.RecordCount() == 0) {
    // Nothing to draw from: the first draw would read past the end.
    list.file.Close();
    ReportListProblem(" holds no verbs.  Press Return. ");
    return false;
  }
  list.count = static_cast<std::uint16_t>(list.file.RecordCount());
  return true;
}

bool OpenQuizVerbList(QuizVerbList& list) { return OpenQuizVerbList(FindListFile(QuizVerbFileName), list); }

std::uint32_t QuizRandom::ClockSeed() {
  const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  std::seed_seq sequence{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
  std::uint32_t seed = 0;
  sequence.generate(&seed, &seed + 1);
  return seed;
}

std::string RecordedRule(const RuleText& rule) {
  std::string line = rule.line1.str();
  if (!rule.line2.empty()) line += " " + rule.line2.str();
  return line;
}

void RequeueMissedVerb(QuizVerbQueue& queue) {
  queue.slots[static_cast<std::size_t>(queue.end)] = queue.CurrentVerb();
  queue.end = (queue.end + 1) % QuizVerbQueue::Slots;
}

bool DrawQuizBatch(QuizVerbList& list, QuizVerbQueue& queue, QuizRandom& random,
                   const std::vector<std::string>& dueVerbs) {
  MoveCursor(3, 24);
  ClearLineEnd();
  WriteText("Selecting ");
  WriteText(std::to_string(QuizBatchSize));
  WriteText(" verbs ...");
  random.Reseed();
  int slot = 1;
  for (const std::string& verb : dueVerbs) {
    if (slot > QuizBatchSize) break;
    queue.slots[static_cast<std::size_t>(slot++)] = verb;
  }
  for (; slot <= QuizBatchSize; ++slot) {
    QuizVerbRecord record{};
    bool read = false;
    if (list.count > 0) {
      const int drawn = random.Below(list.count);
      read = list.file.ReadAt(static_cast<std::size_t>(drawn), record);
    }
    if (!read) {
      ReportListProblem(" could not be read.  Press Return. ");
      return false;
    }
    queue.slots[static_cast<std::size_t>(slot)] = DecodeQuizVerbRecord(record);
  }
  queue.current = 1;
  queue.end = 0;
  return true;
}

bool AskContinue() {
  for (;;) {
    MoveCursor(5, 24);
    ClearLineEnd();
    WriteText("Section complete.  Continue (Y/N)? ");
    // On the last rows a long reply would wrap and scroll the quiz screen
    // away; the reply is shown as far as the row goes.
    const int column = CursorColumn();
    const std::string reply = ReadAnswer(column, 24, ScreenColumns - column + 1, ScreenColumns);
    const char first = reply.empty() ? '\0' : reply[0];
    if (first == 'Y' || first == 'y') return true;
    if (first == 'N' || first == 'n') return false;
  }
}

void RunQuizBatches(QuizVerbList& list, QuizRandom& random, const AskQuizVerb& askVerb, QuizKind kind,
                    ReviewSource* review) {
  QuizVerbQueue queue;
  do {
    const auto due = review != nullptr ? review->TakeDueVerbs(kind, QuizBatchSize) : std::vector<std::string>{};
    if (!DrawQuizBatch(list, queue, random, due)) return;
    while (queue.HasVerbsLeft()) {
      RestoreScreen(SectionSnapshot);
      const Word listed = queue.CurrentVerb();
      Word verb = listed;
      FinalSyllableStressed = DecideMarkedFinalStress(verb);
      const VerbOutcome outcome = askVerb(verb, listed);
      if (outcome == VerbOutcome::Quit) return;
      MoveCursor(5, 24);
      if (outcome == VerbOutcome::Missed) {
        RequeueMissedVerb(queue);
        WriteText("Press Return ");
      } else {
        WriteText("Good. Press Return ");
      }
      PauseForReturn();
      queue.Advance();
    }
  } while (AskContinue());
}

}  // namespace zentrivo
