#pragma once

// A student's progress in one SQLite file, in WAL mode, one transaction an
// asking. Opened for recording, the store never stands in the student's way:
// whatever is wrong with the file, the tutor goes on, and Notice() says in
// one line what happened. Opened for reading, the file is never changed.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "progress/progress_store.h"
#include "progress/sqlite/sqlite_handles.h"

namespace zentrivo {

class SqliteProgressStore final : public ProgressStore {
 public:
  // How long a write waits for another writer before that record is dropped.
  static constexpr int LockWaitMilliseconds = 200;

  // Opens the file, making it and its folder when missing, migrating an
  // older schema, and keeps it open for recording. A damaged file is set
  // aside under a new name, its bytes unchanged, and a fresh one started. A
  // file that is locked or on a full disk is tried again at the next write.
  // Nothing is recorded, and the file is left untouched, when a folder or
  // anything but a regular file is in its place, when it is read-only, of a
  // newer schema, not a progress file, or its tables refuse a trial asking.
  static std::unique_ptr<SqliteProgressStore> OpenForRecording(std::string path, ProgressClock clock);

  enum class Reading { Opened, Missing, Unreadable };
  // Opens the file read-only; an older schema is read from a migrated copy
  // in memory. Null unless Opened; error says why it is unreadable.
  static std::unique_ptr<SqliteProgressStore> OpenForReading(const std::string& path, Reading& outcome,
                                                             std::string& error);

  ~SqliteProgressStore() override;

  const std::string& Path() const { return path_; }
  // False once nothing more can be recorded this run; Notice() says why.
  bool CanRecord() const { return state_ != State::Refused; }
  // What happened to the file, one line; empty when nothing did.
  const std::string& Notice() const { return notice_; }

  StoreWrite WriteAsking(std::string_view student, ProgressTime time, const Asking& asking) override;
  StoreWrite WriteLookedAt(std::string_view student, ProgressTime time, const LookedAt& lookedAt) override;
  [[nodiscard]] bool ReadAskings(std::optional<ProgressTime> since, std::vector<StoredAsking>& rows) override;
  [[nodiscard]] bool ReadLookedAt(std::optional<ProgressTime> since, std::vector<StoredLookedAt>& rows) override;
  [[nodiscard]] bool ReadReview(std::vector<StoredReview>& rows) override;
  std::string LastError() const override { return lastError_; }

 private:
  enum class State { Closed, Ready, Refused, ReadOnly };
  // How an attempt to open, or a failed step, leaves the file.
  enum class Outcome { Ready, Locked, Full, Failed, Damaged, Refused };

  SqliteProgressStore(std::string path, ProgressClock clock);

  Outcome TryOpen();
  Outcome CheckAndMigrate();
  int PrepareStatements();
  Outcome Classify(int rc);
  Outcome Refuse(const std::string& why);
  bool SetAside();
  // Sets a damaged file aside, once a run, so that the next open starts a
  // new one; false when nothing more can be recorded.
  bool SetAsideDamaged();
  void CloseDatabase();
  // Opens when closed; false, with the write's result, when not ready.
  bool Ready(StoreWrite& result);
  // Runs body inside one write transaction, mending a damaged file once.
  template <typename Body>
  StoreWrite Write(const Body& body);
  Outcome OpenForReadingAt(const std::string& path, std::string& error);
  // Steps through the rows the query gives, from since on when its ?1 asks;
  // take turns each into a record, or fails the read.
  template <typename Take>
  bool ReadRows(const char* sql, std::optional<ProgressTime> since, const Take& take);
  // The rows of one asking or look, inside a transaction.
  int InsertAsking(std::string_view student, ProgressTime time, const Asking& asking);
  int InsertLookedAt(std::string_view student, ProgressTime time, const LookedAt& lookedAt);
  // The asking's move in the review, inside the asking's transaction.
  int MoveInReview(std::string_view student, ProgressTime time, const Asking& asking);
  // An asking and a look as the tutor writes them, for a trial taken back.
  int TryWrites();

  std::string path_;
  ProgressClock clock_;
  std::chrono::steady_clock::time_point waitingSince_;
  State state_ = State::Closed;
  bool setAside_ = false;
  std::string notice_;
  std::string lastError_;
  SqliteDatabase db_;
  // Declared after the database: they are finalised before it closes.
  SqliteStatement begin_;
  SqliteStatement commit_;
  SqliteStatement rollback_;
  SqliteStatement insertAsking_;
  SqliteStatement insertLookedAt_;
  SqliteStatement selectReview_;
  SqliteStatement putReview_;
  SqliteStatement dropReview_;
};

}  // namespace zentrivo
