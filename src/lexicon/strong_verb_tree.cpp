#include "lexicon/strong_verb_tree.h"

#include <algorithm>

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

void InsertStrongVerb(const StrongVerb& reversedRecord, StrongVerbList& tree) {
  // A loop rather than the textbook recursion: the same tree, without a stack
  // as deep as the tree.
  StrongVerbNode** slot = &tree.root;
  while (*slot != nullptr) {
    const int order = CompareKeys(reversedRecord.stem, (*slot)->key);
    if (order == 0) return;
    slot = order > 0 ? &(*slot)->After : &(*slot)->Before;
  }
  StrongVerbNode& node = tree.nodes.emplace_back();
  node.key = reversedRecord.stem;
  node.pastStem = reversedRecord.pastStem;
  node.pastParticiple = reversedRecord.pastParticiple;
  *slot = &node;
}

void FillStrongVerbTree(std::span<const StrongVerb> verbs, StrongVerbList& tree) {
  tree.Clear();
  for (StrongVerb verb : verbs) {
    verb.stem = ReverseWord(verb.stem);
    InsertStrongVerb(verb, tree);
  }
}

}  // namespace zentrivo
