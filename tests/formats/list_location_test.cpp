/*
 * Checks where FindListFile looks for a list: first in the current folder, then in the data folder
 * it is given, and failing both it returns the bare name. The fixture makes a scratch tree with
 * "here" as the current folder and "share" as the data folder, so relative names in the tests land
 * in "here".
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "formats/list_location.h"

namespace zentrivo {
namespace {

namespace fs = std::filesystem;

// Runs in a scratch folder, with a data folder beside it.
class ListLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("zentrivo-lists-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that broke off may have left a folder of the same name, whose lists would change the
    // results.
    fs::remove_all(root_);
    fs::create_directories(root_ / "here");
    fs::create_directories(root_ / "share");
    previous_ = fs::current_path();
    fs::current_path(root_ / "here");
  }
  void TearDown() override {
    // The current folder belongs to the whole process, so it is put back for later tests, and
    // before the folder it points to is deleted.
    fs::current_path(previous_);
    fs::remove_all(root_);
  }

  static void Touch(const fs::path& path) { std::ofstream(path) << "list"; }
  fs::path Data() const { return root_ / "share"; }

  fs::path root_;
  fs::path previous_;
};

TEST_F(ListLocationTest, TheCurrentFolderComesFirst) {
  Touch("sverbs.dat");
  Touch(Data() / "sverbs.dat");
  EXPECT_EQ(FindListFile("sverbs.dat", Data()), "sverbs.dat");
}

TEST_F(ListLocationTest, TheDataFolderWhenTheCurrentOneHasNoList) {
  Touch(Data() / "averbs.dat");
  Touch("sverbs.dat");  // another list here changes nothing for this one
  EXPECT_EQ(FindListFile("averbs.dat", Data()), (Data() / "averbs.dat").string());
}

TEST_F(ListLocationTest, NeitherGivesTheNameSoTheMessageNamesIt) {
  EXPECT_EQ(FindListFile("sverbs.dat", Data()), "sverbs.dat");
  EXPECT_EQ(FindListFile("sverbs.dat", fs::path()), "sverbs.dat") << "no executable found";
  // The list now exists in the data folder, yet an empty data path must not lead to it.
  Touch(Data() / "sverbs.dat");
  EXPECT_EQ(FindListFile("sverbs.dat", fs::path()), "sverbs.dat");
}

TEST_F(ListLocationTest, AnythingByTheNameHereIsTheTeachersAndIsNotReplaced) {
  Touch(Data() / "sverbs.dat");
  Touch(Data() / "averbs.dat");
  fs::create_directory("sverbs.dat");
  // The target does not exist, so a check that follows links would see nothing here and fall
  // through to the data folder. The name itself has to count, as it does for the directory above.
  fs::create_symlink("nowhere.dat", "averbs.dat");
  EXPECT_EQ(FindListFile("sverbs.dat", Data()), "sverbs.dat");
  EXPECT_EQ(FindListFile("averbs.dat", Data()), "averbs.dat");
}

}  // namespace
}  // namespace zentrivo
