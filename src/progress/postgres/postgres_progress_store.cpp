/*
 * Stores askings, looked-at verbs and review states in PostgreSQL over one libpq connection.
 * Connect opens it and prepares the schema before it hands out a store, so the other methods can
 * count on the tables. Writes pass through Write, which runs a body inside one transaction; reads
 * pass through ReadRows, which hands each row to a callback. Both try to restore a broken
 * connection first and leave the reason for a failure in lastError_.
 */
#include "progress/postgres/postgres_progress_store.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "progress/postgres/postgres_schema.h"
#include "progress/store_address.h"
#include "progress/utc_time.h"

namespace zentrivo {

namespace {

// Lets a unique_ptr release the libpq result on every way out, early returns included.
struct PgResultClearer {
  void operator()(PGresult* result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, PgResultClearer>;

// Text parameters, kept alive for the call.
class Parameters {
 public:
  Parameters& Add(std::string value) {
    values_.push_back(std::move(value));
    return *this;
  }
  Parameters& Add(std::string_view value) { return Add(std::string(value)); }
  // Without this overload a string literal would pick the bool one, because pointer to bool is a
  // built-in conversion and is preferred over building a string.
  Parameters& Add(const char* value) { return Add(std::string(value)); }
  // An int would match this and the bool overload equally well, which is ambiguous, so callers
  // cast to long long.
  Parameters& Add(long long value) { return Add(std::to_string(value)); }
  // Flags travel as "1" and "0"; ReadAskings turns them back by comparing with 1.
  Parameters& Add(bool value) { return Add(value ? "1" : "0"); }

  PgResult Run(PGconn* connection, const char* sql) const {
    // The pointers are collected only at the call, since a growing values_ may move its strings.
    // Run changes nothing here, so one set of parameters can be run again or extended in between.
    std::vector<const char*> pointers;
    for (const std::string& value : values_) pointers.push_back(value.c_str());
    // The null arguments let the server infer the parameter types and take all values as text,
    // ended by their terminating zero. The final 0 asks for text results, which the readers parse.
    return PgResult(PQexecParams(connection, sql, static_cast<int>(pointers.size()), nullptr, pointers.data(), nullptr,
                                 nullptr, 0));
  }

 private:
  std::vector<std::string> values_;
};

// Commands such as BEGIN or an INSERT report COMMAND_OK, a SELECT reports TUPLES_OK. A null result
// counts as a fatal error in libpq and so gives false.
bool Succeeded(const PgResult& result) {
  const ExecStatusType status = PQresultStatus(result.get());
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// libpq ends its messages with a newline, which would break the sentences they are put into.
std::string Trimmed(std::string message) {
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return message;
}

// The fourteen placeholders are filled by position, so the column order here and the order of the
// Add calls in WriteAsking must change together.
constexpr const char* InsertAskingSql =
    "INSERT INTO asking (student, time, item, title, verb, pronoun, asked, expected, answer, judged_right,"
    " looked_up, pattern_shown, pattern, rule) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14)";
// The verb's row is locked for the asking's transaction, so that two
// servers writing the same student's verb move it one after the other.
constexpr const char* SelectReviewSql =
    "SELECT box, last_asked FROM review WHERE student = $1 AND kind = $2 AND verb = $3 FOR UPDATE";
// Inserts the verb's first state or overwrites the one it has. ON CONFLICT needs a unique index on
// exactly these three columns.
constexpr const char* PutReviewSql =
    "INSERT INTO review (student, kind, verb, box, last_asked) VALUES ($1, $2, $3, $4, $5)"
    " ON CONFLICT (student, kind, verb) DO UPDATE SET box = excluded.box, last_asked = excluded.last_asked";
constexpr const char* DropReviewSql = "DELETE FROM review WHERE student = $1 AND kind = $2 AND verb = $3";
constexpr const char* InsertLookedAtSql =
    "INSERT INTO looked_at (student, time, item, verb, separable_part) VALUES ($1, $2, $3, $4, $5)";

}  // namespace

std::unique_ptr<PostgresProgressStore> PostgresProgressStore::Connect(const std::string& uri, std::string& error) {
  // A database that does not answer is given up on soon; the URI's own
  // settings win, since it comes after.
  const std::array<const char*, 4> keywords = {"connect_timeout", "application_name", "dbname", nullptr};
  // The 1 in the call below makes libpq expand the dbname value as a connection string, which is
  // how a whole URI can be passed there. The null entries end both arrays.
  const std::array<const char*, 4> values = {"5", "zentrivo-web", uri.c_str(), nullptr};
  PgConnection connection(PQconnectdbParams(keywords.data(), values.data(), 1));
  // libpq returns null only when it cannot allocate the connection; other failures give an object
  // with a bad status, tested next.
  if (!connection) {
    error = "out of memory";
    return nullptr;
  }
  if (PQstatus(connection.get()) != CONNECTION_OK) {
    // libpq's messages name the host and user, never the password.
    error = "cannot connect to " + MaskAddressPassword(uri) + ": " + Trimmed(PQerrorMessage(connection.get()));
    return nullptr;
  }
  // The server's log is no place for the database's notices.
  PQsetNoticeProcessor(connection.get(), [](void*, const char*) {}, nullptr);
  if (!MigratePostgresSchema(connection.get(), error)) {
    // The migration has left its reason in error; this puts the address in front of it, with the
    // password masked.
    error = "cannot prepare " + MaskAddressPassword(uri) + ": " + error;
    return nullptr;
  }
  return std::unique_ptr<PostgresProgressStore>(new PostgresProgressStore(std::move(connection)));
}

// Runs body between BEGIN and COMMIT. The body must return false as soon as a statement fails:
// PostgreSQL answers COMMIT of a failed transaction with a rollback that still reports COMMAND_OK,
// so this function would otherwise report Written.
template <typename Body>
StoreWrite PostgresProgressStore::Write(const Body& body) {
  PGconn* connection = connection_.get();
  // The outcome of the reset is not tested here, because on a dead connection BEGIN fails and
  // leads to Failed.
  if (PQstatus(connection) != CONNECTION_OK) PQreset(connection);
  // The && chain stops at the first failure, so COMMIT is sent only after BEGIN and the body have
  // succeeded.
  bool ok = Succeeded(PgResult(PQexec(connection, "BEGIN"))) && body(connection) &&
            Succeeded(PgResult(PQexec(connection, "COMMIT")));
  if (ok) return StoreWrite::Written;
  // Read before the ROLLBACK, since the next command replaces the connection's message.
  lastError_ = Trimmed(PQerrorMessage(connection));
  if (PQstatus(connection) == CONNECTION_OK) PgResult(PQexec(connection, "ROLLBACK"));
  return StoreWrite::Failed;
}

StoreWrite PostgresProgressStore::WriteAsking(std::string_view student, ProgressTime time, const Asking& asking) {
  return Write([&](PGconn* connection) {
    const PgResult inserted = Parameters()
                                  .Add(student)
                                  .Add(FormatUtcTime(time))
                                  .Add(static_cast<long long>(asking.item))
                                  .Add(asking.title)
                                  .Add(asking.verb)
                                  .Add(asking.pronoun)
                                  .Add(asking.asked)
                                  .Add(asking.expected)
                                  .Add(asking.answer)
                                  .Add(asking.right)
                                  .Add(asking.lookedUp)
                                  .Add(asking.patternShown)
                                  .Add(asking.pattern)
                                  .Add(asking.rule)
                                  .Run(connection, InsertAskingSql);
    // The review moves inside the same transaction, so if it fails the inserted asking is rolled
    // back with it.
    return Succeeded(inserted) && MoveInReview(student, time, asking);
  });
}

// Reads the verb's review state, lets ReviewAfter work out the next one, and stores or deletes the
// row accordingly. Call it only from a Write body: the lock taken by SelectReviewSql lasts until
// the transaction ends, and outside one it would be gone before the update.
bool PostgresProgressStore::MoveInReview(std::string_view student, ProgressTime time, const Asking& asking) {
  if (asking.review == ReviewMove::Stay) return true;
  PGconn* connection = connection_.get();
  Parameters key;
  key.Add(student).Add(QuizKindKey(QuizKindOfItem(asking.item))).Add(asking.verb);
  const PgResult selected = key.Run(connection, SelectReviewSql);
  if (!Succeeded(selected)) return false;
  // Stays empty when the verb has no row yet or its stored time does not parse; ReviewAfter then
  // starts without a previous state.
  std::optional<ReviewState> before;
  if (PQntuples(selected.get()) == 1) {
    const auto lastAsked = ParseUtcTime(PQgetvalue(selected.get(), 0, 1));
    if (lastAsked) before = ReviewState{std::atoi(PQgetvalue(selected.get(), 0, 0)), *lastAsked};
  }
  const std::optional<ReviewState> after = ReviewAfter(before, asking.review, time);
  // No next state means the verb leaves the review. If no earlier state was read, there is nothing
  // to delete and the move counts as done.
  if (!after) return !before || Succeeded(key.Run(connection, DropReviewSql));
  // Extends the three key parameters to the five of PutReviewSql. This has to come after the
  // select and the delete, which accept exactly three.
  key.Add(static_cast<long long>(after->box)).Add(FormatUtcTime(after->lastAsked));
  return Succeeded(key.Run(connection, PutReviewSql));
}

StoreWrite PostgresProgressStore::WriteLookedAt(std::string_view student, ProgressTime time, const LookedAt& lookedAt) {
  return Write([&](PGconn* connection) {
    return Succeeded(Parameters()
                         .Add(student)
                         .Add(FormatUtcTime(time))
                         .Add(static_cast<long long>(lookedAt.item))
                         .Add(lookedAt.verb)
                         .Add(lookedAt.separablePart)
                         .Run(connection, InsertLookedAtSql));
  });
}

namespace {

// Each row of a query, in one snapshot; false with the reason when the
// query or a row fails.
template <typename Take>
bool ReadRows(PGconn* connection, const char* sql, std::optional<ProgressTime> since, std::string& error,
              const Take& take) {
  if (PQstatus(connection) != CONNECTION_OK) PQreset(connection);
  Parameters parameters;
  if (since) parameters.Add(FormatUtcTime(*since));
  // Without a start time the SQL holds no $1, so it is sent without parameters.
  const PgResult result = since ? parameters.Run(connection, sql) : PgResult(PQexec(connection, sql));
  if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
    error = "the class's store cannot be read: " + Trimmed(PQerrorMessage(connection));
    return false;
  }
  for (int row = 0; row < PQntuples(result.get()); ++row) {
    // Copies the value, because the pointer from PQgetvalue belongs to the result and dies with
    // it.
    auto text = [&](int column) { return std::string(PQgetvalue(result.get(), row, column)); };
    // atoi gives 0 for text that does not begin with a number, so such a value is not reported as
    // an error.
    auto number = [&](int column) { return std::atoi(PQgetvalue(result.get(), row, column)); };
    // The callback must set the error text itself before it returns false; here the loop only
    // stops.
    if (!take(text, number)) return false;
  }
  return true;
}

// Column and table names are joined into the SQL as they are, so pass only fixed text; the time is
// bound as $1. For "looked_at" with a start time the query ends in "FROM looked_at WHERE time >=
// $1 ORDER BY id", so the start itself is included.
std::string WithSince(const char* columns, const char* table, bool since) {
  return std::string("SELECT ") + columns + " FROM " + table + (since ? " WHERE time >= $1" : "") + " ORDER BY id";
}

}  // namespace

// Replaces what rows held. When a row fails, the ones taken before it remain in rows, so use them
// only if the result is true.
bool PostgresProgressStore::ReadAskings(std::optional<ProgressTime> since, std::vector<StoredAsking>& rows) {
  rows.clear();
  const std::string sql = WithSince(
      "student, time, item, title, verb, pronoun, asked, expected, answer, judged_right, looked_up, pattern_shown,"
      " pattern, rule",
      "asking", since.has_value());
  return ReadRows(connection_.get(), sql.c_str(), since, lastError_, [&](const auto& text, const auto& number) {
    const auto time = ParseUtcTime(text(1));
    if (!time) {
      lastError_ = "the class's store holds an asking of a bad time: " + text(1);
      return false;
    }
    // The numbers are positions in the column list above, starting at 0; a column added in the
    // middle shifts all those after it.
    StoredAsking row{text(0), *time, {}};
    Asking& asking = row.asking;
    asking.item = number(2);
    asking.title = text(3);
    asking.verb = text(4);
    asking.pronoun = text(5);
    asking.asked = text(6);
    asking.expected = text(7);
    asking.answer = text(8);
    asking.right = number(9) == 1;
    asking.lookedUp = number(10) == 1;
    asking.patternShown = number(11) == 1;
    asking.pattern = text(12);
    asking.rule = text(13);
    rows.push_back(std::move(row));
    return true;
  });
}

bool PostgresProgressStore::ReadLookedAt(std::optional<ProgressTime> since, std::vector<StoredLookedAt>& rows) {
  rows.clear();
  const std::string sql = WithSince("student, time, item, verb, separable_part", "looked_at", since.has_value());
  return ReadRows(connection_.get(), sql.c_str(), since, lastError_, [&](const auto& text, const auto& number) {
    const auto time = ParseUtcTime(text(1));
    if (!time) {
      lastError_ = "the class's store holds a verb looked at at a bad time: " + text(1);
      return false;
    }
    // The inner braces fill the item, the verb and the separable part in the order the type
    // declares them.
    rows.push_back({text(0), *time, {number(2), text(3), text(4)}});
    return true;
  });
}

bool PostgresProgressStore::ReadReview(std::vector<StoredReview>& rows) {
  rows.clear();
  // Takes no start time, so the whole review table is read, grouped by student and then by kind.
  return ReadRows(connection_.get(), "SELECT student, kind, verb, box, last_asked FROM review ORDER BY student, kind, verb",
                  std::nullopt, lastError_, [&](const auto& text, const auto& number) {
                    const auto lastAsked = ParseUtcTime(text(4));
                    if (!lastAsked) {
                      lastError_ = "the class's store holds a review of a bad time: " + text(4);
                      return false;
                    }
                    // A kind other than the PForms key is read as Phrases, so a third kind would
                    // need its own case here.
                    const bool pforms = text(1) == QuizKindKey(QuizKind::PForms);
                    rows.push_back({text(0), pforms ? QuizKind::PForms : QuizKind::Phrases, text(2),
                                    {number(3), *lastAsked}});
                    return true;
                  });
}

}  // namespace zentrivo
