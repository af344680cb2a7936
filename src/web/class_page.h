#pragma once

// The teacher's page of the class, from the store's rows whatever store
// they came from: a table of each student, sortable by any column; the
// forms the class missed most; and the charts. No script: the column heads
// are links that sort on the server.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "progress/progress_report.h"
#include "progress/progress_store.h"

namespace zentrivo {

enum class ClassColumn { Student, Askings, PForms, Phrases, LastActive, Due };

struct ClassOrder {
  ClassColumn column = ClassColumn::Student;
  bool reversed = false;  // against the column's own direction
  friend bool operator==(const ClassOrder&, const ClassOrder&) = default;
};

// The sort= field of a request target's query: a column's key ("student",
// "askings", "pforms", "phrases", "last", "due"), "-" before it for the
// reverse. Anything else, or none, is the default order, by name.
ClassOrder ClassOrderFromTarget(std::string_view target);
// The query that asks for the order; the default's is empty.
std::string ClassOrderQuery(ClassOrder order);

struct KindShare {
  std::size_t askings = 0;
  std::size_t right = 0;
};

struct ClassStudent {
  std::string name;
  std::size_t askings = 0;
  KindShare pforms;   // the P-form quiz
  KindShare phrases;  // the phrase quizzes
  ProgressTime last;  // of the latest asking; none without one
  // Verbs due for review at the time given, each once a kind, in name order.
  std::vector<std::string> due;
};

// One row a student with an asking or a verb in the review, in name order.
std::vector<ClassStudent> SummariseClass(const std::vector<StoredAsking>& askings,
                                         const std::vector<StoredReview>& review, ProgressTime now);
// Names go A to Z, counts and shares most first, the last time active
// latest first; ties by name. A share of nothing sorts last either way.
void SortClass(std::vector<ClassStudent>& students, ClassOrder order);

constexpr std::size_t ClassMissesShown = 20;

// The whole page, loading nothing.
std::string ClassPage(const std::vector<StoredAsking>& askings, const std::vector<StoredReview>& review,
                      ProgressTime now, ClassOrder order);

}  // namespace zentrivo
