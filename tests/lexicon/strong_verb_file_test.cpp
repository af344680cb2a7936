#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <random>
#include <fstream>
#include <string>
#include <vector>

#include "lexicon/strong_verb_file.h"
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

    std::deque<StrongVerbNode> reference;
    StrongVerbNode* root = nullptr;
    for (const auto& verb : verbs) {
      StrongVerbNode& node = reference.emplace_back();
      node.key = ReverseWord(verb.stem);
      DescendAndInsert(root, node);
    }
    ASSERT_EQ(Shape(tree.root), Shape(root)) << "round " << round;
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

}  // namespace
}  // namespace zentrivo
