// The progress store on any bytes as its file: read as the report reads it,
// the file is never changed and every row it gives keeps the schema's rules;
// opened for recording, a file is either left as it was, set aside with its
// bytes unchanged, or made ready to record into.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "progress/progress_report.h"
#include "progress/sqlite/sqlite_progress_store.h"
#include "progress/utc_time.h"

namespace {

using namespace zentrivo;
namespace fs = std::filesystem;

// Set once by LLVMFuzzerInitialize and wiped whole by Fill and at the end of each input, so
// nothing else may live in it.
fs::path folder;

// A file that can't be opened reads as an empty string.
std::string Bytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Fill(const fs::path& file, const std::string& bytes) {
  // Clearing the whole folder also removes a copy set aside for an earlier input, which
  // CheckRecording would otherwise take for this one's.
  fs::remove_all(folder);
  fs::create_directories(folder);
  // The stream is a temporary, so the file is flushed and closed before a store opens it.
  std::ofstream(file, std::ios::binary) << bytes;
}

void CheckReading(const fs::path& file, const std::string& bytes) {
  SqliteProgressStore::Reading reading;
  std::string error;
  auto store = SqliteProgressStore::OpenForReading(file, reading, error);
  FUZZ_CHECK(store != nullptr || !error.empty());
  if (store) {
    std::vector<StoredAsking> askings;
    std::vector<StoredLookedAt> looked;
    std::vector<StoredReview> review;
    if (store->ReadAskings(std::nullopt, askings)) {
      for (const StoredAsking& row : askings) {
        FUZZ_CHECK(row.asking.item >= 4 && row.asking.item <= 24);
        FUZZ_CHECK(ParseUtcTime(FormatUtcTime(row.time)) == row.time);
      }
      std::size_t counted = 0;
      for (const WeekSummary& week : WeeklyTrend(askings)) {
        FUZZ_CHECK(week.right <= week.askings);
        counted += week.askings;
      }
      // Every asking must fall in exactly one week: weeks of 3 and 2 askings need 5 rows read.
      FUZZ_CHECK(counted == askings.size());
      for (const MissedAsking& missed : MostMissed(askings, 10)) FUZZ_CHECK(missed.times >= 1 && !missed.asking.right);
    } else {
      FUZZ_CHECK(!store->LastError().empty());
    }
    if (store->ReadLookedAt(std::nullopt, looked)) {
      for (const StoredLookedAt& row : looked) FUZZ_CHECK(row.lookedAt.item >= 1 && row.lookedAt.item <= 3);
      std::size_t counted = 0;
      // No askings are passed in, so the sum counts the looked-at rows alone.
      for (const ItemSummary& item : SummariseItems({}, looked)) counted += item.askings;
      FUZZ_CHECK(counted == looked.size());
    }
    if (store->ReadReview(review)) {
      for (const StoredReview& row : review) FUZZ_CHECK(row.state.box >= 1 && row.state.box <= LastReviewBox);
    }
  }
  // The store is closed before the bytes are compared, so a change made on closing is caught too.
  store.reset();
  FUZZ_CHECK(Bytes(file) == bytes);
}

void CheckRecording(const fs::path& file, const std::string& bytes) {
  // A fixed clock makes the set-aside name predictable: 09:00:00 on 24 December 2026 becomes
  // 20261224T090000Z below.
  const ProgressTime now = *ParseUtcTime("2026-12-24T09:00:00Z");
  bool recording = false;
  {
    auto store = SqliteProgressStore::OpenForRecording(file, [now] { return now; });
    recording = store->CanRecord();
    Asking asking;
    asking.item = 4;
    asking.verb = "walk";
    asking.asked = "P4";
    asking.review = ReviewMove::Miss;
    const StoreWrite written = store->WriteAsking("", now, asking);
    // A store that could record must either write the row or stop saying that it can record.
    FUZZ_CHECK(!recording || written == StoreWrite::Written || !store->CanRecord());
  }
  const fs::path aside = folder / "progress.damaged-20261224T090000Z.sqlite";
  if (fs::exists(aside)) {
    FUZZ_CHECK(Bytes(aside) == bytes);
  } else if (!recording) {
    // With no copy set aside and no recording, the file must be untouched. A store that records
    // may change it, so that case has no byte check.
    FUZZ_CHECK(Bytes(file) == bytes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder = fs::temp_directory_path() / ("zentrivo-progress-fuzz-" + std::to_string(getpid()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const fs::path file = folder / "progress.sqlite";
  Fill(file, bytes);
  CheckReading(file, bytes);
  // Filled again so that recording starts from a folder holding this input alone, whatever reading
  // left beside the file.
  Fill(file, bytes);
  CheckRecording(file, bytes);
  fs::remove_all(folder);
  return 0;
}
