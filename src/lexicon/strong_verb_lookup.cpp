#include "lexicon/strong_verb_lookup.h"

#include <array>

namespace zentrivo {

namespace {

// "re", ten prefixes, and "re" in front of each of those ten. Used only as a
// set, so the order changes no answer.
constexpr std::array<std::string_view, 21> SeparablePrefixes = {
    "re",
    "mis",   "par",   "un",   "under",   "over",   "be",   "for",   "fore",   "out",   "in",
    "remis", "repar", "reun", "reunder", "reover", "rebe", "refor", "refore", "reout", "rein",
};

}  // namespace

bool IsSeparablePrefix(std::string_view text) {
  const Word cut(text);
  for (std::string_view prefix : SeparablePrefixes) {
    if (cut == prefix) return true;
  }
  return false;
}

const StrongVerbNode* FindStrongVerbNode(std::string_view key, const StrongVerbNode* subtree) {
  const Word cut(key);
  const std::string_view word = cut.view();
  // A loop, not a recursion: a list in key order makes the tree a chain.
  // The search stops at the first node on the path that fits and never
  // backtracks, so a stem off the path is not considered.
  for (const StrongVerbNode* node = subtree; node != nullptr;) {
    const std::string_view nodeKey = node->key.view();
    const int order = CompareKeys(word, nodeKey);
    if (order < 0) {
      node = node->Before;
      continue;
    }
    if (order == 0) return node;
    if (word.size() > nodeKey.size() && word.substr(0, nodeKey.size()) == nodeKey &&
        IsSeparablePrefix(ReverseWord(word.substr(nodeKey.size())))) {
      return node;
    }
    node = node->After;
  }
  return nullptr;
}

bool LookupStrongVerb(std::string_view word, StrongVerb& verb, const StrongVerbList& tree) {
  const Word cut(word);
  const StrongVerbNode* node = FindStrongVerbNode(ReverseWord(cut), tree.root);
  if (node == nullptr) return false;

  verb.stem = ReverseWord(node->key);
  if (node->key.size() < cut.size()) {
    const std::string_view prefix = cut.view().substr(0, cut.size() - node->key.size());
    verb.pastStem = prefix;
    verb.pastStem += node->pastStem;
    verb.pastParticiple = prefix;
    verb.pastParticiple += node->pastParticiple;
  } else {
    verb.pastStem = node->pastStem;
    verb.pastParticiple = node->pastParticiple;
  }
  return true;
}

bool LookupStrongVerb(std::string_view word, StrongVerb& verb) {
  return LookupStrongVerb(word, verb, StrongVerbTree);
}

}  // namespace zentrivo
