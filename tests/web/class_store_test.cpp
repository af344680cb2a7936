/*
 * Checks the class's record store when no database can be used. A queue whose store cannot be
 * opened must show on the teacher's page and in its log how many records wait, were dropped or
 * stayed unwritten, and a direct read must fail with an error that says why.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "web/class_store.h"

namespace zentrivo {
namespace {

TEST(ClassStore, TheTeachersPageSaysWhatWaitsAndWhatWasDropped) {
  StoreQueueSettings settings;
  // With room for one record, the three pushed below end as one waiting and two dropped, the
  // counts the page must show.
  settings.bound = 1;
  settings.firstPause = std::chrono::milliseconds(1);
  std::mutex loggedLock;  // the writer thread logs, and so does Push when it drops
  std::string logged;
  {
    // A database that never answers: the first record waits, the next two are dropped.
    StoreQueue queue([](std::string& error) -> std::unique_ptr<ProgressStore> {
      error = "connection refused";
      return nullptr;
    }, settings, [&](const std::string& line) {
      const std::lock_guard lock(loggedLock);
      logged += line + "\n";
    });
    queue.SetStopGrace(std::chrono::milliseconds(10));
    for (int i = 0; i < 3; ++i) (void)queue.Push({"Ana", ProgressTime{}, Asking{}});
    std::string page = "<html><body><h1>The class</h1>\n</body></html>\n";
    InsertBeforeBodyEnd(page, StoreQueueLine(queue));
    EXPECT_EQ(page,
              "<html><body><h1>The class</h1>\n<p class=\"store\">Records waiting for the class's store on this "
              "server: 1; dropped while it was away: 2.</p>\n</body></html>\n");
  }
  // Read without the lock, which relies on the queue's writer thread being done with the log once
  // the queue's scope has ended.
  EXPECT_NE(logged.find("1 records dropped so far"), std::string::npos) << logged;
  EXPECT_NE(logged.find("1 records were not written to the class's store before the server stopped"),
            std::string::npos)
      << logged;
}

TEST(ClassStore, ADatabaseNotBuiltInSaysSo) {
  std::vector<StoredAsking> rows;
  std::string error;
  ClassReader reader("postgresql://nobody@127.0.0.1:1/none?connect_timeout=1");
  const bool read = reader.ReadAskings(rows, error);
  EXPECT_FALSE(read);
  // Either build passes: the read fails in both, and only the reason differs.
  if (DatabaseStoreBuilt()) {
    EXPECT_NE(error.find("cannot connect to postgresql://nobody@127.0.0.1:1/none"), std::string::npos) << error;
  } else {
    EXPECT_EQ(error, "this zentrivo-web was built without PostgreSQL");
  }
}

}  // namespace
}  // namespace zentrivo
