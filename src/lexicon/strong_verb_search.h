#pragma once

// The strong verb tree laid out a second time, for the lookup alone. The
// plain tree (strong_verb_tree.h) is the reference: this copy is built from
// it node by node as the tree grows, and a search here must stop at the very
// node the plain walk from the root stops at. What makes it fast: keys
// packed into numbers that order as the keys do, so a node costs one
// comparison; everything a step reads in one cache line; and a table that
// starts the walk part-way down, by the word's last two letters.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "base/bounded_string.h"

namespace zentrivo {

struct StrongVerbNode;

// A key of at most 15 characters as one 128-bit number, high half first: the
// characters from the top byte down, zero after them, the length in the
// lowest byte. Two packed keys compare as CompareKeys compares the keys.
struct PackedKey {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  friend bool operator==(const PackedKey&, const PackedKey&) = default;
};
PackedKey PackKey(std::string_view key);

// One node of the tree, laid out for the search.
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

struct StrongVerbSearch {
  // In the order of the tree's nodes, so the root is the first.
  std::deque<StrongVerbSearchNode> nodes;
  // Where the search for a word of two or more letters can begin, by its
  // last two letters b, a (the first two of the key) at 256 * a + b: the
  // first node on the path whose key begins with those two letters or is
  // the one letter a. The nodes above it cannot accept the word and the
  // side it takes at each is fixed by those two letters, so the walk from
  // there accepts the node the walk from the root would. None: no stem
  // ends the word, and it is not found. Empty until the first node.
  static constexpr std::uint32_t None = UINT32_MAX;
  std::vector<std::uint32_t> startByEnding;
  // Bit c: some stem is the one letter c; a word of one letter c can be
  // found only then.
  std::array<std::uint64_t, 256 / 64> oneLetterStems{};
  // An empty stem ends every word: the search then begins at the root.
  bool emptyStem = false;

  void Clear() {
    nodes.clear();
    startByEnding.clear();
    oneLetterStems.fill(0);
    emptyStem = false;
  }
};

// Where a node was hung into the tree: below the node of that number (its
// place in the tree's own list) on the After or the Before side, or as the
// root when the parent is None.
struct TreePlace {
  std::uint32_t parent = StrongVerbSearch::None;
  bool after = false;
};

// Mirrors the node just hung into the tree at that place; successor is the
// node whose key follows its key in key order, if any. Nodes must come in
// the order the tree received them.
void AddToStrongVerbSearch(const StrongVerbNode& node, TreePlace place, const StrongVerbNode* successor,
                           StrongVerbSearch& search);

// The node the plain walk from the root accepts for the word (FindStrongVerbNode
// of the word written backwards), or null.
const StrongVerbNode* FindInStrongVerbSearch(const Word& word, const StrongVerbSearch& search);

}  // namespace zentrivo
