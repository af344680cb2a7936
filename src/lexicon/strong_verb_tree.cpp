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

void InsertStrongVerb(const StrongVerb& reversedRecord, StrongVerbList& tree) {
  const Word key = reversedRecord.stem;
  const auto next = tree.index.lower_bound(key);
  if (next != tree.index.end() && CompareKeys(next->first, key) == 0) return;

  const auto added = static_cast<std::uint32_t>(tree.nodes.size());
  StrongVerbNode& node = tree.nodes.emplace_back();
  node.key = key;
  node.pastStem = reversedRecord.pastStem;
  node.pastParticiple = reversedRecord.pastParticiple;

  // Descending from the root, a new key always ends next to one of its two
  // neighbours in key order: below the earlier one's After link if that is
  // free, else below the later one's Before link. Finding them in the index
  // builds exactly the tree the descent would, in logarithmic time.
  TreePlace place;
  if (next != tree.index.begin() && tree.nodes[std::prev(next)->second].After == nullptr) {
    place = {std::prev(next)->second, true};
    tree.nodes[place.parent].After = &node;
  } else if (next != tree.index.end()) {
    place = {next->second, false};
    tree.nodes[place.parent].Before = &node;
  } else {
    tree.root = &node;
  }
  AddToStrongVerbSearch(node, place, next == tree.index.end() ? nullptr : &tree.nodes[next->second], tree.search);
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
