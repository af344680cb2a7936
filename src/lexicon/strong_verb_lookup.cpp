#include "lexicon/strong_verb_lookup.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "base/word_bits.h"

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

// The first characters of a word, at most 15, as one number read
// little-endian: the first character in the lowest byte. Bytes at and
// behind the length may hold anything and are never looked at.
struct Letters {
  WordBits bits;
  std::size_t length;

  unsigned char operator[](std::size_t i) const { return static_cast<unsigned char>(bits >> (8 * i)); }
};

Letters LettersOf(std::string_view cut) {
  unsigned char bytes[16] = {};
  std::memcpy(bytes, cut.data(), cut.size());
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  std::memcpy(&low, bytes, 8);
  std::memcpy(&high, bytes + 8, 8);
  return {JoinBits(high, low), cut.size()};
}

Letters LettersOf(const Word& word) { return {LoadWordBits(word), word.size()}; }

// The node where the search begins (see startByEnding), or null when no
// stem ends the word and no lookup of it can succeed.
const StrongVerbSearchNode* StartOf(const Letters& letters, const StrongVerbList& tree) {
  if (tree.search.empty()) return nullptr;
  if (tree.emptyStem) return &tree.search.front();
  const std::size_t n = letters.length;
  if (n >= 2) {
    const std::uint32_t start = tree.startByEnding[256 * std::size_t{letters[n - 1]} + letters[n - 2]];
    return start == StrongVerbList::None ? nullptr : &tree.search[start];
  }
  if (n == 1 && (tree.oneLetterStems[letters[0] / 64] >> (letters[0] % 64) & 1) != 0) {
    return &tree.search.front();
  }
  return nullptr;
}

// PackKey of the word written backwards. Read as a little-endian number the
// word has its last letter highest; shifted to the top it is the reversed
// key, packed, and the characters behind the word fall out.
WordBits PackReversed(const Letters& letters) {
  static_assert(std::endian::native == std::endian::little);
  if (letters.length == 0) return 0;
  return letters.bits << (8 * (16 - letters.length)) | letters.length;
}

// Each separable prefix as the number its letters make read little-endian,
// its length in the top byte, so that a candidate costs one comparison each.
constexpr std::uint64_t PackPrefix(std::string_view prefix) {
  std::uint64_t packed = std::uint64_t{prefix.size()} << 56;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    packed |= std::uint64_t{static_cast<unsigned char>(prefix[i])} << (8 * i);
  }
  return packed;
}

constexpr std::array<std::uint64_t, SeparablePrefixes.size()> PackedPrefixes = [] {
  std::array<std::uint64_t, SeparablePrefixes.size()> packed{};
  for (std::size_t i = 0; i < SeparablePrefixes.size(); ++i) packed[i] = PackPrefix(SeparablePrefixes[i]);
  return packed;
}();

constexpr std::size_t LongestPrefix = 7;
static_assert(std::ranges::all_of(SeparablePrefixes,
                                  [](std::string_view prefix) { return prefix.size() <= LongestPrefix; }));

// IsSeparablePrefix of the first `length` letters.
bool BeginsWithSeparablePrefix(const Letters& letters, std::size_t length) {
  if (length > LongestPrefix) return false;
  const auto first = static_cast<std::uint64_t>(letters.bits);
  const std::uint64_t candidate =
      (first & ((std::uint64_t{1} << (8 * length)) - 1)) | std::uint64_t{length} << 56;
  return std::ranges::find(PackedPrefixes, candidate) != PackedPrefixes.end();
}

// FindNode on the search array: the same nodes in the same order, the same
// node accepted.
const StrongVerbNode* FindPacked(const Letters& letters, const StrongVerbList& tree) {
  const StrongVerbSearchNode* node = StartOf(letters, tree);
  if (node == nullptr) return nullptr;
  const WordBits key = PackReversed(letters);
  while (node != nullptr) {
    const WordBits nodeKey = JoinBits(node->keyHigh, node->keyLow);
    // Unsigned, a key below the node's wraps round far above the span: the
    // node's key begins the searched key, and the word ends in the node's
    // stem, only in this range.
    if (key - nodeKey < JoinBits(node->spanHigh, node->spanLow)) {
      const std::size_t stemLength = node->keyLow & 0xff;
      if (key == nodeKey || BeginsWithSeparablePrefix(letters, letters.length - stemLength)) {
        return node->node;
      }
    }
    node = node->next[key >= nodeKey];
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
  return FindPacked(LettersOf(word), tree);
}

bool LookupStrongVerb(std::string_view word, StrongVerb& verb, const StrongVerbList& tree) {
  const std::string_view cut = FirstCharacters(word);
  const StrongVerbNode* node = FindPacked(LettersOf(cut), tree);
  if (node == nullptr) return false;

  // The node's key begins the reversed word: the word ends in the stem.
  const std::size_t prefixLength = cut.size() - node->key.size();
  verb.stem = cut.substr(prefixLength);
  if (prefixLength > 0) {
    const std::string_view prefix = cut.substr(0, prefixLength);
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
