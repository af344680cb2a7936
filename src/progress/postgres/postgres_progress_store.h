#pragma once

// A classroom's progress in PostgreSQL: the same tables as a student's own
// SQLite file, every asking one transaction, every value a parameter.

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "progress/progress_store.h"

namespace zentrivo {

struct PgConnectionCloser {
  void operator()(PGconn* connection) const { PQfinish(connection); }
};
using PgConnection = std::unique_ptr<PGconn, PgConnectionCloser>;

class PostgresProgressStore final : public ProgressStore {
 public:
  // Connects to the database at the libpq URI, and brings its schema up to
  // this version, once however many servers start together. Null with the
  // reason (which never holds the password) when it cannot.
  static std::unique_ptr<PostgresProgressStore> Connect(const std::string& uri, std::string& error);

  StoreWrite WriteAsking(std::string_view student, ProgressTime time, const Asking& asking) override;
  StoreWrite WriteLookedAt(std::string_view student, ProgressTime time, const LookedAt& lookedAt) override;
  [[nodiscard]] bool ReadAskings(std::optional<ProgressTime> since, std::vector<StoredAsking>& rows) override;
  [[nodiscard]] bool ReadLookedAt(std::optional<ProgressTime> since, std::vector<StoredLookedAt>& rows) override;
  [[nodiscard]] bool ReadReview(std::vector<StoredReview>& rows) override;
  std::string LastError() const override { return lastError_; }

 private:
  explicit PostgresProgressStore(PgConnection connection) : connection_(std::move(connection)) {}

  // Runs body between BEGIN and COMMIT; any failure rolls back.
  template <typename Body>
  StoreWrite Write(const Body& body);
  bool MoveInReview(std::string_view student, ProgressTime time, const Asking& asking);

  PgConnection connection_;
  std::string lastError_;
};

}  // namespace zentrivo
