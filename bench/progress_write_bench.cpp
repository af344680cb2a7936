// What recording adds to an asking: the P-form quiz run on the scripted
// console, each answer timed from its Return to the next key wait (judged,
// drawn, and with recording on, written in its own transaction), with
// recording off and then into a real progress file; then the store's write
// alone. Prints p50, p99 and the largest of each, in microseconds.
//   progress_write_bench [FOLDER [VERBS]]   FOLDER holds the file (default: .)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "formats/quiz_verb_record.h"
#include "progress/sqlite/sqlite_progress_store.h"
#include "progress/store_recorder.h"
#include "quiz/pform_quiz.h"
#include "rules/letter_classes.h"

namespace {

using namespace zentrivo;
using Clock = std::chrono::steady_clock;

// Types lines; for the lines marked, the time from their Return to the next key wait.
class TimingBackend : public TerminalBackend {
 public:
  void Line(std::string text, bool timed) { lines_.push_back({std::move(text), timed}); }
  void Present(const ScreenSnapshot&, int, int) override {}
  void Bell() override {}
  Key ReadKey() override {
    if (next_ == 0 && timing_) {
      samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent_).count());
      timing_ = false;
    }
    if (lines_.empty()) return Key::Of(Key::Kind::EndOfInput);
    const auto& [text, timed] = lines_.front();
    if (next_ < text.size()) return Key::Char(static_cast<std::uint8_t>(text[next_++]));
    timing_ = timed;
    lines_.pop_front();
    next_ = 0;
    sent_ = Clock::now();
    return Key::Of(Key::Kind::Enter);
  }
  std::vector<double> samples;

 private:
  std::deque<std::pair<std::string, bool>> lines_;
  std::size_t next_ = 0;
  bool timing_ = false;
  Clock::time_point sent_;
};

struct Figures {
  double p50, p99, max;
};

Figures Of(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) { return samples[static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1))]; };
  return {at(0.50), at(0.99), samples.back()};
}

std::vector<double> TimeQuiz(int verbs, const QuizProgress& progress) {
  TimingBackend backend;
  // Batches of six: the first verb missed at P4 comes back at the end.
  for (int batch = 0; batch < verbs / 6; ++batch) {
    for (int verb = 0; verb < 6; ++verb) {
      for (const char* form : {"walks", "walking", verb == 0 ? "walkt" : "walked", "walked"}) backend.Line(form, true);
      backend.Line("", false);
    }
    backend.Line(batch + 1 < verbs / 6 ? "y" : "n", false);
  }
  ResetConsole();
  SetTerminalBackend(&backend);
  QuizRandom random([] { return 4u; });
  try {
    RunPFormQuiz(random, progress);
  } catch (const EndOfInput&) {
  }
  SetTerminalBackend(nullptr);
  return backend.samples;
}

void Print(const char* what, const Figures& f) {
  std::printf("  %-44s p50 %7.1f  p99 %7.1f  max %8.1f\n", what, f.p50, f.p99, f.max);
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = std::filesystem::absolute(argc > 1 ? argv[1] : ".");
  const int verbs = argc > 2 ? std::atoi(argv[2]) : 2000;
  const std::filesystem::path lists = std::filesystem::temp_directory_path() / ("zentrivo-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(lists);
  {
    std::ofstream quiz(lists / "averbs.dat", std::ios::binary);
    const QuizVerbRecord record = EncodeQuizVerbRecord(Word("walk"));
    quiz.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
  }
  const std::filesystem::path file = folder / "progress-bench.sqlite";
  std::filesystem::remove(file);
  std::filesystem::current_path(lists);
  FillLetterClasses();

  const auto off = TimeQuiz(verbs, {});
  auto store = SqliteProgressStore::OpenForRecording(file.string(), SystemProgressTime);
  if (!store->CanRecord()) {
    std::fprintf(stderr, "progress_write_bench: %s\n", store->Notice().c_str());
    return 1;
  }
  StoreRecorder recorder(*store, SystemProgressTime);
  const auto on = TimeQuiz(verbs, {&recorder, nullptr});
  const std::string lost = recorder.LostRecords();

  // The write alone, the same asking over and over.
  Asking asking;
  asking.item = 4;
  asking.title = "P-form quiz";
  asking.verb = "walk";
  asking.asked = "P4";
  asking.expected = "walked";
  asking.answer = "walkt";
  asking.rule = "P4: Normal default, add \"ed\": walked";
  asking.review = ReviewMove::Miss;
  std::vector<double> writes;
  for (int i = 0; i < 4 * verbs; ++i) {
    const auto start = Clock::now();
    recorder.RecordAsking(asking);
    writes.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  store.reset();

  const Figures offFigures = Of(off);
  const Figures onFigures = Of(on);
  std::printf("progress file %s, %zu answers timed each way (microseconds)\n", file.c_str(), on.size());
  Print("answer to next prompt, recording off", offFigures);
  Print("answer to next prompt, recording on", onFigures);
  std::printf("  %-44s p50 %7.1f  p99 %7.1f\n", "added by recording (on - off)", onFigures.p50 - offFigures.p50,
              onFigures.p99 - offFigures.p99);
  Print("one asking's write alone (RecordAsking)", Of(writes));
  if (!lost.empty()) std::printf("  %s\n", lost.c_str());
  std::filesystem::current_path(folder);
  std::filesystem::remove_all(lists);
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
  return 0;
}
