/*
 * Records a student's quiz askings, look-ups and review boxes in an SQLite file, and reads them
 * back. A write goes through Write, which has Ready open and check the file when needed, then runs
 * the inserts between a begin and a commit. SQLite codes turn into an Outcome in Classify, and
 * state_ carries the result over to the next write: Closed is tried again, Refused is final for
 * the run. Damage found at opening or while writing leads to SetAsideDamaged and a new file. A
 * store opened for reading stays in ReadOnly, and its rows go through ReadRows, which stops at the
 * first one that breaks the schema.
 */
#include "progress/sqlite/sqlite_progress_store.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "progress/sqlite/progress_schema.h"
#include "progress/utc_time.h"

namespace zentrivo {

namespace {

// Copied into a string at once, as the next strerror call may overwrite the text.
std::string SystemError(int error) { return std::strerror(error); }

// Makes every missing folder above the file, each private to its owner as
// the XDG rules ask of a data folder. False with errno set.
bool MakeFolderFor(const std::string& path) {
  // The search starts at 1 so that the root slash is not taken for a folder: "/a/b/p.sqlite" makes
  // "/a", then "/a/b". The last part, the file's own name, has no slash after it and is not made.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) == 0) continue;
    // EEXIST is also what mkdir gives for a plain file of that name, so stat has to tell the two
    // apart. It follows links, so a link to a folder passes.
    if (errno != EEXIST) return false;
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) return false;
    if (!S_ISDIR(status.st_mode)) {
      // mkdir left EEXIST here, which would mislead in the caller's message.
      errno = ENOTDIR;
      return false;
    }
  }
  return true;
}

// Moves from to to, never over a file already there.
int RenameNoReplace(const std::string& from, const std::string& to) {
  // The check for an existing name and the move are one step in the kernel, so a second tutor
  // setting its file aside at the same moment cannot be overwritten. EINVAL means the file system
  // lacks the flag, ENOSYS that the kernel lacks the call; any other error is final.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: a link never replaces either.
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  // Until this unlink the file has both names, so its bytes are reachable throughout.
  return unlink(from.c_str()) == 0 ? 0 : errno;
}

// "progress.damaged-20261224T091502Z.sqlite", beside "progress.sqlite".
std::string AsideName(const std::string& path, ProgressTime time, int attempt) {
  std::string stamp = FormatUtcTime(time);
  // Dashes and colons go out of the stamp: 2026-12-24T09:15:02Z becomes 20261224T091502Z.
  std::erase(stamp, '-');
  std::erase(stamp, ':');
  std::string mark = ".damaged-" + stamp;
  // The first try has no number; the second gives "progress.damaged-20261224T091502Z-2.sqlite".
  if (attempt > 1) mark += "-" + std::to_string(attempt);
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  // The dot must belong to the file name and not begin it. In "/a.b/progress" the last dot is
  // before the last slash, and in "/a/.progress" it comes right after it; both get the mark at the
  // end.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) {
    return path.substr(0, dot) + mark + path.substr(dot);
  }
  return path + mark;
}

// The file as an SQLite URI, for a read that must not touch anything.
std::string ImmutableUri(const std::string& path) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  // Bytes are taken unsigned: a negative char would give a wrong index into Hex. A '?' or '#' left
  // as it is would end the path part of the URI, so '?', byte 0x3F, is written as "%3F" from its
  // high and low four bits.
  for (const unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += Hex[c >> 4];
      uri += Hex[c & 15];
    }
  }
  return uri + "?immutable=1";
}

// The numbers ?1 to ?14 are the ones InsertAsking binds; a column added here needs its bind there
// and its place in ReadAskings.
constexpr const char* InsertAskingSql =
    "INSERT INTO asking (student, time, item, title, verb, pronoun, asked, expected, answer, judged_right,"
    " looked_up, pattern_shown, pattern, rule) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)";
// The three review statements that look up, put and drop a row share ?1 to ?3 for student, kind
// and verb, which lets MoveInReview bind them in one loop.
constexpr const char* SelectReviewSql = "SELECT box, last_asked FROM review WHERE student = ?1 AND kind = ?2 AND verb = ?3";
// The conflict clause needs a unique key on exactly these three columns, or SQLite refuses to
// prepare the statement. "excluded" is the row that was to be inserted.
constexpr const char* PutReviewSql =
    "INSERT INTO review (student, kind, verb, box, last_asked) VALUES (?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT (student, kind, verb) DO UPDATE SET box = excluded.box, last_asked = excluded.last_asked";
constexpr const char* DropReviewSql = "DELETE FROM review WHERE student = ?1 AND kind = ?2 AND verb = ?3";
constexpr const char* InsertLookedAtSql =
    "INSERT INTO looked_at (student, time, item, verb, separable_part) VALUES (?1, ?2, ?3, ?4, ?5)";

// The file's application id, schema version and number of schema entries,
// read in one snapshot: another tutor may be making the file meanwhile.
int ReadHeader(SqliteDatabase& db, std::int64_t& applicationId, std::int64_t& version, std::int64_t& tables) {
  SqliteStatement header;
  int rc = header.Prepare(db.get(),
                          "SELECT (SELECT application_id FROM pragma_application_id),"
                          " (SELECT user_version FROM pragma_user_version), (SELECT count(*) FROM sqlite_schema)");
  if (rc == SQLITE_OK) rc = header.Step();
  // A select of three scalars gives one row, so an end without a row is treated as corruption.
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
  applicationId = header.Integer(0);
  version = header.Integer(1);
  tables = header.Integer(2);
  return SQLITE_OK;
}

// Reads the file's header and schema a second time, as a schema change makes
// SQLite do after its commit. A text encoding whose two low bits are clear
// passes the first reading as UTF-8 and fails the second, so a migration
// would be committed into a file that then refuses every asking.
int ReadSchemaAgain(SqliteDatabase& db, const std::string& path) {
  int rc = SQLITE_OK;
  {
    // The path is bound and not pasted into the SQL, so a quote in it does no harm. ATTACH opens
    // the same file afresh and must parse its header and schema anew.
    SqliteStatement attach;
    rc = attach.Prepare(db.get(), "ATTACH ?1 AS second_reading");
    if (rc != SQLITE_OK) return rc;
    attach.Bind(1, path);
    rc = attach.Step();
    if (rc != SQLITE_DONE) return rc;
  }
  {
    // The inner block finalises this statement before the DETACH, which SQLite refuses while a
    // statement is still reading the attached database.
    SqliteStatement count;
    rc = count.Prepare(db.get(), "SELECT count(*) FROM second_reading.sqlite_schema");
    if (rc == SQLITE_OK) rc = count.Step();
  }
  const int detached = db.Execute("DETACH second_reading");
  // The count itself is not used: getting a row is the proof that the schema can be read.
  // Otherwise the count's error matters more than how the DETACH went.
  if (rc != SQLITE_ROW) return rc;
  return detached;
}

// Waits for another writer in steps of a millisecond, up to the limit: a
// tutor answering fast then never starves behind another, as it can with
// SQLite's own waits, which grow to 100 ms between tries.
int WaitForLock(void* start, int count) {
  // SQLite calls this with count 0 at the start of each wait, which is when the start time is set.
  // With a limit of 200 ms, the first call at or past 200 ms returns 0, and SQLite gives up with
  // SQLITE_BUSY. The steady clock keeps the limit true when the system time is changed.
  auto& waitingSince = *static_cast<std::chrono::steady_clock::time_point*>(start);
  const auto now = std::chrono::steady_clock::now();
  if (count == 0) waitingSince = now;
  if (now - waitingSince >= std::chrono::milliseconds(SqliteProgressStore::LockWaitMilliseconds)) return 0;
  usleep(1000);
  return 1;
}

// Runs a statement whose rows do not matter and resets it, also after a failure, so that it can be
// bound and run again. Both DONE and ROW become SQLITE_OK, which lets callers chain steps on one
// code.
int StepToDone(SqliteStatement& statement) {
  const int rc = statement.Step();
  statement.Reset();
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

}  // namespace

SqliteProgressStore::SqliteProgressStore(std::string path, ProgressClock clock)
    : path_(std::move(path)), clock_(std::move(clock)) {}

SqliteProgressStore::~SqliteProgressStore() { CloseDatabase(); }

// Gives back a store whatever Ready found. After a refusal CanRecord() is false and Notice() has
// the reason; after a lock or a full disk the state is still Closed, and the next write opens it
// again.
std::unique_ptr<SqliteProgressStore> SqliteProgressStore::OpenForRecording(std::string path, ProgressClock clock) {
  std::unique_ptr<SqliteProgressStore> store(new SqliteProgressStore(std::move(path), std::move(clock)));
  StoreWrite ignored;
  (void)store->Ready(ignored);
  return store;
}

// The statements go first, since SQLite cannot fully close a connection that still has some.
// state_ is left alone: callers decide whether the store may be opened again. It also runs when no
// database was opened, as after TryOpen refuses a folder.
void SqliteProgressStore::CloseDatabase() {
  begin_ = {};
  commit_ = {};
  rollback_ = {};
  insertAsking_ = {};
  insertLookedAt_ = {};
  selectReview_ = {};
  putReview_ = {};
  dropReview_ = {};
  db_.Close();
}

// Adds to the notice and sets the last error, but neither closes the database nor changes state_;
// Ready and Write do that when they see the Refused it returns.
SqliteProgressStore::Outcome SqliteProgressStore::Refuse(const std::string& why) {
  // After a file was set aside, both are told.
  notice_ += (notice_.empty() ? "" : "; ") + std::string("progress not recorded: ") + why;
  lastError_ = why;
  return Outcome::Refused;
}

// Turns an SQLite code into what the store does next. Locked, Full and Failed cost this one record
// and leave later writes possible, Damaged has the file set aside, and Refused ends recording for
// the run. It must be called before anything else runs on the connection, a rollback included,
// because the message and system error are those of the latest call.
SqliteProgressStore::Outcome SqliteProgressStore::Classify(int rc) {
  lastError_ = db_.Message();
  // Extended codes keep the basic one in their low byte: SQLITE_IOERR_WRITE is 778, and 778 & 0xFF
  // is 10, SQLITE_IOERR.
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Outcome::Locked;
    case SQLITE_FULL:
      return Outcome::Full;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return Outcome::Damaged;
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return Refuse(path_ + " is read-only");
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
      // A full disk can also show up as a plain input/output or open error; the system's errno
      // tells it from the rest.
      if (db_ && sqlite3_system_errno(db_.get()) == ENOSPC) return Outcome::Full;
      if (db_ && sqlite3_system_errno(db_.get()) != 0) lastError_ += ": " + SystemError(sqlite3_system_errno(db_.get()));
      return Outcome::Failed;
    default:
      return Refuse("cannot use " + path_ + ": " + lastError_);
  }
}

// Checks what is at the path, opens or creates it and hands over to CheckAndMigrate. It may return
// with the database still open after a failure; Ready closes it.
SqliteProgressStore::Outcome SqliteProgressStore::TryOpen() {
  struct stat status {};
  // A missing file is fine, and its folders are made. ENOTDIR goes the same way: MakeFolderFor
  // then meets the plain file that stands where a folder is needed, and the refusal names that
  // error.
  if (stat(path_.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return Refuse(path_ + " is a folder");
    if (!S_ISREG(status.st_mode)) return Refuse(path_ + " is not a regular file");
  } else if (errno != ENOENT && errno != ENOTDIR) {
    return Refuse("cannot open " + path_ + ": " + SystemError(errno));
  } else if (!MakeFolderFor(path_)) {
    // Saved before the strings are built, as their allocations may change errno.
    const int error = errno;
    if (error == ENOSPC) return Outcome::Full;
    return Refuse("cannot make the folder of " + path_ + ": " + SystemError(error));
  }

  const int rc = db_.Open(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (rc != SQLITE_OK) {
    // Both are read before the close, because they belong to the connection. SQLite usually gives
    // a handle even when opening fails; without one there is no system error to ask for.
    const int error = db_ ? sqlite3_system_errno(db_.get()) : 0;
    const std::string message = db_.Message();
    CloseDatabase();
    if (error == ENOSPC) return Outcome::Full;
    return Refuse("cannot open " + path_ + ": " + (error != 0 ? SystemError(error) : message));
  }
  // Until the file is known to be ours and sound, closing writes nothing to it.
  sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_handler(db_.get(), WaitForLock, &waitingSince_);
  // SQLite falls back to read-only when a file asked for with READWRITE is write-protected, so a
  // successful open does not yet mean that it can be written.
  if (sqlite3_db_readonly(db_.get(), "main") == 1) return Refuse(path_ + " is read-only");
  return CheckAndMigrate();
}

// Goes from reading to writing in steps: header, full check, second reading, trial writes in a
// transaction, and last the switch to WAL. Each step may assume that the earlier ones passed, so
// their order must stay.
SqliteProgressStore::Outcome SqliteProgressStore::CheckAndMigrate() {
  std::int64_t applicationId = 0;
  std::int64_t version = 0;
  std::int64_t tables = 0;
  int rc = ReadHeader(db_, applicationId, version, tables);
  if (rc != SQLITE_OK) return Classify(rc);
  // All three must be zero. Another program's database often has application id 0 too, but its
  // tables make it not fresh, and the next line refuses it. A fresh file is then migrated from
  // version 0 like an older one.
  const bool fresh = applicationId == 0 && tables == 0 && version == 0;
  if (!fresh && applicationId != ProgressApplicationId) return Refuse(path_ + " is not a zentrivo progress file");
  auto newer = [this](std::int64_t found) {
    return Refuse(path_ + " was written by a newer zentrivo (schema version " + std::to_string(found) +
                  "; this one knows " + std::to_string(ProgressSchemaVersion) + ")");
  };
  if (version > ProgressSchemaVersion) return newer(version);
  // No zentrivo ever wrote a version below zero: the header is damaged.
  if (version < 0) return Outcome::Damaged;
  // The whole file is checked, read-only, before anything writes to it:
  // migrating or turning on WAL changes its header, so a damage that only a
  // write would meet later (an index entry out of shape, which the quick
  // check passes) would have the file set aside with other bytes than the
  // student's.
  {
    // The check stops at its first finding, and a sound file gives the single row "ok". Leaving
    // the block finalises the statement, which ends its read before the write transaction begins.
    SqliteStatement check;
    rc = check.Prepare(db_.get(), "PRAGMA integrity_check(1)");
    if (rc == SQLITE_OK) rc = check.Step();
    if (rc == SQLITE_ROW && check.Text(0) != "ok") return Outcome::Damaged;
    if (rc != SQLITE_ROW) return Classify(rc);
  }
  rc = ReadSchemaAgain(db_, path_);
  if ((rc & 0xFF) == SQLITE_ERROR) return Outcome::Damaged;  // its header does not bear a second reading
  if (rc != SQLITE_OK) return Classify(rc);

  // Inside one write transaction: an older file is migrated, the statements
  // are prepared, and an asking and a look are tried and taken back, so that
  // tables that do not fit, or a damage only a write meets, refuse the file
  // or set it aside before its first byte changes. Only a migration is kept.
  rc = db_.Execute("BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return Classify(rc);
  // Classify comes first, as the ROLLBACK would replace the error message. SQLite may have rolled
  // back by itself after a full disk or an I/O error; autocommit is then on again, and another
  // ROLLBACK would only fail.
  auto undo = [this](int failed) {
    const Outcome outcome = Classify(failed);
    if (sqlite3_get_autocommit(db_.get()) == 0) db_.Execute("ROLLBACK");
    return outcome;
  };
  // Another tutor may have made or migrated it meanwhile.
  version = db_.Number("PRAGMA user_version", rc);
  if (rc != SQLITE_OK) return undo(rc);
  if (version > ProgressSchemaVersion) {
    db_.Execute("ROLLBACK");
    return newer(version);
  }
  if (version < 0) return undo(SQLITE_CORRUPT);
  const bool migrating = version < ProgressSchemaVersion;
  if (migrating) rc = MigrateProgressSchema(db_.get(), static_cast<int>(version));
  // After the migration, since preparing checks the table and column names against the schema as
  // it is now.
  if (rc == SQLITE_OK) rc = PrepareStatements();
  // The savepoint separates the trial rows from the migration: rolling back to it drops the rows
  // and keeps the new tables for the COMMIT.
  if (rc == SQLITE_OK) rc = db_.Execute("SAVEPOINT trial");
  if (rc == SQLITE_OK) rc = TryWrites();
  if (rc != SQLITE_OK) return undo(rc);
  // ROLLBACK TO undoes the changes but leaves the savepoint open, so it is released as well.
  rc = db_.Execute("ROLLBACK TO trial; RELEASE trial");
  // A commit with nothing kept would still stamp the header.
  if (rc == SQLITE_OK) rc = db_.Execute(migrating ? "COMMIT" : "ROLLBACK");
  if (rc != SQLITE_OK) return undo(rc);
  // SQLite cannot change into WAL inside a transaction, so this waits for its end. WAL is
  // remembered in the file, but synchronous holds for this connection alone and is set at each
  // opening. With NORMAL a power cut may lose the last records but does not corrupt the file.
  rc = db_.Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
  if (rc != SQLITE_OK) return Classify(rc);
  // The file has passed, so closing may again move the WAL's contents into it.
  sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return Outcome::Ready;
}

// Stops at the first statement that the schema does not fit; the caller then rolls back and
// classifies the code.
int SqliteProgressStore::PrepareStatements() {
  for (auto [statement, sql] : {std::pair{&begin_, "BEGIN IMMEDIATE"}, std::pair{&commit_, "COMMIT"},
                                std::pair{&rollback_, "ROLLBACK"}, std::pair{&insertAsking_, InsertAskingSql},
                                std::pair{&insertLookedAt_, InsertLookedAtSql}, std::pair{&selectReview_, SelectReviewSql},
                                std::pair{&putReview_, PutReviewSql}, std::pair{&dropReview_, DropReviewSql}}) {
    const int rc = statement->Prepare(db_.get(), sql, true);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

bool SqliteProgressStore::SetAside() {
  const std::string original = path_;
  // Read once, so that the names tried differ in their number alone.
  const ProgressTime now = clock_();
  for (int attempt = 1;; ++attempt) {
    const std::string aside = AsideName(original, now, attempt);
    const int error = RenameNoReplace(original, aside);
    // The name is taken, for instance by a file set aside within the same second; the next number
    // is tried.
    if (error == EEXIST) continue;
    if (error == ENOENT) return true;  // another tutor has set it aside already
    if (error != 0) {
      Refuse(original + " is damaged, and cannot be set aside: " + SystemError(error));
      return false;
    }
    // Its journal and WAL belong to it, and would be taken for the new file's.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) (void)RenameNoReplace(original + suffix, aside + suffix);
    // Replaces an earlier notice, while a later refusal is added behind it.
    notice_ = original + " was damaged; it is kept as " + aside + ", and a new one was started";
    return true;
  }
}

bool SqliteProgressStore::SetAsideDamaged() {
  // What this run committed stays in the WAL, which goes with the file: a
  // checkpoint at close would write it into the damaged file first.
  if (db_) sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  CloseDatabase();
  // Refused from the start, so that both early returns leave it so; success alone puts it back to
  // Closed, from which Ready may open a new file.
  state_ = State::Refused;
  // One file a run. Without this limit, a disk that damages each new file would keep the loop in
  // Ready going and leave a row of files behind.
  if (setAside_) {
    Refuse(path_ + " is damaged again after it was set aside");
    return false;
  }
  setAside_ = true;
  if (!SetAside()) return false;
  state_ = State::Closed;
  return true;
}

// The gate before each write. An open store passes at once, a refused or read-only one fails
// without touching the disk, and a closed one is opened here. result is set when it returns false.
bool SqliteProgressStore::Ready(StoreWrite& result) {
  if (state_ == State::Ready) return true;
  if (state_ == State::Refused || state_ == State::ReadOnly) {
    result = state_ == State::ReadOnly ? StoreWrite::ReadOnly : StoreWrite::Failed;
    return false;
  }
  Outcome outcome = TryOpen();
  while (outcome == Outcome::Damaged) outcome = SetAsideDamaged() ? TryOpen() : Outcome::Refused;
  switch (outcome) {
    case Outcome::Ready:
      state_ = State::Ready;
      return true;
    case Outcome::Refused:
      state_ = State::Refused;
      result = StoreWrite::Failed;
      break;
    // state_ stays Closed here and in the cases below, so the next write starts again from
    // TryOpen.
    case Outcome::Locked:
      result = StoreWrite::Locked;
      break;
    case Outcome::Full:
      result = StoreWrite::Full;
      break;
    case Outcome::Damaged:
    case Outcome::Failed:
      result = StoreWrite::Failed;
      break;
  }
  // Whatever stage the opening reached, no half-checked connection or statement is kept.
  CloseDatabase();
  return false;
}

// body returns an SQLite code and runs between begin and commit, so its rows are kept together or
// not at all. The second attempt is for one case, a file found damaged and set aside during the
// first: Ready then opens a new file, and body runs again from its start. body must therefore bind
// all its values anew each time.
template <typename Body>
StoreWrite SqliteProgressStore::Write(const Body& body) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    StoreWrite result = StoreWrite::Failed;
    if (!Ready(result)) return result;
    int rc = StepToDone(begin_);
    if (rc == SQLITE_OK) rc = body();
    if (rc == SQLITE_OK) rc = StepToDone(commit_);
    if (rc == SQLITE_OK) return StoreWrite::Written;
    // Classified before the rollback, which would overwrite the error. If the begin itself failed,
    // no transaction is open and the rollback is skipped; after a commit that met a lock, one
    // still is.
    const Outcome outcome = Classify(rc);
    if (sqlite3_get_autocommit(db_.get()) == 0) (void)StepToDone(rollback_);
    switch (outcome) {
      // The record is dropped, but the database stays open and Ready for the next one.
      case Outcome::Locked:
        return StoreWrite::Locked;
      case Outcome::Full:
        return StoreWrite::Full;
      case Outcome::Damaged:
        // Found only now: set it aside, and write this record into the new one.
        if (!SetAsideDamaged()) return StoreWrite::Failed;
        continue;
      // Closed for good: with state_ at Refused, Ready turns away the writes that follow.
      case Outcome::Refused:
        CloseDatabase();
        state_ = State::Refused;
        return StoreWrite::Failed;
      case Outcome::Ready:
      case Outcome::Failed:
        return StoreWrite::Failed;
    }
  }
  return StoreWrite::Failed;
}

StoreWrite SqliteProgressStore::WriteAsking(std::string_view student, ProgressTime time, const Asking& asking) {
  return Write([&] { return InsertAsking(student, time, asking); });
}

// Adds the asking and then its move in the review. Both run in the caller's transaction, so a
// failure in the move takes the asking back too.
int SqliteProgressStore::InsertAsking(std::string_view student, ProgressTime time, const Asking& asking) {
  SqliteStatement& insert = insertAsking_;
  insert.Bind(1, student);
  insert.Bind(2, FormatUtcTime(time));
  insert.Bind(3, std::int64_t{asking.item});
  insert.Bind(4, asking.title);
  insert.Bind(5, asking.verb);
  insert.Bind(6, asking.pronoun);
  insert.Bind(7, asking.asked);
  insert.Bind(8, asking.expected);
  insert.Bind(9, asking.answer);
  // The flags are stored as 0 or 1, the two values ReadAskings accepts.
  insert.Bind(10, std::int64_t{asking.right});
  insert.Bind(11, std::int64_t{asking.lookedUp});
  insert.Bind(12, std::int64_t{asking.patternShown});
  insert.Bind(13, asking.pattern);
  insert.Bind(14, asking.rule);
  const int rc = StepToDone(insert);
  return rc == SQLITE_OK ? MoveInReview(student, time, asking) : rc;
}

// Reads the verb's present box, lets ReviewAfter work out the next one, and then puts or drops the
// row. A Stay returns before any statement is touched.
int SqliteProgressStore::MoveInReview(std::string_view student, ProgressTime time, const Asking& asking) {
  if (asking.review == ReviewMove::Stay) return SQLITE_OK;
  const std::string_view kind = QuizKindKey(QuizKindOfItem(asking.item));
  for (SqliteStatement* statement : {&selectReview_, &putReview_, &dropReview_}) {
    statement->Bind(1, student);
    statement->Bind(2, kind);
    statement->Bind(3, asking.verb);
  }
  std::optional<ReviewState> before;
  int rc = selectReview_.Step();
  if (rc == SQLITE_ROW) {
    // A stored time that cannot be parsed makes the row count as absent, so a put then writes over
    // it.
    const auto lastAsked = ParseUtcTime(selectReview_.Text(1));
    if (lastAsked) before = ReviewState{static_cast<int>(selectReview_.Integer(0)), *lastAsked};
    // A row and no row are both a successful lookup; what is left after the reset is a real error.
    rc = SQLITE_DONE;
  }
  // Reset on failure as well: SQLite rejects binding to a statement that is still in the middle of
  // a step.
  selectReview_.Reset();
  if (rc != SQLITE_DONE) return rc;
  const std::optional<ReviewState> after = ReviewAfter(before, asking.review, time);
  // No state after the move means the verb leaves the review; without a known row before, there is
  // nothing to delete.
  if (!after) return before ? StepToDone(dropReview_) : SQLITE_OK;
  putReview_.Bind(4, std::int64_t{after->box});
  putReview_.Bind(5, FormatUtcTime(after->lastAsked));
  return StepToDone(putReview_);
}

StoreWrite SqliteProgressStore::WriteLookedAt(std::string_view student, ProgressTime time, const LookedAt& lookedAt) {
  return Write([&] { return InsertLookedAt(student, time, lookedAt); });
}

int SqliteProgressStore::InsertLookedAt(std::string_view student, ProgressTime time, const LookedAt& lookedAt) {
  SqliteStatement& insert = insertLookedAt_;
  insert.Bind(1, student);
  insert.Bind(2, FormatUtcTime(time));
  insert.Bind(3, std::int64_t{lookedAt.item});
  insert.Bind(4, lookedAt.verb);
  insert.Bind(5, lookedAt.separablePart);
  return StepToDone(insert);
}

// Uses the same inserts as real records, so constraints and index damage show up here. Items 4 and
// 1 are the lowest that ReadAskings and ReadLookedAt accept, and Miss, unlike Stay, takes the
// asking through the review table too.
int SqliteProgressStore::TryWrites() {
  const ProgressTime now = clock_();
  Asking asking;
  asking.item = 4;
  asking.verb = "walk";
  asking.asked = "P4";
  asking.review = ReviewMove::Miss;
  const int rc = InsertAsking("", now, asking);
  return rc == SQLITE_OK ? InsertLookedAt("", now, {1, "walk", ""}) : rc;
}

// --- reading ------------------------------------------------------------------

std::unique_ptr<SqliteProgressStore> SqliteProgressStore::OpenForReading(const std::string& path, Reading& outcome,
                                                                         std::string& error) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    // ENOENT alone counts as Missing, so a caller can tell a student without a record from a file
    // that cannot be reached.
    outcome = errno == ENOENT ? Reading::Missing : Reading::Unreadable;
    error = "cannot read " + path + ": " + SystemError(errno);
    return nullptr;
  }
  // Set ahead for the failures below, each of which returns null; it becomes Opened at the very
  // end.
  outcome = Reading::Unreadable;
  if (S_ISDIR(status.st_mode)) {
    error = path + " is a folder";
    return nullptr;
  }
  if (!S_ISREG(status.st_mode)) {
    error = path + " is not a regular file";
    return nullptr;
  }
  std::unique_ptr<SqliteProgressStore> store(new SqliteProgressStore(path, SystemProgressTime));
  // Ready looks at this state first, so a write on this store returns ReadOnly and does not open
  // the file for writing.
  store->state_ = State::ReadOnly;
  if (store->OpenForReadingAt(path, error) != Outcome::Ready) return nullptr;
  outcome = Reading::Opened;
  return store;
}

// Leaves db_ on the file itself when its schema is current, or on a migrated copy in memory when
// it is older or empty. Each failure closes the database and puts its reason in error.
SqliteProgressStore::Outcome SqliteProgressStore::OpenForReadingAt(const std::string& path, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = why;
    CloseDatabase();
    return Outcome::Failed;
  };
  // The message is built before fail closes the connection it is taken from.
  auto failed = [&](int rc) {
    switch (rc & 0xFF) {
      case SQLITE_CORRUPT:
      case SQLITE_NOTADB:
        return fail(path + " is damaged");
      case SQLITE_BUSY:
        return fail(path + " is locked by another program");
      default:
        return fail("cannot read " + path + ": " + db_.Message());
    }
  };
  // The header first: a file in WAL mode needs its -shm beside it, which a
  // folder the reader may not write to cannot get; then it is read as it
  // stands on the disk.
  int rc = SQLITE_OK;
  std::int64_t applicationId = 0;
  std::int64_t version = 0;
  std::int64_t tables = 0;
  // The second round runs only after SQLITE_CANTOPEN, which may come from the open or from the
  // first read of the header. An immutable file is read without locks and without its WAL, so
  // records still waiting there are not seen.
  for (const bool immutable : {false, true}) {
    rc = immutable ? db_.Open(ImmutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)
                   : db_.Open(path, SQLITE_OPEN_READONLY);
    if (rc == SQLITE_OK) {
      sqlite3_busy_handler(db_.get(), WaitForLock, &waitingSince_);
      rc = ReadHeader(db_, applicationId, version, tables);
    }
    if ((rc & 0xFF) != SQLITE_CANTOPEN) break;
  }
  if (rc != SQLITE_OK) return failed(rc);
  const bool empty = applicationId == 0 && tables == 0 && version == 0;
  if (!empty && applicationId != ProgressApplicationId) return fail(path + " is not a zentrivo progress file");
  if (version > ProgressSchemaVersion) {
    return fail(path + " was written by a newer zentrivo (schema version " + std::to_string(version) + ")");
  }
  if (version < 0) return fail(path + " is damaged");
  if (!empty) {
    SqliteStatement check;
    // The quick check leaves out comparing indexes with their tables, which takes longest. The
    // full check is for opening to record, where writes follow.
    rc = check.Prepare(db_.get(), "PRAGMA quick_check(1)");
    if (rc == SQLITE_OK) rc = check.Step();
    if (rc == SQLITE_ROW && check.Text(0) != "ok") return fail(path + " is damaged");
    if (rc != SQLITE_ROW) return failed(rc);
  }
  if (version == ProgressSchemaVersion) return Outcome::Ready;

  // An older or empty file: migrated in a copy, the file itself untouched.
  SqliteDatabase copy;
  rc = copy.Open(":memory:", SQLITE_OPEN_READWRITE);
  if (rc != SQLITE_OK) return fail("out of memory");
  sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", db_.get(), "main");
  if (backup == nullptr) return fail("cannot read " + path + ": " + copy.Message());
  // -1 copies all pages in one step, so success is SQLITE_DONE and not SQLITE_OK. The backup is
  // finished in either case, which frees it and lets the copy be used.
  rc = sqlite3_backup_step(backup, -1);
  sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE) return failed(rc);
  rc = copy.Execute("BEGIN");
  if (rc == SQLITE_OK) rc = MigrateProgressSchema(copy.get(), static_cast<int>(version));
  if (rc == SQLITE_OK) rc = copy.Execute("COMMIT");
  if (rc != SQLITE_OK) return fail("cannot read " + path + ": " + copy.Message());
  // The file is let go before the swap; from then on the rows are read from memory.
  CloseDatabase();
  db_.Swap(copy);
  return Outcome::Ready;
}

template <typename Take>
bool SqliteProgressStore::ReadRows(const char* sql, std::optional<ProgressTime> since, const Take& take) {
  // A recording store has no database before a successful opening or after a refusal.
  if (!db_) {
    lastError_ = path_ + " is not open";
    return false;
  }
  SqliteStatement select;
  int rc = select.Prepare(db_.get(), sql);
  if (rc == SQLITE_OK) {
    // Left unbound, ?1 is NULL, and the queries' "?1 IS NULL" lets all rows through. With a time,
    // stamps are compared as text, which follows time order because the largest unit comes first.
    if (since) select.Bind(1, FormatUtcTime(*since));
    while ((rc = select.Step()) == SQLITE_ROW) {
      // take has set lastError_ itself. Rows taken before the failure stay in the caller's vector,
      // so the return value has to be checked.
      if (!take(select)) return false;
    }
  }
  if (rc != SQLITE_DONE) {
    lastError_ = path_ + " cannot be read: " + db_.Message();
    return false;
  }
  return true;
}

bool SqliteProgressStore::ReadAskings(std::optional<ProgressTime> since, std::vector<StoredAsking>& rows) {
  rows.clear();
  constexpr const char* Sql =
      "SELECT student, time, item, title, verb, pronoun, asked, expected, answer, judged_right,"
      " looked_up, pattern_shown, pattern, rule, id FROM asking WHERE ?1 IS NULL OR time >= ?1 ORDER BY id";
  return ReadRows(Sql, since, [&](const SqliteStatement& select) {
    // SQLite can keep a value of another type than the column declares, so the types are checked
    // before the values are used.
    bool sound = select.Type(2) == SQLITE_INTEGER;
    for (int column : {0, 1, 3, 4, 5, 6, 7, 8, 12, 13}) sound = sound && select.Type(column) == SQLITE_TEXT;
    for (int column : {9, 10, 11}) {
      // Clearing the lowest bit leaves zero for 0 and 1 alone: 2 stays 2, and -1 becomes -2.
      sound = sound && select.Type(column) == SQLITE_INTEGER && (select.Integer(column) & ~1) == 0;
    }
    const auto time = ParseUtcTime(select.Text(1));
    // Askings have items 4 to 24; 1 to 3 belong to looked_at. One bad row fails the whole read,
    // named by its id from column 14.
    if (!sound || !time || select.Integer(2) < 4 || select.Integer(2) > 24) {
      lastError_ = path_ + " is damaged: asking " + std::to_string(select.Integer(14)) + " breaks the schema";
      return false;
    }
    StoredAsking row{select.Text(0), *time, {}};
    Asking& asking = row.asking;
    asking.item = static_cast<int>(select.Integer(2));
    asking.title = select.Text(3);
    asking.verb = select.Text(4);
    asking.pronoun = select.Text(5);
    asking.asked = select.Text(6);
    asking.expected = select.Text(7);
    asking.answer = select.Text(8);
    asking.right = select.Integer(9) == 1;
    asking.lookedUp = select.Integer(10) == 1;
    asking.patternShown = select.Integer(11) == 1;
    asking.pattern = select.Text(12);
    asking.rule = select.Text(13);
    rows.push_back(std::move(row));
    return true;
  });
}

bool SqliteProgressStore::ReadReview(std::vector<StoredReview>& rows) {
  rows.clear();
  return ReadRows("SELECT student, kind, verb, box, last_asked FROM review ORDER BY rowid", std::nullopt,
                  [&](const SqliteStatement& select) {
                    // Boxes run from 1 to LastReviewBox, and a kind must be one of the two keys
                    // compared below; anything else fails the read.
                    bool sound = select.Type(3) == SQLITE_INTEGER && select.Integer(3) >= 1 &&
                                 select.Integer(3) <= LastReviewBox;
                    for (int column : {0, 1, 2, 4}) sound = sound && select.Type(column) == SQLITE_TEXT;
                    const std::string kind = select.Text(1);
                    const auto lastAsked = ParseUtcTime(select.Text(4));
                    const bool pforms = kind == QuizKindKey(QuizKind::PForms);
                    if (!sound || !lastAsked || (!pforms && kind != QuizKindKey(QuizKind::Phrases))) {
                      lastError_ = path_ + " is damaged: the review of " + select.Text(2) + " breaks the schema";
                      return false;
                    }
                    rows.push_back({select.Text(0), pforms ? QuizKind::PForms : QuizKind::Phrases, select.Text(2),
                                    {static_cast<int>(select.Integer(3)), *lastAsked}});
                    return true;
                  });
}

bool SqliteProgressStore::ReadLookedAt(std::optional<ProgressTime> since, std::vector<StoredLookedAt>& rows) {
  rows.clear();
  constexpr const char* Sql =
      "SELECT student, time, item, verb, separable_part, id FROM looked_at WHERE ?1 IS NULL OR time >= ?1 ORDER BY id";
  return ReadRows(Sql, since, [&](const SqliteStatement& select) {
    bool sound = select.Type(2) == SQLITE_INTEGER;
    // An empty separable part passes as text, while a NULL there counts as damage.
    for (int column : {0, 1, 3, 4}) sound = sound && select.Type(column) == SQLITE_TEXT;
    const auto time = ParseUtcTime(select.Text(1));
    if (!sound || !time || select.Integer(2) < 1 || select.Integer(2) > 3) {
      lastError_ = path_ + " is damaged: looked-at row " + std::to_string(select.Integer(5)) + " breaks the schema";
      return false;
    }
    rows.push_back({select.Text(0), *time, {static_cast<int>(select.Integer(2)), select.Text(3), select.Text(4)}});
    return true;
  });
}

}  // namespace zentrivo
