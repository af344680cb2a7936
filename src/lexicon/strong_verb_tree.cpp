#include "lexicon/strong_verb_tree.h"

#include <algorithm>
#include <iterator>

namespace zentrivo {

StrongVerbList StrongVerbTree;

Word ReverseWord(std::string_view word) {
  Word cut(word);
  Word reversed;
  for (std::size_t i = cut.size(); i-- > 0;) reversed += cut[i];
  return reversed;
}

int CompareKeys(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

PackedKey PackKey(std::string_view key) {
  const Word cut(key);
  PackedKey packed;
  for (std::size_t i = 0; i < cut.size(); ++i) {
    const std::uint64_t c = static_cast<unsigned char>(cut[i]);
    if (i < 8) {
      packed.high |= c << (8 * (7 - i));
    } else {
      packed.low |= c << (8 * (15 - i));
    }
  }
  packed.low |= cut.size();
  return packed;
}

namespace {

std::size_t Ending(unsigned char first, unsigned char second) { return 256 * std::size_t{first} + second; }

// Keeps startByEnding right for a node just hung into the tree. Only
// endings that had no start can change: a new leaf lies below every start
// already found. Of those, the ones whose search ends where the node hangs
// and that the node can accept get it.
void NoteStart(const Word& key, std::uint32_t added, const StrongVerbNode* successor, StrongVerbList& tree) {
  if (tree.startByEnding.empty()) tree.startByEnding.assign(256 * 256, StrongVerbList::None);
  if (key.empty()) {
    tree.emptyStem = true;
    return;
  }
  const auto first = static_cast<unsigned char>(key[0]);
  if (key.size() >= 2) {
    std::uint32_t& start = tree.startByEnding[Ending(first, static_cast<unsigned char>(key[1]))];
    if (start == StrongVerbList::None) start = added;
    return;
  }
  tree.oneLetterStems[first / 64] |= std::uint64_t{1} << (first % 64);
  // A one-letter key sorts before every key it begins, so the searches for
  // its endings that reach it are those below its next key in order: all
  // of them, unless that key begins with the same letter.
  std::size_t below = 256;
  if (successor != nullptr && static_cast<unsigned char>(successor->key[0]) == first) {
    below = static_cast<unsigned char>(successor->key[1]);
  }
  for (std::size_t second = 0; second < below; ++second) {
    std::uint32_t& start = tree.startByEnding[Ending(first, static_cast<unsigned char>(second))];
    if (start == StrongVerbList::None) start = added;
  }
}

// The least packed key above every key that begins with the given one: its
// characters as a number, plus one in the last of them.
PackedKey EndOfKeysBeginningWith(const Word& key) {
  if (key.empty()) return {~std::uint64_t{0}, ~std::uint64_t{0}};
  PackedKey end = PackKey(key);
  end.low &= ~std::uint64_t{0xff};
  const std::size_t lastByte = key.size() - 1;  // from the top, 0 to 14
  std::uint64_t carry = 0;
  if (lastByte >= 8) {
    const std::uint64_t step = std::uint64_t{1} << (8 * (15 - lastByte));
    end.low += step;
    carry = end.low < step ? 1 : 0;
  } else {
    carry = 1;
  }
  if (carry != 0) {
    const std::uint64_t step = lastByte >= 8 ? 1 : std::uint64_t{1} << (8 * (7 - lastByte));
    end.high += step;
    // Only keys of bytes 0xff throughout overflow; nothing sorts above them.
    if (end.high < step) return {~std::uint64_t{0}, ~std::uint64_t{0}};
  }
  return end;
}

}  // namespace

void InsertStrongVerb(const StrongVerb& reversedRecord, StrongVerbList& tree) {
  const Word key = reversedRecord.stem;
  const auto next = tree.index.lower_bound(key);
  if (next != tree.index.end() && CompareKeys(next->first, key) == 0) return;

  const auto added = static_cast<std::uint32_t>(tree.nodes.size());
  StrongVerbNode& node = tree.nodes.emplace_back();
  node.key = key;
  node.pastStem = reversedRecord.pastStem;
  node.pastParticiple = reversedRecord.pastParticiple;

  const PackedKey packed = PackKey(key);
  const PackedKey end = EndOfKeysBeginningWith(key);
  StrongVerbSearchNode& searchNode = tree.search.emplace_back();
  const std::uint64_t borrow = end.low < packed.low ? 1 : 0;
  searchNode = {packed.high, packed.low, end.high - packed.high - borrow, end.low - packed.low, {nullptr, nullptr},
                &node};

  // Descending from the root, a new key always ends next to one of its two
  // neighbours in key order: below the earlier one's After link if that is
  // free, else below the later one's Before link. Finding them in the index
  // builds exactly the tree the descent would, in logarithmic time.
  if (next != tree.index.begin() && tree.nodes[std::prev(next)->second].After == nullptr) {
    const std::uint32_t parent = std::prev(next)->second;
    tree.nodes[parent].After = &node;
    tree.search[parent].next[1] = &searchNode;
  } else if (next != tree.index.end()) {
    tree.nodes[next->second].Before = &node;
    tree.search[next->second].next[0] = &searchNode;
  } else {
    tree.root = &node;
  }
  NoteStart(key, added, next == tree.index.end() ? nullptr : &tree.nodes[next->second], tree);
  tree.index.emplace_hint(next, key, added);
}

void FillStrongVerbTree(std::span<const StrongVerb> verbs, StrongVerbList& tree) {
  tree.Clear();
  for (StrongVerb verb : verbs) {
    verb.stem = ReverseWord(verb.stem);
    InsertStrongVerb(verb, tree);
  }
}

}  // namespace zentrivo
