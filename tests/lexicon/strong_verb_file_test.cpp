#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <random>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "lexicon/strong_verb_file.h"
#include "lexicon/strong_verb_lookup.h"
#include "lexicon/strong_verb_tree.h"

namespace zentrivo {
namespace {

namespace fs = std::filesystem;

// A scratch folder with a "sverbs.dat" of chosen bytes.
class StrongVerbFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("zentrivo-sverbs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Write(const std::string& bytes) {
    const std::string path = (folder_ / "sverbs.dat").string();
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  static std::string Records(const std::vector<StrongVerb>& verbs) {
    std::string bytes;
    for (const auto& verb : verbs) {
      const auto record = EncodeStrongVerbRecord(verb);
      bytes.append(record.begin(), record.end());
    }
    return bytes;
  }

  std::string ListPath() const { return (folder_ / "sverbs.dat").string(); }

  // count records whose keys (the stems backwards) each sort after the one
  // before: the tree is one chain down its After links.
  static std::string ChainKey(std::size_t i) {
    std::string key = "zz";
    for (std::size_t n = i, digit = 0; digit < 4; ++digit, n /= 26) key.insert(2, 1, static_cast<char>('a' + n % 26));
    return key;
  }
  static std::string ChainOrder(std::size_t count) {
    std::string bytes;
    bytes.reserve(count * StrongVerbRecordSize);
    for (std::size_t i = 0; i < count; ++i) {
      const auto record = EncodeStrongVerbRecord({ReverseWord(ChainKey(i)), "went", "gone"});
      bytes.append(record.begin(), record.end());
    }
    return bytes;
  }

  fs::path folder_;
};

// In-order walk: the keys sorted, which also proves the links are consistent.
void Walk(const StrongVerbNode* node, std::vector<std::string>& keys) {
  if (node == nullptr) return;
  Walk(node->Before, keys);
  keys.push_back(node->key.str());
  Walk(node->After, keys);
}

TEST(ReverseWord, WritesTheFirst15CharactersBackwards) {
  EXPECT_EQ(ReverseWord("stand"), "dnats");
  EXPECT_EQ(ReverseWord(""), "");
  EXPECT_EQ(ReverseWord("abcdefghijklmnopq"), "onmlkjihgfedcba");
}

TEST(CompareKeys, ByUnsignedCodeThenShorterFirst) {
  EXPECT_LT(CompareKeys("emoc", "emoceb"), 0);
  EXPECT_GT(CompareKeys("emoceb", "emoc"), 0);
  EXPECT_EQ(CompareKeys("og", "og"), 0);
  EXPECT_LT(CompareKeys("a", "b"), 0);
  EXPECT_LT(CompareKeys("z", "\xE9"), 0) << "characters compare unsigned";
}

TEST_F(StrongVerbFileTest, MissingFileFailsWithAnEmptyTree) {
  StrongVerbList tree;
  FillStrongVerbTree(std::vector<StrongVerb>{{"go", "went", "gone"}}, tree);
  EXPECT_FALSE(LoadStrongVerbsFrom((folder_ / "absent.dat").string(), tree));
  EXPECT_EQ(tree.root, nullptr);
  EXPECT_EQ(tree.Size(), 0u);
}

TEST_F(StrongVerbFileTest, AFolderOfThatNameIsNoFile) {
  // A stream opens a folder without complaint and then reads nothing: that
  // would pass for an empty list instead of a missing one.
  const std::filesystem::path folder = folder_ / "sverbs.dat";
  std::filesystem::create_directory(folder);
  StrongVerbList tree;
  EXPECT_FALSE(LoadStrongVerbsFrom(folder.string(), tree));
  EXPECT_EQ(tree.Size(), 0u);
}

TEST_F(StrongVerbFileTest, EmptyFileLoads) {
  StrongVerbList tree;
  EXPECT_TRUE(LoadStrongVerbsFrom(Write(""), tree));
  EXPECT_EQ(tree.root, nullptr);
}

TEST_F(StrongVerbFileTest, ShortTailIsIgnored) {
  std::string bytes = Records({{"go", "went", "gone"}, {"see", "saw", "seen"}, {"give", "gave", "given"}});
  bytes.resize(100);  // two whole records and four bytes of a third
  StrongVerbList tree;
  ASSERT_TRUE(LoadStrongVerbsFrom(Write(bytes), tree));
  std::vector<std::string> keys;
  Walk(tree.root, keys);
  EXPECT_EQ(keys, (std::vector<std::string>{"ees", "og"}));
}

TEST_F(StrongVerbFileTest, TreeFollowsTheFileOrderAndKeepsTheFirstOfTwins) {
  const std::string path = Write(Records({{"come", "came", "come"},
                                          {"become", "became", "become"},
                                          {"go", "went", "gone"},
                                          {"come", "comed", "comed"},
                                          {"see", "saw", "seen"}}));
  StrongVerbList tree;
  ASSERT_TRUE(LoadStrongVerbsFrom(path, tree));
  ASSERT_NE(tree.root, nullptr);
  EXPECT_EQ(tree.root->key, "emoc");
  EXPECT_EQ(tree.root->pastStem, "came") << "the first record with a stem stays";
  ASSERT_NE(tree.root->After, nullptr);
  EXPECT_EQ(tree.root->After->key, "emoceb") << "a key that begins with another sorts after it";
  ASSERT_NE(tree.root->Before, nullptr);
  EXPECT_EQ(tree.root->Before->key, "ees");
  ASSERT_NE(tree.root->After->After, nullptr);
  EXPECT_EQ(tree.root->After->After->key, "og");
  EXPECT_EQ(tree.Size(), 4u);
}

// The textbook descent from the root, to hold the indexed insertion against.
void DescendAndInsert(StrongVerbNode*& slot, StrongVerbNode& node) {
  StrongVerbNode** at = &slot;
  while (*at != nullptr) {
    const int order = CompareKeys(node.key, (*at)->key);
    if (order == 0) return;
    at = order > 0 ? &(*at)->After : &(*at)->Before;
  }
  *at = &node;
}

std::string Shape(const StrongVerbNode* node) {
  if (node == nullptr) return "-";
  return "(" + Shape(node->Before) + " " + node->key.str() + " " + Shape(node->After) + ")";
}

// The shape the textbook descent gives the verbs, inserted in their order.
std::string ShapeOfPlainDescent(const std::vector<StrongVerb>& verbs) {
  std::deque<StrongVerbNode> reference;
  StrongVerbNode* root = nullptr;
  for (const auto& verb : verbs) {
    StrongVerbNode& node = reference.emplace_back();
    node.key = ReverseWord(verb.stem);
    DescendAndInsert(root, node);
  }
  return Shape(root);
}

TEST(StrongVerbTree, HasTheShapeOfPlainDescendingInsertion) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<StrongVerb> verbs;
    const int count = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) {
      std::string stem;
      const int length = static_cast<int>(random() % 4);  // short stems: twins and prefixes occur
      for (int c = 0; c < length; ++c) stem.push_back(static_cast<char>('a' + random() % 3));
      verbs.push_back({Word(stem), "p", "q"});
    }
    StrongVerbList tree;
    FillStrongVerbTree(verbs, tree);
    ASSERT_EQ(Shape(tree.root), ShapeOfPlainDescent(verbs)) << "round " << round;
  }
}

// A tree is built by walking down it until a walk grows long, and from the
// index after that: lists that switch early, late and never, each with keys
// that come before, between and after the long run, must give the tree of
// the plain descent all the same, and a search that finds what the plain
// walk finds.
TEST(StrongVerbTree, HasTheShapeOfPlainDescendingInsertionOnceItsWalksGrowLong) {
  std::mt19937 random(11);
  auto randomStem = [&] {
    std::string stem(random() % 6, ' ');
    for (char& c : stem) c = static_cast<char>('a' + random() % 4);
    return stem;
  };
  // How many random stems come before the run of rising keys, its length,
  // and how many come after it.
  const std::vector<std::tuple<int, int, int>> lists{{0, 40, 60}, {0, 65, 0}, {0, 66, 80}, {30, 200, 100},
                                                     {100, 300, 300}, {200, 0, 0}};
  for (const auto& [before, run, after] : lists) {
    SCOPED_TRACE(std::to_string(before) + " before, a run of " + std::to_string(run) + ", " +
                 std::to_string(after) + " after");
    std::vector<StrongVerb> verbs;
    for (int i = 0; i < before; ++i) verbs.push_back({Word(randomStem()), "p", "q"});
    for (int i = 0; i < run; ++i) {
      std::string key = "c";  // reversed, the run's keys rise
      for (int n = i, digit = 0; digit < 3; ++digit, n /= 10) key.insert(1, 1, static_cast<char>('a' + n % 10));
      verbs.push_back({ReverseWord(key), "p", "q"});
    }
    for (int i = 0; i < after; ++i) verbs.push_back({Word(randomStem()), "p", "q"});
    StrongVerbList tree;
    FillStrongVerbTree(verbs, tree);
    ASSERT_EQ(Shape(tree.root), ShapeOfPlainDescent(verbs));
    for (const auto& verb : verbs) {
      for (const std::string& word : {verb.stem.str(), "under" + verb.stem.str(), verb.stem.str() + "d"}) {
        ASSERT_EQ(MatchStrongVerb(Word(word), tree), FindStrongVerbNode(ReverseWord(word), tree.root)) << word;
      }
    }
  }
}

TEST_F(StrongVerbFileTest, AListInKeyOrderLoadsAsAChainWithoutDeepRecursion) {
  // Keys in rising order make every node the After child of the one before.
  std::string bytes;
  constexpr int Count = 100000;
  for (int i = 0; i < Count; ++i) {
    std::string stem;
    for (int n = i, digits = 0; digits < 6; ++digits, n /= 10) stem.push_back(static_cast<char>('a' + n % 10));
    // Reversed, the keys count upwards.
    const auto record = EncodeStrongVerbRecord({Word(stem), "x", "y"});
    bytes.append(record.begin(), record.end());
  }
  StrongVerbList tree;
  ASSERT_TRUE(LoadStrongVerbsFrom(Write(bytes), tree));
  EXPECT_EQ(tree.Size(), static_cast<std::size_t>(Count));
  int depth = 0;
  for (const StrongVerbNode* node = tree.root; node != nullptr; node = node->After) ++depth;
  EXPECT_EQ(depth, Count);
}

// The files users make of a list by copying, cutting, replacing and editing
// it by hand.
TEST_F(StrongVerbFileTest, OnlyARegularFileIsAList) {
  // Each of these once hung the tutor or was read without end.
  fs::create_directory(ListPath());
  StrongVerbList tree;
  EXPECT_EQ(ReadStrongVerbList(ListPath(), tree), StrongVerbListLoad::CannotOpen) << "a folder";
  fs::remove(ListPath());

  ASSERT_EQ(mkfifo(ListPath().c_str(), 0600), 0);
  EXPECT_EQ(ReadStrongVerbList(ListPath(), tree), StrongVerbListLoad::CannotOpen) << "a FIFO, without blocking";
  fs::remove(ListPath());

  for (const char* device : {"/dev/zero", "/dev/urandom", "/dev/null"}) {
    fs::create_symlink(device, ListPath());
    EXPECT_EQ(ReadStrongVerbList(ListPath(), tree), StrongVerbListLoad::CannotOpen) << "a link to " << device;
    fs::remove(ListPath());
  }
  EXPECT_EQ(ReadStrongVerbList(ListPath(), tree), StrongVerbListLoad::CannotOpen) << "no file";
  EXPECT_EQ(tree.Size(), 0u);

  fs::create_symlink(Write(Records({{"go", "went", "gone"}})), folder_ / "link.dat");
  EXPECT_EQ(ReadStrongVerbList((folder_ / "link.dat").string(), tree), StrongVerbListLoad::Loaded)
      << "a link to a regular file is that file";
  EXPECT_EQ(tree.Size(), 1u);
}

TEST_F(StrongVerbFileTest, AFileWithoutReadPermissionCannotBeOpened) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  Write(Records({{"go", "went", "gone"}}));
  fs::permissions(ListPath(), fs::perms::none);
  StrongVerbList tree;
  EXPECT_EQ(ReadStrongVerbList(ListPath(), tree), StrongVerbListLoad::CannotOpen);
}

TEST_F(StrongVerbFileTest, AListAboveTheLimitIsNotRead) {
  StrongVerbList tree;
  // The size decides, before anything is read: a file of holes will do.
  {
    std::ofstream out(ListPath(), std::ios::binary);
    out.seekp(static_cast<std::streamoff>((MaxStrongVerbRecords + 1) * StrongVerbRecordSize - 1));
    out.put('\0');
  }
  EXPECT_EQ(ReadStrongVerbList(ListPath(), tree), StrongVerbListLoad::TooManyRecords);
  EXPECT_EQ(tree.Size(), 0u);
  fs::resize_file(ListPath(), MaxStrongVerbRecords * StrongVerbRecordSize + StrongVerbRecordSize - 1);
  EXPECT_EQ(ReadStrongVerbList(ListPath(), tree), StrongVerbListLoad::Loaded) << "a short tail is no record";
}

TEST_F(StrongVerbFileTest, AListAtTheLimitInChainOrderLoadsAndAnswers) {
  Write(ChainOrder(MaxStrongVerbRecords));
  StrongVerbList tree;
  ASSERT_EQ(ReadStrongVerbList(ListPath(), tree), StrongVerbListLoad::Loaded);
  EXPECT_EQ(tree.Size(), MaxStrongVerbRecords);
  StrongVerb verb;
  EXPECT_TRUE(LookupStrongVerb(ReverseWord(ChainKey(0)), verb, tree));
  EXPECT_TRUE(LookupStrongVerb(ReverseWord(ChainKey(MaxStrongVerbRecords - 1)), verb, tree)) << "at the chain's end";
  EXPECT_FALSE(LookupStrongVerb("walk", verb, tree));
}

TEST_F(StrongVerbFileTest, TheLoadCallsBackAndCanBeGivenUp) {
  Write(ChainOrder(20000));
  StrongVerbList tree;
  int calls = 0;
  EXPECT_EQ(ReadStrongVerbList(ListPath(), tree, [&] { ++calls; }), StrongVerbListLoad::Loaded);
  EXPECT_GE(calls, 4) << "called every few thousand records";
  struct GiveUp {};
  EXPECT_THROW((void)ReadStrongVerbList(ListPath(), tree, [] { throw GiveUp{}; }), GiveUp);
}

TEST_F(StrongVerbFileTest, RecordsAreLoadedAsStoredWhateverTheyHold) {
  // Blanks, capitals and bytes above 127 are kept: a lookup of a normalised
  // word never finds them, and nothing else goes wrong.
  std::string bytes = Records({{"sta nd", "stood", "stood"}, {"Go", "Went", "Gone"}, {"\xE9t\xE9", "\xFF", ""}});
  bytes[StrongVerbRecordSize * 2 + 16] = static_cast<char>(200);  // length byte far above 15
  Write(bytes + std::string(10, 'x'));
  StrongVerbList tree;
  ASSERT_EQ(ReadStrongVerbList(ListPath(), tree), StrongVerbListLoad::Loaded);
  EXPECT_EQ(tree.Size(), 3u);
  StrongVerb verb;
  EXPECT_TRUE(LookupStrongVerb("Go", verb, tree));
  EXPECT_EQ(verb.pastStem, "Went");
  EXPECT_FALSE(LookupStrongVerb("go", verb, tree));
  EXPECT_TRUE(LookupStrongVerb("\xE9t\xE9", verb, tree));
  EXPECT_EQ(verb.pastStem.size(), 15u) << "read as its 15 stored characters";
}

}  // namespace
}  // namespace zentrivo
