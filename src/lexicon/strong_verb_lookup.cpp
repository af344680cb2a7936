#include "lexicon/strong_verb_lookup.h"

#include <algorithm>

#include "lexicon/strong_verb_search.h"

namespace zentrivo {

namespace {

std::string_view FirstCharacters(std::string_view text) {
  return text.substr(0, std::min(text.size(), Word::capacity));
}

// The search on a key already cut to 15. word is the key written forwards:
// the front part in front of a node's stem is then simply its beginning.
const StrongVerbNode* FindNode(std::string_view key, std::string_view word, const StrongVerbNode* node) {
  // A loop, not a recursion: a list in key order makes the tree a chain.
  // The search stops at the first node on the path that fits and never
  // backtracks, so a stem off the path is not considered.
  while (node != nullptr) {
    const std::string_view nodeKey = node->key.view();
    // The key order of the tree (CompareKeys), and on the way whether the
    // node's key begins the searched key, which is where a prefix may stand.
    const std::size_t common = std::min(key.size(), nodeKey.size());
    std::size_t same = 0;
    while (same < common && key[same] == nodeKey[same]) ++same;
    bool after = false;
    if (same < common) {
      after = static_cast<unsigned char>(key[same]) > static_cast<unsigned char>(nodeKey[same]);
    } else if (key.size() == nodeKey.size()) {
      return node;
    } else {
      after = key.size() > nodeKey.size();
    }
    if (!after) {
      node = node->Before;
      continue;
    }
    if (same == nodeKey.size() && IsSeparablePrefix(word.substr(0, word.size() - nodeKey.size()))) {
      return node;
    }
    node = node->After;
  }
  return nullptr;
}

}  // namespace

bool IsSeparablePrefix(std::string_view text) {
  const std::string_view cut = FirstCharacters(text);
  for (std::string_view prefix : SeparablePrefixes) {
    if (cut == prefix) return true;
  }
  return false;
}

const StrongVerbNode* FindStrongVerbNode(std::string_view key, const StrongVerbNode* subtree) {
  const Word word = ReverseWord(key);
  return FindNode(FirstCharacters(key), word, subtree);
}

const StrongVerbNode* MatchStrongVerb(const Word& word, const StrongVerbList& tree) {
  return FindInStrongVerbSearch(word, tree.search);
}

bool LookupStrongVerb(std::string_view word, StrongVerb& verb, const StrongVerbList& tree) {
  const Word cut(word);
  const StrongVerbNode* node = FindInStrongVerbSearch(cut, tree.search);
  if (node == nullptr) return false;

  // The node's key begins the reversed word: the word ends in the stem.
  const std::size_t prefixLength = cut.size() - node->key.size();
  verb.stem = cut.view().substr(prefixLength);
  if (prefixLength > 0) {
    const std::string_view prefix = cut.view().substr(0, prefixLength);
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
