#pragma once

// The strong verb tree laid out a second time, for the lookup alone. The
// plain tree (strong_verb_tree.h) is the reference: this copy is built from
// it node by node as the tree grows, and a search here must stop at the very
// node the plain walk from the root stops at. What makes it fast: keys
// packed into numbers that order as the keys do, so a node costs one
// comparison; everything a step reads in one cache line; and a table that
// starts the walk part-way down, by the word's last two letters, holding
// only the endings the list's stems have.

#include <algorithm>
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

// Where the search for a word of two or more letters can begin, by its
// last two letters b, a (the first two of the key): the first node on the
// path whose key begins with those two letters or is the one letter a. The
// nodes above it cannot accept the word and the side it takes at each is
// fixed by those two letters, so the walk from there accepts the node the
// walk from the root would. Held as an open-addressed hash of the two-letter
// beginnings of the keys alone, and beside it the one-letter keys with the
// endings each can start. Of the nodes that can start an ending the one
// added first does, so an ending in the hash has its start there once and
// for all: a one-letter key noted later cannot change it.
// A node by where it lies and its number in the order nodes came.
struct SearchStart {
  const StrongVerbSearchNode* node = nullptr;
  std::uint32_t number = UINT32_MAX;
};

class StartTable {
 public:
  static constexpr std::uint32_t None = UINT32_MAX;
  using Start = SearchStart;

  // Notes a node whose key is at least two letters long and begins with
  // first, second.
  void NoteTwoLetterKey(unsigned char first, unsigned char second, Start start);
  // Notes a node whose key is the one letter first: it starts the endings
  // (first, second) for every second below secondsBelow.
  void NoteOneLetterKey(unsigned char first, std::size_t secondsBelow, Start start);
  // Where the search for a key beginning first, second begins; None when
  // no node can accept such a key.
  Start Find(unsigned char first, unsigned char second) const {
    const Start start = TwoLetterStart(Ending(first, second));
    if (start.node != nullptr || !HasOneLetterKey(first)) return start;
    return OneLetterStart(first, second);
  }
  // Some key is the one letter c.
  bool HasOneLetterKey(unsigned char c) const { return (oneLetterKeys_[c / 64] >> (c % 64) & 1) != 0; }
  // The endings held, for a look at the table's size.
  std::size_t EndingCount() const { return count_; }
  void Clear();

 private:
  // A start laid out flat, so that the ending fills what would be padding.
  struct Slot {
    const StrongVerbSearchNode* node = nullptr;
    std::uint32_t number = None;
    std::uint32_t ending = Empty;
  };
  static_assert(sizeof(Slot) == 16);
  struct OneLetterKey {
    unsigned char letter;
    std::uint16_t secondsBelow;
    Start start;
  };
  static constexpr std::uint32_t Empty = UINT32_MAX;
  static constexpr Start NoStart{};

  static std::uint32_t Ending(unsigned char first, unsigned char second) { return 256u * first + second; }
  // The second letter in the low bits, the first above them: no two endings
  // of lowercase letters share a home once the table has 1,024 slots.
  std::size_t Home(std::uint32_t ending) const { return ((ending & 0xff) ^ (ending >> 8 << 5)) & mask_; }
  Start TwoLetterStart(std::uint32_t ending) const {
    if (slots_.empty()) return NoStart;
    for (std::size_t at = Home(ending);; at = (at + 1) & mask_) {
      // An empty slot holds no start.
      const Slot& slot = slots_[at];
      if (slot.ending == ending || slot.ending == Empty) return {slot.node, slot.number};
    }
  }
  Start OneLetterStart(unsigned char first, unsigned char second) const;
  void Grow();

  // A power of two in size, never more than a quarter full: a word whose
  // ending is not here, most words, is told so at the first or second slot.
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  std::size_t mask_ = 0;
  std::vector<OneLetterKey> oneLetter_;
  std::array<std::uint64_t, 256 / 64> oneLetterKeys_{};
};

struct StrongVerbSearch {
  // In the order of the tree's nodes, so the root is the first. A deque:
  // the start table points at them as they come.
  std::deque<StrongVerbSearchNode> nodes;
  static constexpr std::uint32_t None = StartTable::None;
  // None: no stem ends the word, and it is not found.
  StartTable starts;
  // An empty stem ends every word: the search then begins at the root.
  bool emptyStem = false;

  void Clear() {
    nodes.clear();
    starts.Clear();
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
