#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "lexicon/strong_verb_lookup.h"
#include "lexicon/strong_verb_tree.h"

namespace zentrivo {

// Readable failure messages instead of a byte dump.
static void PrintTo(const StrongVerb& verb, std::ostream* out) {
  *out << '{' << verb.stem << ", " << verb.pastStem << ", " << verb.pastParticiple << '}';
}

namespace {

const StrongVerb Stand{"stand", "stood", "stood"};
const StrongVerb Come{"come", "came", "come"};
const StrongVerb Become{"become", "became", "become"};
const StrongVerb Build{"build", "built", "built"};
const StrongVerb Ring{"ring", "rang", "rung"};
const StrongVerb Bring{"bring", "brought", "brought"};
const StrongVerb Understand{"understand", "understood", "understood"};

// Marks an output record so that a lookup that should not touch it shows.
const StrongVerb Untouched{"unchanged", "unchanged", "unchanged"};

TEST(IsSeparablePrefix, AcceptsExactlyTheTwentyOneEntries) {
  for (const char* prefix : {"re", "mis", "par", "un", "under", "over", "be", "for", "fore", "out", "in",
                             "remis", "repar", "reun", "reunder", "reover", "rebe", "refor", "refore",
                             "reout", "rein"}) {
    EXPECT_TRUE(IsSeparablePrefix(prefix)) << prefix;
  }
  // Whole entries only: no part, no extension, no case folding, no trimming.
  for (const char* text : {"", "r", "b", "mi", "misunder", "with", "rere", "unde", "Re", "re ", " re",
                           "overover", "reunderx"}) {
    EXPECT_FALSE(IsSeparablePrefix(text)) << '"' << text << '"';
  }
}

struct LookupCase {
  const char* word;
  bool found;
  StrongVerb expected;  // meaningful when found
};

class LookupInTree : public ::testing::Test {
 protected:
  void Fill(const std::vector<StrongVerb>& verbs) { FillStrongVerbTree(verbs, tree); }

  void Check(const std::vector<LookupCase>& cases) {
    for (const LookupCase& c : cases) {
      SCOPED_TRACE(std::string("word \"") + c.word + "\"");
      StrongVerb verb = Untouched;
      ASSERT_EQ(LookupStrongVerb(c.word, verb, tree), c.found);
      EXPECT_EQ(verb, c.found ? c.expected : Untouched);
    }
  }

  StrongVerbList tree;
};

TEST_F(LookupInTree, StemsDirectlyAndThroughOneWholePrefix) {
  Fill({Stand, Come, Build, Ring, Bring});
  Check({
      {"stand", true, {"stand", "stood", "stood"}},
      // The listed stem comes back, the prefix goes onto the past forms.
      {"understand", true, {"stand", "understood", "understood"}},
      {"overcome", true, {"come", "overcame", "overcome"}},
      {"rebuild", true, {"build", "rebuilt", "rebuilt"}},
      {"reunderstand", true, {"stand", "reunderstood", "reunderstood"}},
      {"ring", true, {"ring", "rang", "rung"}},
      // "b" is no prefix, so the search goes on past ring to bring itself.
      {"bring", true, {"bring", "brought", "brought"}},
      {"rering", true, {"ring", "rerang", "rerung"}},
      // "misunder" and "with" are not entries.
      {"misunderstand", false, {}},
      {"withstand", false, {}},
      {"Understand", false, {}},
      {"stands", false, {}},
      {"tand", false, {}},
      {"", false, {}},
  });
}

TEST_F(LookupInTree, MisunderstandNeedsUnderstandListed) {
  Fill({Stand, Understand});
  Check({
      {"misunderstand", true, {"understand", "misunderstood", "misunderstood"}},
      // stand lies on the path first and takes "under" in front.
      {"understand", true, {"stand", "understood", "understood"}},
  });
}

TEST_F(LookupInTree, TheFirstNodeOnThePathThatFitsIsTheAnswer) {
  // become read first: come hangs in its Before subtree, and the search for
  // overcome turns After at become without ever reaching come.
  Fill({Become, Come});
  ASSERT_NE(tree.root, nullptr);
  ASSERT_EQ(tree.root->key, "emoceb");
  ASSERT_NE(tree.root->Before, nullptr);
  EXPECT_EQ(tree.root->Before->key, "emoc");
  Check({
      {"overcome", false, {}},
      {"come", true, Come},
      {"become", true, Become},
      {"rebecome", true, {"become", "rebecame", "rebecome"}},
  });

  // come read first: become goes After it, and overcome is found at come.
  Fill({Come, Become});
  ASSERT_NE(tree.root->After, nullptr);
  EXPECT_EQ(tree.root->After->key, "emoceb");
  Check({{"overcome", true, {"come", "overcame", "overcome"}}});
}

TEST_F(LookupInTree, APrefixedWordListedBelowItsStemIsFoundAtTheStem) {
  // The path meets come before the listed entry of overcome, and come with
  // "over" in front already fits.
  const StrongVerb listedOvercome{"overcome", "OVERCAME", "OVERCOME"};
  Fill({Come, listedOvercome});
  Check({{"overcome", true, {"come", "overcame", "overcome"}}});

  Fill({listedOvercome, Come});
  Check({{"overcome", true, listedOvercome}});
}

TEST_F(LookupInTree, WordsAndResultsAreCutTo15Characters) {
  const StrongVerb fifteen{"abcdefghijklmno", "past", "participle"};
  const StrongVerb bewilder{"bewilder", "bewildered", "bewildered"};
  Fill({fifteen, bewilder});
  Check({
      // Only the first 15 characters of the word are looked up.
      {"abcdefghijklmnozzz", true, fifteen},
      // reunder + bewildered is 17 characters.
      {"reunderbewilder", true, {"bewilder", "reunderbewilder", "reunderbewilder"}},
  });
}

TEST(FindStrongVerbNode, SearchesOnlyTheSubtreeItIsGiven) {
  StrongVerbList tree;
  const std::vector<StrongVerb> verbs{Ring, Bring};
  FillStrongVerbTree(verbs, tree);
  ASSERT_EQ(tree.root->key, "gnir");

  const StrongVerbNode* bring = FindStrongVerbNode("gnirb", tree.root);
  ASSERT_NE(bring, nullptr);
  EXPECT_EQ(bring->key, "gnirb");
  EXPECT_EQ(FindStrongVerbNode("gnir", tree.root->After), nullptr);
  EXPECT_EQ(FindStrongVerbNode("gnir", nullptr), nullptr);
  // The key is cut to 15 before the search.
  EXPECT_EQ(FindStrongVerbNode("gnirbxxxxxxxxxx" "!", tree.root), nullptr);
}

TEST(LookupStrongVerb, AListInKeyOrderMakesAChainThatIsStillSearched) {
  // Stems whose reversed keys ascend: each node hangs After the one before.
  std::vector<StrongVerb> verbs;
  constexpr int count = 100000;
  verbs.reserve(count);
  for (int n = 0; n < count; ++n) {
    std::string key = "k";
    for (int value = n, digit = 0; digit < 4; ++digit, value /= 26) {
      key.insert(1, 1, static_cast<char>('a' + value % 26));
    }
    verbs.push_back({ReverseWord(key), Word(key + "-past"), Word(key + "-pp")});
  }
  StrongVerbList tree;
  FillStrongVerbTree(verbs, tree);
  ASSERT_EQ(tree.Size(), static_cast<std::size_t>(count));
  EXPECT_EQ(tree.root->Before, nullptr);

  const StrongVerb& last = verbs.back();
  StrongVerb verb;
  ASSERT_TRUE(LookupStrongVerb(last.stem, verb, tree));
  EXPECT_EQ(verb, last);
  // Behind the last node of the chain: every node visited, none fits.
  EXPECT_FALSE(LookupStrongVerb(std::string(last.stem.view()) + "q", verb, tree));
}

class LookupInStrongVerbTree : public ::testing::Test {
 protected:
  void TearDown() override { StrongVerbTree.Clear(); }
};

TEST_F(LookupInStrongVerbTree, TheOneArgumentFormSearchesTheGlobalTree) {
  StrongVerb verb = Untouched;
  EXPECT_FALSE(LookupStrongVerb("stand", verb)) << "the tree is empty before loading";
  EXPECT_EQ(verb, Untouched);

  const std::vector<StrongVerb> verbs{Stand};
  FillStrongVerbTree(verbs, StrongVerbTree);
  ASSERT_TRUE(LookupStrongVerb("understand", verb));
  EXPECT_EQ(verb, (StrongVerb{"stand", "understood", "understood"}));
}

// The lookup starts its walk part-way down the tree and compares packed
// keys; on any tree it must stop at the node the plain walk from the root
// stops at. Small alphabets make stems share endings, so that starts,
// one-letter and empty stems, 0xff bytes and the 15-character cut all meet.
TEST(MatchStrongVerb, StopsWhereThePlainWalkFromTheRootStops) {
  std::mt19937 random(20261222);
  const std::string letters = std::string("abenrstu") + '\xff';
  const std::vector<std::string> prefixes{"", "re", "un", "under", "be", "rebe", "out", "x"};
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  auto randomText = [&](std::size_t longest) {
    std::string text(pick(longest + 1), ' ');
    for (char& c : text) c = letters[pick(letters.size())];
    return text;
  };

  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::string> stems;
    const std::size_t count = 1 + pick(40);
    for (std::size_t i = 0; i < count; ++i) stems.push_back(randomText(i % 7 == 0 ? 2 : 8));
    std::vector<StrongVerb> verbs;
    for (const std::string& stem : stems) verbs.push_back({ReverseWord(stem), "p", "pp"});
    StrongVerbList tree;
    FillStrongVerbTree(verbs, tree);

    std::vector<std::string> words;
    for (int i = 0; i < 200; ++i) {
      std::string word = prefixes[pick(prefixes.size())];
      word += pick(3) == 0 ? randomText(10) : stems[pick(stems.size())];
      if (pick(4) == 0) word += randomText(3);
      words.push_back(word);
    }
    words.push_back("");
    words.push_back("rebeaaaaaaaaaaaaaaaaa");  // the cut falls inside the stem

    for (const std::string& word : words) {
      const StrongVerbNode* expected = FindStrongVerbNode(ReverseWord(word), tree.root);
      ASSERT_EQ(MatchStrongVerb(Word(word), tree), expected) << "word \"" << word << '"';
      StrongVerb verb = Untouched;
      ASSERT_EQ(LookupStrongVerb(word, verb, tree), expected != nullptr) << "word \"" << word << '"';
      if (expected != nullptr) {
        const std::string cut = word.substr(0, std::min<std::size_t>(word.size(), Word::capacity));
        EXPECT_EQ(std::string(verb.stem.view()), cut.substr(cut.size() - expected->key.size()));
      }
    }
  }
}

}  // namespace
}  // namespace zentrivo
