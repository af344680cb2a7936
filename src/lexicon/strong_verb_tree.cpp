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

namespace {

// Most lists make a shallow tree, and the walk down it finds a new key's
// place at once. A walk this long, which a list in key order makes of every
// walk, switches the list over to the index for good.
constexpr std::size_t LongestWalk = 64;

// Hangs the node, already in tree.nodes, at its place and mirrors it in the
// search; successor is the node whose key follows its key, if any.
void Hang(StrongVerbNode& node, TreePlace place, const StrongVerbNode* successor, StrongVerbList& tree) {
  if (place.parent == StrongVerbSearch::None) {
    tree.root = &node;
  } else if (place.after) {
    tree.nodes[place.parent].After = &node;
  } else {
    tree.nodes[place.parent].Before = &node;
  }
  AddToStrongVerbSearch(node, place, successor, tree.search);
}

StrongVerbNode& AddNode(const StrongVerb& reversedRecord, StrongVerbList& tree) {
  StrongVerbNode& node = tree.nodes.emplace_back();
  node.number = static_cast<std::uint32_t>(tree.nodes.size() - 1);
  node.key = reversedRecord.stem;
  node.pastStem = reversedRecord.pastStem;
  node.pastParticiple = reversedRecord.pastParticiple;
  return node;
}

// The plain descent from the root; false when it grew too long to finish.
bool InsertByWalking(const StrongVerb& reversedRecord, StrongVerbList& tree) {
  const Word& key = reversedRecord.stem;
  TreePlace place;
  const StrongVerbNode* successor = nullptr;  // the last node the walk went Before
  std::size_t depth = 0;
  for (const StrongVerbNode* at = tree.root; at != nullptr; ++depth) {
    if (depth == LongestWalk) return false;
    const int order = CompareKeys(key, at->key);
    if (order == 0) return true;
    place = {at->number, order > 0};
    if (order < 0) successor = at;
    at = order > 0 ? at->After : at->Before;
  }
  Hang(AddNode(reversedRecord, tree), place, successor, tree);
  return true;
}

}  // namespace

void InsertStrongVerb(const StrongVerb& reversedRecord, StrongVerbList& tree) {
  if (tree.index.empty()) {
    if (InsertByWalking(reversedRecord, tree)) return;
    for (const StrongVerbNode& node : tree.nodes) tree.index.emplace(node.key, node.number);
  }
  const Word key = reversedRecord.stem;
  const auto next = tree.index.lower_bound(key);
  if (next != tree.index.end() && CompareKeys(next->first, key) == 0) return;

  StrongVerbNode& node = AddNode(reversedRecord, tree);

  // Descending from the root, a new key always ends next to one of its two
  // neighbours in key order: below the earlier one's After link if that is
  // free, else below the later one's Before link. Finding them in the index
  // builds exactly the tree the descent would, in logarithmic time.
  TreePlace place;
  if (next != tree.index.begin() && tree.nodes[std::prev(next)->second].After == nullptr) {
    place = {std::prev(next)->second, true};
  } else if (next != tree.index.end()) {
    place = {next->second, false};
  }
  Hang(node, place, next == tree.index.end() ? nullptr : &tree.nodes[next->second], tree);
  tree.index.emplace_hint(next, key, node.number);
}

void FillStrongVerbTree(std::span<const StrongVerb> verbs, StrongVerbList& tree) {
  tree.Clear();
  for (StrongVerb verb : verbs) {
    verb.stem = ReverseWord(verb.stem);
    InsertStrongVerb(verb, tree);
  }
}

}  // namespace zentrivo
