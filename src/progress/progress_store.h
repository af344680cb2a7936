#pragma once

// A store of students' progress, whatever keeps it: one student's own SQLite
// file, or later a classroom's database. Every write is one transaction; a
// failed one leaves the store as it was.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "progress/progress_records.h"
#include "progress/review_schedule.h"

namespace zentrivo {

enum class StoreWrite {
  Written,
  Locked,    // another writer held the store past the wait
  Full,      // no room on the disk
  ReadOnly,  // the store cannot be written
  Failed,    // anything else; LastError says what
};

// Rows as read back. A student's own file keeps the empty name.
struct StoredAsking {
  std::string student;
  ProgressTime time;
  Asking asking;  // without its review move, which is not kept
};

struct StoredLookedAt {
  std::string student;
  ProgressTime time;
  LookedAt lookedAt;
};

struct StoredReview {
  std::string student;
  QuizKind kind = QuizKind::PForms;
  std::string verb;
  ReviewState state;
};

class ProgressStore {
 public:
  virtual ~ProgressStore() = default;

  // The asking's row and its verb's move in the review, in one transaction.
  virtual StoreWrite WriteAsking(std::string_view student, ProgressTime time, const Asking& asking) = 0;
  virtual StoreWrite WriteLookedAt(std::string_view student, ProgressTime time, const LookedAt& lookedAt) = 0;

  // From the given time on, or all; in the order they were written. False
  // when the store cannot be read; LastError says why.
  [[nodiscard]] virtual bool ReadAskings(std::optional<ProgressTime> since, std::vector<StoredAsking>& rows) = 0;
  [[nodiscard]] virtual bool ReadLookedAt(std::optional<ProgressTime> since, std::vector<StoredLookedAt>& rows) = 0;
  // Every verb in the review, of every student and kind.
  [[nodiscard]] virtual bool ReadReview(std::vector<StoredReview>& rows) = 0;

  // What the last failure was, in words, for a message.
  virtual std::string LastError() const = 0;
};

}  // namespace zentrivo
