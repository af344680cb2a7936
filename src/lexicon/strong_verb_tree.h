#pragma once

// The strong verb list in memory: an unbalanced search tree keyed by the stem
// written backwards, so that stems sharing an ending lie together and a
// lookup can find "stand" at the end of "understand".

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bounded_string.h"
#include "formats/strong_verb_record.h"

namespace zentrivo {

struct StrongVerbNode {
  Word key;  // the stem written backwards
  Word pastStem;
  Word pastParticiple;
  StrongVerbNode* After = nullptr;   // keys that sort after this one
  StrongVerbNode* Before = nullptr;  // keys that sort before this one
};

// Key order: by unsigned character code; a key that begins another sorts first.
int CompareKeys(std::string_view a, std::string_view b);

struct KeyLess {
  bool operator()(const Word& a, const Word& b) const { return CompareKeys(a, b) < 0; }
};

// The same node laid out for the search (see LookupStrongVerb): keys packed
// into numbers that order as CompareKeys orders keys, so that a node costs
// one comparison, and all a step reads in one cache line.
struct alignas(64) StrongVerbSearchNode {
  std::uint64_t keyHigh;  // PackKey of the key
  std::uint64_t keyLow;
  // The packed keys that begin with this key, less this key's packed value,
  // are those below this span.
  std::uint64_t spanHigh;
  std::uint64_t spanLow;
  // [0] Before, [1] After: the side is picked by a comparison's value, not
  // by a branch that the processor would mispredict half the time.
  const StrongVerbSearchNode* next[2];
  const StrongVerbNode* node;
};

// The tree owns its nodes in one arena, so that even a list whose order makes
// the tree a chain is neither built nor torn down by deep recursion.
struct StrongVerbList {
  StrongVerbNode* root = nullptr;
  std::deque<StrongVerbNode> nodes;
  // The same keys in a balanced index, to the node's place in nodes: it finds
  // where a new key hangs in the unbalanced tree without walking a path that
  // may be the whole list.
  std::map<Word, std::uint32_t, KeyLess> index;
  // The same tree again for the search, in the order of nodes; the root is
  // the first.
  std::deque<StrongVerbSearchNode> search;
  // Where the search for a word of two or more letters can begin, by its
  // last two letters b, a (the first two of the key) at 256 * a + b: the
  // first node on the path whose key begins with those two letters or is
  // the one letter a. The nodes above it cannot accept the word and the
  // side it takes at each is fixed by those two letters, so the walk from
  // there accepts the node the walk from the root would. None: no stem
  // ends the word, and it is not found. Empty until the first insertion.
  static constexpr std::uint32_t None = UINT32_MAX;
  std::vector<std::uint32_t> startByEnding;
  // Bit c: some stem is the one letter c; a word of one letter c can be
  // found only then.
  std::array<std::uint64_t, 256 / 64> oneLetterStems{};
  // An empty stem ends every word: the search then begins at the root.
  bool emptyStem = false;

  void Clear() {
    root = nullptr;
    nodes.clear();
    index.clear();
    search.clear();
    startByEnding.clear();
    oneLetterStems.fill(0);
    emptyStem = false;
  }
  std::size_t Size() const { return nodes.size(); }
};

// Filled once at start-up, read-only afterwards.
extern StrongVerbList StrongVerbTree;

// The word cut to 15 characters, then written backwards.
Word ReverseWord(std::string_view word);

// A key of at most 15 characters as one 128-bit number, high half first: the
// characters from the top byte down, zero after them, the length in the
// lowest byte. Two packed keys compare as CompareKeys compares the keys.
struct PackedKey {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  friend bool operator==(const PackedKey&, const PackedKey&) = default;
};
PackedKey PackKey(std::string_view key);

// Inserts a verb whose stem is already reversed. A key already present keeps
// the first record that brought it; the tree is never rebalanced.
void InsertStrongVerb(const StrongVerb& reversedRecord, StrongVerbList& tree);

// Builds a tree from verbs in the given order (stems as listed, not reversed).
void FillStrongVerbTree(std::span<const StrongVerb> verbs, StrongVerbList& tree);

}  // namespace zentrivo
