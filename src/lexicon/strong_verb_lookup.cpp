#include "lexicon/strong_verb_lookup.h"

#include <algorithm>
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

// Fills a Word with text written backwards, text at most 15 characters.
void StoreReversed(std::string_view text, Word& reversed) {
  char letters[Word::capacity];
  for (std::size_t i = 0; i < text.size(); ++i) letters[i] = text[text.size() - 1 - i];
  reversed = std::string_view(letters, text.size());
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

bool LookupStrongVerb(std::string_view word, StrongVerb& verb, const StrongVerbList& tree) {
  const std::string_view cut = FirstCharacters(word);
  char key[Word::capacity];
  for (std::size_t i = 0; i < cut.size(); ++i) key[i] = cut[cut.size() - 1 - i];
  const StrongVerbNode* node = FindNode(std::string_view(key, cut.size()), cut, tree.root);
  if (node == nullptr) return false;

  StoreReversed(node->key, verb.stem);
  if (node->key.size() < cut.size()) {
    const std::string_view prefix = cut.substr(0, cut.size() - node->key.size());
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
