#include "quiz/quiz_verb_list.h"

#include <chrono>
#include <filesystem>
#include <string_view>
#include <system_error>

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

std::optional<std::uint16_t> CountQuizVerbRecords(std::uintmax_t fileSize) {
  const std::uintmax_t records = fileSize / QuizVerbRecordSize;
  if (records > MaxQuizVerbRecords) return std::nullopt;
  return static_cast<std::uint16_t>(records);
}

bool OpenQuizVerbList(const std::string& path, QuizVerbList& list) {
  list.file.close();
  list.count = 0;
  std::error_code error;
  // Only a regular file is a list: a stream opens a folder and reads nothing
  // from it, blocks in the open of a FIFO, and reads a device without end.
  const bool regular = std::filesystem::is_regular_file(path, error);
  if (regular) list.file.open(path, std::ios::binary);
  if (!regular || !list.file) {
    ReportListProblem(" not found.  Press Return. ");
    return false;
  }
  list.file.seekg(0, std::ios::end);
  const std::streamoff size = list.file.tellg();
  const std::optional<std::uint16_t> count =
      size < 0 ? std::optional<std::uint16_t>(0) : CountQuizVerbRecords(static_cast<std::uintmax_t>(size));
  if (!count) {
    list.file.close();
    ReportListProblem(" holds more than 65535 verbs.  Press Return. ");
    return false;
  }
  if (*count == 0) {
    // Nothing to draw from: the first draw would read past the end.
    list.file.close();
    ReportListProblem(" holds no verbs.  Press Return. ");
    return false;
  }
  list.count = *count;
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

void RequeueMissedVerb(QuizVerbQueue& queue) {
  queue.slots[static_cast<std::size_t>(queue.end)] = queue.CurrentVerb();
  queue.end = (queue.end + 1) % QuizVerbQueue::Slots;
}

bool DrawQuizBatch(QuizVerbList& list, QuizVerbQueue& queue, QuizRandom& random) {
  MoveCursor(3, 24);
  ClearLineEnd();
  WriteText("Selecting ");
  WriteText(std::to_string(QuizBatchSize));
  WriteText(" verbs ...");
  random.Reseed();
  for (int slot = 1; slot <= QuizBatchSize; ++slot) {
    QuizVerbRecord record{};
    if (list.count > 0) {
      const int drawn = random.Below(list.count);
      list.file.clear();
      list.file.seekg(static_cast<std::streamoff>(drawn) * static_cast<std::streamoff>(QuizVerbRecordSize));
      list.file.read(reinterpret_cast<char*>(record.data()), static_cast<std::streamsize>(record.size()));
    }
    if (list.count == 0 || !list.file) {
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

void RunQuizBatches(QuizVerbList& list, QuizRandom& random, const AskQuizVerb& askVerb) {
  QuizVerbQueue queue;
  do {
    if (!DrawQuizBatch(list, queue, random)) return;
    while (queue.HasVerbsLeft()) {
      RestoreScreen(SectionSnapshot);
      Word verb = queue.CurrentVerb();
      FinalSyllableStressed = DecideMarkedFinalStress(verb);
      const VerbOutcome outcome = askVerb(verb);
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
