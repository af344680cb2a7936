/*
 * Runs a quiz as batches of verbs: opening the list notes which records can be asked, each batch
 * fills the ring with due verbs and then random ones, and the loop asks, requeues misses and
 * advances until the ring is empty. OpenQuizVerbList must succeed before a batch is drawn, because
 * the draw picks among the records it found. The caller supplies the questions as a callback, and
 * the screen saved in SectionSnapshot is restored before each verb.
 */
#include "quiz/quiz_verb_list.h"

#include <chrono>
#include <string_view>

#include "console/console.h"
#include "formats/list_location.h"
#include "formats/quiz_verb_record.h"
#include "rules/stress.h"
#include "sections/section_steps.h"

namespace zentrivo {

bool OpenQuizVerbList(const std::string& path, QuizVerbList& list) {
  list.count = 0;
  switch (list.file.Open(path, QuizVerbRecordSize, MaxQuizVerbRecords)) {
    case ListFile::Status::CannotOpen:
      ReportListProblem(QuizVerbFileName, ListNotFound);
      return false;
    case ListFile::Status::TooManyRecords:
      ReportListProblem(QuizVerbFileName, ListTooLong(MaxQuizVerbRecords));
      return false;
    case ListFile::Status::Opened:
      break;
  }
  list.count = static_cast<std::uint16_t>(list.file.RecordCount());
  list.askableCount = 0;
  list.askable.clear();
  std::vector<std::uint16_t> askable;
  QuizVerbRecord record{};
  // Stops early if a read fails; the records not reached are then missing from askable and are not
  // drawn.
  for (std::uint16_t index = 0; index < list.count && list.file.ReadNext(record); ++index) {
    if (list.canAsk(DecodeQuizVerbRecord(record))) askable.push_back(index);
  }
  if (askable.empty()) {
    // Nothing to draw from: the first draw would read past the end, or ask
    // what no answer matches for ever.
    list.file.Close();
    list.count = 0;
    ReportListProblem(QuizVerbFileName, " holds no verbs.  Press Return. ");
    return false;
  }
  list.askableCount = static_cast<std::uint16_t>(askable.size());
  // An empty vector means that every record can be asked, and a drawn number is then the record's
  // index itself. If records 0, 1 and 3 of four pass, askable is {0, 1, 3} and drawing 2 gives
  // record 3.
  if (askable.size() < list.count) list.askable = std::move(askable);
  return true;
}

bool OpenQuizVerbList(QuizVerbList& list) { return OpenQuizVerbList(FindListFile(QuizVerbFileName), list); }

std::uint32_t QuizRandom::ClockSeed() {
  const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  // Both 32-bit halves of the tick count go into the seed, so the high bits are not lost.
  std::seed_seq sequence{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
  std::uint32_t seed = 0;
  sequence.generate(&seed, &seed + 1);
  return seed;
}

std::string RecordedRule(const RuleText& rule) {
  std::string line = rule.line1.str();
  if (!rule.line2.empty()) line.append(" ").append(rule.line2.str());
  return line;
}

// Copies the current verb, so it must run before Advance. On a miss of the first verb, slot 0 is
// filled and end becomes 1, equal to current: HasVerbsLeft is false until Advance moves current to
// 2.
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
  // Goes on from the slot the due verbs reached: with two of them, slots 3 to 5 are drawn.
  for (; slot <= QuizBatchSize; ++slot) {
    QuizVerbRecord record{};
    bool read = false;
    Word entry;
    if (list.askableCount > 0) {
      const int drawn = random.Below(list.askableCount);
      const std::size_t index = list.askable.empty() ? static_cast<std::size_t>(drawn)
                                                     : list.askable[static_cast<std::size_t>(drawn)];
      read = list.file.ReadAt(index, record);
      entry = DecodeQuizVerbRecord(record);
    }
    if (!read || !list.canAsk(entry)) {
      ReportListProblem(QuizVerbFileName, " could not be read.  Press Return. ");
      return false;
    }
    queue.slots[static_cast<std::size_t>(slot)] = entry;
  }
  // Set once slots 1 to 5 are filled; slot 0 stays free for the first missed verb.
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
      // The stress decision changes this copy, so the slot keeps its marker and a requeued verb
      // can have its stress decided again.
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
