/*
 * Checks the order in which the place of the progress file is chosen from three strings, which are
 * passed in as arguments so that the test does not depend on the real environment.
 */
#include "progress/sqlite/progress_location.h"

#include <gtest/gtest.h>

namespace zentrivo {
namespace {

TEST(ProgressLocation, TheVariableThenTheDataHomeThenHome) {
  using Kind = ProgressLocation::Kind;
  struct Case {
    const char* name;
    const char* progress;
    const char* xdg;
    const char* home;
    Kind kind;
    const char* path;
  };
  // A null pointer stands for an unset variable, and an empty string has to act the same. Only the
  // exact word off is tested to stop recording; with a capital it is a file name.
  const Case cases[] = {
      {"the variable first", "/srv/ana.sqlite", "/x", "/home/ana", Kind::File, "/srv/ana.sqlite"},
      {"a relative file as given", "ana.sqlite", nullptr, "/home/ana", Kind::File, "ana.sqlite"},
      {"off records nothing", "off", "/x", "/home/ana", Kind::Off, ""},
      {"Off is a file name", "Off", nullptr, nullptr, Kind::File, "Off"},
      {"an empty variable is unset", "", "/x", "/home/ana", Kind::File, "/x/zentrivo/progress.sqlite"},
      {"the data home", nullptr, "/data", "/home/ana", Kind::File, "/data/zentrivo/progress.sqlite"},
      {"a relative data home is ignored", nullptr, "data", "/home/ana", Kind::File,
       "/home/ana/.local/share/zentrivo/progress.sqlite"},
      {"an empty data home is ignored", nullptr, "", "/home/ana", Kind::File,
       "/home/ana/.local/share/zentrivo/progress.sqlite"},
      {"home", nullptr, nullptr, "/home/ana", Kind::File, "/home/ana/.local/share/zentrivo/progress.sqlite"},
      {"nothing set", nullptr, nullptr, nullptr, Kind::Nowhere, ""},
      {"only an empty home", nullptr, nullptr, "", Kind::Nowhere, ""},
  };
  for (const Case& c : cases) {
    const ProgressLocation location = FindProgressLocation(c.progress, c.xdg, c.home);
    // Off and Nowhere both come with an empty path, so the kind is what tells them apart.
    EXPECT_EQ(location.kind, c.kind) << c.name;
    EXPECT_EQ(location.path, c.path) << c.name;
  }
}

}  // namespace
}  // namespace zentrivo
