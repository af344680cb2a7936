#pragma once

// The strong verb list in memory: an unbalanced search tree keyed by the stem
// written backwards, so that stems sharing an ending lie together and a
// lookup can find "stand" at the end of "understand".

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <span>
#include <string_view>

#include "base/bounded_string.h"
#include "formats/strong_verb_record.h"
#include "lexicon/strong_verb_search.h"

namespace zentrivo {

struct StrongVerbNode {
  Word key;  // the stem written backwards
  Word pastStem;
  Word pastParticiple;
  StrongVerbNode* After = nullptr;   // keys that sort after this one
  StrongVerbNode* Before = nullptr;  // keys that sort before this one
  std::uint32_t number = 0;          // its place in the list's nodes
};

// Key order: by unsigned character code; a key that begins another sorts first.
int CompareKeys(std::string_view a, std::string_view b);

struct KeyLess {
  bool operator()(const Word& a, const Word& b) const { return CompareKeys(a, b) < 0; }
};

// The tree owns its nodes in one arena, so that even a list whose order makes
// the tree a chain is neither built nor torn down by deep recursion.
struct StrongVerbList {
  StrongVerbNode* root = nullptr;
  std::deque<StrongVerbNode> nodes;
  // The same keys in a balanced index, to the node's place in nodes: it finds
  // where a new key hangs in the unbalanced tree without walking a path that
  // may be the whole list. Empty until a walk down the tree grows long.
  std::map<Word, std::uint32_t, KeyLess> index;
  // The same tree again, laid out for the lookup and built from this one.
  StrongVerbSearch search;

  void Clear() {
    root = nullptr;
    nodes.clear();
    index.clear();
    search.Clear();
  }
  std::size_t Size() const { return nodes.size(); }
};

// The strong verb list of the run, tree and search together: filled once at
// start-up, read-only afterwards.
extern StrongVerbList StrongVerbTree;

// The word cut to 15 characters, then written backwards.
Word ReverseWord(std::string_view word);

// Inserts a verb whose stem is already reversed. A key already present keeps
// the first record that brought it; the tree is never rebalanced.
void InsertStrongVerb(const StrongVerb& reversedRecord, StrongVerbList& tree);

// Builds a tree from verbs in the given order (stems as listed, not reversed).
void FillStrongVerbTree(std::span<const StrongVerb> verbs, StrongVerbList& tree);

}  // namespace zentrivo
