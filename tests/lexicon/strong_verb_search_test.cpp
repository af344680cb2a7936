#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "formats/list_file.h"
#include "formats/quiz_verb_record.h"
#include "lexicon/strong_verb_file.h"
#include "lexicon/strong_verb_lookup.h"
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

// The start table as it was first built, 65,536 entries, one for every
// ending, filled as the nodes come: the reference the compact table must
// agree with on every ending.
std::vector<std::uint32_t> FullStartTable(const StrongVerbList& tree) {
  std::vector<std::uint32_t> table(256 * 256, StrongVerbSearch::None);
  auto set = [&](std::size_t first, std::size_t second, std::uint32_t node) {
    std::uint32_t& start = table[256 * first + second];
    if (start == StrongVerbSearch::None) start = node;
  };
  for (std::uint32_t added = 0; added < tree.nodes.size(); ++added) {
    const Word& key = tree.nodes[added].key;
    if (key.empty()) continue;
    const auto first = static_cast<unsigned char>(key[0]);
    if (key.size() >= 2) {
      set(first, static_cast<unsigned char>(key[1]), added);
      continue;
    }
    // The key that followed it in key order when it was added.
    const Word* successor = nullptr;
    for (std::uint32_t earlier = 0; earlier < added; ++earlier) {
      const Word& other = tree.nodes[earlier].key;
      if (CompareKeys(other, key) > 0 && (successor == nullptr || CompareKeys(other, *successor) < 0)) {
        successor = &other;
      }
    }
    std::size_t below = 256;
    if (successor != nullptr && static_cast<unsigned char>((*successor)[0]) == first) {
      below = static_cast<unsigned char>((*successor)[1]);
    }
    for (std::size_t second = 0; second < below; ++second) set(first, second, added);
  }
  return table;
}

void ExpectTheStartsOfTheFullTable(const StrongVerbList& tree) {
  const std::vector<std::uint32_t> full = FullStartTable(tree);
  for (std::size_t first = 0; first < 256; ++first) {
    for (std::size_t second = 0; second < 256; ++second) {
      const StartTable::Start start =
          tree.search.starts.Find(static_cast<unsigned char>(first), static_cast<unsigned char>(second));
      ASSERT_EQ(start.number, full[256 * first + second]) << "ending " << first << ", " << second;
      ASSERT_EQ(start.node, start.number == StartTable::None ? nullptr : &tree.search.nodes[start.number])
          << "ending " << first << ", " << second;
    }
  }
}

// The word itself and every ending of it, each found at the node the plain
// walk from the root finds.
void ExpectEverySuffixFoundAsThePlainWalkFindsIt(std::string_view word, const StrongVerbList& tree) {
  for (std::size_t from = 0; from <= word.size(); ++from) {
    const Word suffix(word.substr(from));
    ASSERT_EQ(FindInStrongVerbSearch(suffix, tree.search), FindStrongVerbNode(ReverseWord(suffix), tree.root))
        << "\"" << suffix.view() << "\" of \"" << word << '"';
  }
}

class ShippedLists : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(LoadStrongVerbsFrom(ZENTRIVO_RUN_DIR "/sverbs.dat", Strong));
    ListFile file;
    ASSERT_EQ(file.Open(ZENTRIVO_RUN_DIR "/averbs.dat", QuizVerbRecordSize, MaxQuizRecords), ListFile::Status::Opened);
    QuizVerbRecord record;
    while (file.ReadNext(record)) {
      std::string word(DecodeQuizVerbRecord(record).view());
      std::erase(word, '*');  // the stress marker is never looked up
      QuizWords.push_back(word);
    }
  }
  static constexpr std::size_t MaxQuizRecords = 65535;
  static inline StrongVerbList Strong;
  static inline std::vector<std::string> QuizWords;
};

TEST_F(ShippedLists, TheStartTableHoldsOnlyTheEndingsOfTheStrongVerbs) {
  ASSERT_GT(Strong.Size(), 100u);
  ExpectTheStartsOfTheFullTable(Strong);
  std::set<std::string> endings;
  for (const StrongVerbNode& node : Strong.nodes) {
    if (node.key.size() >= 2) endings.insert(std::string(node.key.view().substr(0, 2)));
  }
  EXPECT_EQ(Strong.search.starts.EndingCount(), endings.size());
}

TEST_F(ShippedLists, FindsEveryStrongVerbAndEverySuffixOfIt) {
  for (const StrongVerbNode& node : Strong.nodes) {
    const Word stem = ReverseWord(node.key);
    const StrongVerbNode* found = FindInStrongVerbSearch(stem, Strong.search);
    ASSERT_NE(found, nullptr) << stem.view();
    EXPECT_EQ(found->key, node.key) << stem.view();
    ExpectEverySuffixFoundAsThePlainWalkFindsIt(stem, Strong);
  }
}

TEST_F(ShippedLists, FindsEveryQuizVerbAndEverySuffixOfItAsThePlainWalkDoes) {
  ASSERT_GT(QuizWords.size(), 500u);
  std::size_t strong = 0;
  for (const std::string& word : QuizWords) {
    ExpectEverySuffixFoundAsThePlainWalkFindsIt(word, Strong);
    if (FindInStrongVerbSearch(Word(word), Strong.search) != nullptr) ++strong;
  }
  // The quiz list holds strong verbs as well as weak ones.
  EXPECT_GT(strong, 0u);
  EXPECT_LT(strong, QuizWords.size());
}

// Lists made to crowd the table: many endings, so that it grows many times,
// over every byte value, with one-letter and empty stems among them; in
// some, a long run of rising keys first, so that the tree is built from its
// index for the keys after it.
TEST(StartTable, GivesEveryEndingTheStartTheFullTableGives) {
  std::mt19937 random(20261225);
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::size_t alphabet = round % 2 == 0 ? 256 : 6;
    std::vector<StrongVerb> verbs;
    if (round % 3 == 1) {
      for (std::size_t i = 0; i < 100; ++i) {
        std::string key = "a";  // reversed, the run's keys rise
        for (std::size_t n = i, digit = 0; digit < 3; ++digit, n /= 10) {
          key.insert(1, 1, static_cast<char>('a' + n % 10));
        }
        verbs.push_back({ReverseWord(key), Word("p"), Word("pp")});
      }
    }
    const std::size_t count = 1 + pick(round % 4 == 0 ? 3000 : 60);
    for (std::size_t i = 0; i < count; ++i) {
      std::string stem(pick(i % 5 == 0 ? 3 : 6), ' ');
      // Beside the few letters, now and then the same letters moved up to
      // 0xff and round past it: the table is keyed by bytes, not letters.
      for (char& c : stem) {
        c = static_cast<char>(alphabet == 256 ? pick(256) : 'a' + pick(alphabet) + (pick(9) == 0 ? 0x9e : 0));
      }
      verbs.push_back({Word(stem), Word("p"), Word("pp")});
    }
    StrongVerbList tree;
    FillStrongVerbTree(verbs, tree);
    ExpectTheStartsOfTheFullTable(tree);
    for (int i = 0; i < 50; ++i) {
      std::string word = pick(2) == 0 ? "under" : "";
      word += verbs[pick(verbs.size())].stem.view();
      ExpectEverySuffixFoundAsThePlainWalkFindsIt(word, tree);
    }
  }
}

}  // namespace
}  // namespace zentrivo
