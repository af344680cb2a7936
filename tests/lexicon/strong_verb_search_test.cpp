#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "lexicon/strong_verb_search.h"
#include "lexicon/strong_verb_tree.h"

namespace zentrivo {
namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

int ComparePacked(const PackedKey& a, const PackedKey& b) {
  const auto left = std::tie(a.high, a.low);
  const auto right = std::tie(b.high, b.low);
  return left < right ? -1 : (right < left ? 1 : 0);
}

// The search trusts packed keys to order as the keys do. Zero bytes look
// like the padding behind a short key, and 0xff bytes carry when a key's
// range is worked out, so both are in the alphabet; so is the 15-character cut.
TEST(PackKey, OrdersAsCompareKeysOrders) {
  std::mt19937 random(31);
  const std::string alphabet{'\0', 'a', 'b', '\x7f', '\x80', '\xff'};
  auto randomKey = [&] {
    std::string key(random() % 18, ' ');
    for (char& c : key) c = alphabet[random() % alphabet.size()];
    return key;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::string a = randomKey();
    const std::string b = i % 3 == 0 ? a.substr(0, random() % (a.size() + 1)) : randomKey();
    const Word cutA(a);
    const Word cutB(b);
    ASSERT_EQ(ComparePacked(PackKey(a), PackKey(b)), Sign(CompareKeys(cutA, cutB)))
        << "keys of length " << a.size() << " and " << b.size() << ", round " << i;
  }
}

TEST(StrongVerbSearch, ForgetsEveryNodeWhenTheListIsCleared) {
  // The start table and the packed nodes point into the list's own nodes;
  // after a clear, and after a refill with other verbs, none may be reached.
  StrongVerbList tree;
  FillStrongVerbTree(std::vector<StrongVerb>{{"stand", "stood", "stood"}, {"a", "b", "c"}, {"", "x", "y"}}, tree);
  ASSERT_NE(FindInStrongVerbSearch(Word("understand"), tree.search), nullptr);

  tree.Clear();
  for (const char* word : {"stand", "understand", "a", "", "walk"}) {
    EXPECT_EQ(FindInStrongVerbSearch(Word(word), tree.search), nullptr) << '"' << word << '"';
  }

  FillStrongVerbTree(std::vector<StrongVerb>{{"go", "went", "gone"}}, tree);
  const StrongVerbNode* go = FindInStrongVerbSearch(Word("undergo"), tree.search);
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go, tree.root);
  for (const char* word : {"stand", "a", "", "walk"}) {
    EXPECT_EQ(FindInStrongVerbSearch(Word(word), tree.search), nullptr) << '"' << word << '"';
  }
}

}  // namespace
}  // namespace zentrivo
