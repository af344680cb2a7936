// Arbitrary bytes as "averbs.dat": opened and counted as a quiz opens it,
// then batches drawn with a seed from the input and missed verbs requeued,
// each step checked against the records themselves and the ring's rules.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/scripted_backend.h"
#include "formats/quiz_verb_record.h"
#include "fuzz_check.h"
#include "quiz/quiz_verb_list.h"

namespace {

using namespace zentrivo;

int ScratchFile() {
  static const int fd = memfd_create("averbs.dat", 0);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  // The first bytes steer the draws; the rest is the file.
  const std::uint32_t seed = data[0] | (data[1] << 8);
  const std::uint8_t misses = data[2];
  const std::uint8_t batches = static_cast<std::uint8_t>(1 + data[3] % 4);
  const std::uint8_t* file = data + 4;
  const std::size_t fileSize = size - 4;

  const int fd = ScratchFile();
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(ftruncate(fd, 0) == 0);
  FUZZ_CHECK(pwrite(fd, file, fileSize, 0) == static_cast<ssize_t>(fileSize));
  const std::string path = "/proc/self/fd/" + std::to_string(fd);

  // The words a quiz may ask: only those a typed answer can match.
  std::set<std::string> words;
  for (std::size_t at = 0; at + QuizVerbRecordSize <= fileSize; at += QuizVerbRecordSize) {
    QuizVerbRecord record;
    std::copy_n(file + at, QuizVerbRecordSize, record.begin());
    const Word word = DecodeQuizVerbRecord(record);
    FUZZ_CHECK(word.size() == std::min<std::size_t>(record[0], 15));
    if (IsAnswerableQuizEntry(word)) words.insert(word.str());
  }
  const std::size_t records = fileSize / QuizVerbRecordSize;

  ScriptedConsole console;
  console.keys().TypeLine("");  // the Return a failure waits for
  QuizVerbList list;
  const bool opened = OpenQuizVerbList(path, list);
  FUZZ_CHECK(opened == (!words.empty() && records <= MaxQuizVerbRecords));
  if (!opened) {
    FUZZ_CHECK(console.keys().PendingKeys() == 0);
    FUZZ_CHECK(TextAt(1, 1, 16) == "File averbs.dat ");
    return 0;
  }
  FUZZ_CHECK(list.count == records);
  FUZZ_CHECK(console.keys().PendingKeys() == 1);

  QuizRandom random([seed] { return seed; });
  for (int batch = 0; batch < batches; ++batch) {
    QuizVerbQueue queue;
    FUZZ_CHECK(DrawQuizBatch(list, queue, random));
    FUZZ_CHECK(TextAt(3, 24, 20) == "Selecting 5 verbs ..");
    FUZZ_CHECK(queue.current == 1 && queue.end == 0);
    for (int slot = 1; slot <= QuizBatchSize; ++slot) {
      FUZZ_CHECK(words.count(queue.slots[static_cast<std::size_t>(slot)].str()) == 1);
    }
    // A batch with misses: the verbs still to ask never grow, and the batch ends.
    int left = QuizVerbQueue::Slots - 1;
    int askings = 0;
    for (int bit = 0; queue.HasVerbsLeft(); ++bit) {
      const Word asked = queue.CurrentVerb();
      FUZZ_CHECK(words.count(asked.str()) == 1);
      const bool missed = bit < 8 && ((misses >> bit) & 1) != 0;
      if (missed) RequeueMissedVerb(queue);
      queue.Advance();
      const int stillToAsk = (queue.end - queue.current + QuizVerbQueue::Slots) % QuizVerbQueue::Slots;
      FUZZ_CHECK(stillToAsk <= left);
      FUZZ_CHECK(missed ? stillToAsk == left : stillToAsk == left - 1);
      left = stillToAsk;
      FUZZ_CHECK(++askings <= QuizBatchSize + 8);
    }
  }
  return 0;
}
