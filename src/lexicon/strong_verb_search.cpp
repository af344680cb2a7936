#include "lexicon/strong_verb_search.h"

#include <algorithm>
#include <bit>

#include "base/word_bits.h"
#include "lexicon/strong_verb_lookup.h"
#include "lexicon/strong_verb_tree.h"

namespace zentrivo {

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

// Keeps the start table right for a node just hung into the tree. Only
// endings that had no start can change: a new leaf lies below every start
// already found. Of those, the ones whose search ends where the node hangs
// and that the node can accept get it.
void NoteStart(const Word& key, std::uint32_t added, const StrongVerbNode* successor, StrongVerbSearch& search) {
  if (key.empty()) {
    search.emptyStem = true;
    return;
  }
  const auto first = static_cast<unsigned char>(key[0]);
  if (key.size() >= 2) {
    search.starts.NoteTwoLetterKey(first, static_cast<unsigned char>(key[1]), {&search.nodes[added], added});
    return;
  }
  // A one-letter key sorts before every key it begins, so the searches for
  // its endings that reach it are those below its next key in order: all
  // of them, unless that key begins with the same letter.
  std::size_t below = 256;
  if (successor != nullptr && static_cast<unsigned char>(successor->key[0]) == first) {
    below = static_cast<unsigned char>(successor->key[1]);
  }
  search.starts.NoteOneLetterKey(first, below, {&search.nodes[added], added});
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

// The first characters of a word, at most 15, as one number read
// little-endian: the first character in the lowest byte. Bytes at and
// behind the length may hold anything and are never looked at.
struct Letters {
  WordBits bits;
  std::size_t length;

  unsigned char operator[](std::size_t i) const { return static_cast<unsigned char>(bits >> (8 * i)); }
};

// The node where the search begins (see StartTable), or null when no
// stem ends the word and no lookup of it can succeed.
const StrongVerbSearchNode* StartOf(const Letters& letters, const StrongVerbSearch& search) {
  if (search.nodes.empty()) return nullptr;
  if (search.emptyStem) return &search.nodes.front();
  const std::size_t n = letters.length;
  if (n >= 2) {
    return search.starts.Find(letters[n - 1], letters[n - 2]).node;
  }
  if (n == 1 && search.starts.HasOneLetterKey(letters[0])) return &search.nodes.front();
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

}  // namespace

void StartTable::NoteTwoLetterKey(unsigned char first, unsigned char second, Start start) {
  if (4 * (count_ + 1) > slots_.size()) Grow();
  const std::uint32_t ending = Ending(first, second);
  std::size_t at = Home(ending);
  while (slots_[at].ending != Empty && slots_[at].ending != ending) at = (at + 1) & mask_;
  // The first node with the ending keeps it.
  if (slots_[at].ending == ending) return;
  const Start earlier = OneLetterStart(first, second);
  const Start kept = earlier.node != nullptr ? earlier : start;
  slots_[at] = {kept.node, kept.number, ending};
  ++count_;
}

void StartTable::NoteOneLetterKey(unsigned char first, std::size_t secondsBelow, Start start) {
  oneLetterKeys_[first / 64] |= std::uint64_t{1} << (first % 64);
  oneLetter_.push_back({first, static_cast<std::uint16_t>(secondsBelow), start});
}

StartTable::Start StartTable::OneLetterStart(unsigned char first, unsigned char second) const {
  // A key is in the tree once, so each letter is here once at most.
  for (const OneLetterKey& key : oneLetter_) {
    if (key.letter == first) return second < key.secondsBelow ? key.start : NoStart;
  }
  return NoStart;
}

void StartTable::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
  mask_ = slots_.size() - 1;
  count_ = 0;
  for (const Slot& slot : old) {
    if (slot.ending == Empty) continue;
    std::size_t at = Home(slot.ending);
    while (slots_[at].ending != Empty) at = (at + 1) & mask_;
    slots_[at] = slot;
    ++count_;
  }
}

void StartTable::Clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  count_ = 0;
  mask_ = 0;
  oneLetter_.clear();
  oneLetterKeys_.fill(0);
}

void AddToStrongVerbSearch(const StrongVerbNode& node, TreePlace place, const StrongVerbNode* successor,
                           StrongVerbSearch& search) {
  const auto added = static_cast<std::uint32_t>(search.nodes.size());
  const PackedKey packed = PackKey(node.key);
  const PackedKey end = EndOfKeysBeginningWith(node.key);
  const std::uint64_t borrow = end.low < packed.low ? 1 : 0;
  StrongVerbSearchNode& searchNode = search.nodes.emplace_back();
  searchNode = {packed.high, packed.low, end.high - packed.high - borrow, end.low - packed.low, {nullptr, nullptr},
                &node};
  if (place.parent != StrongVerbSearch::None) search.nodes[place.parent].next[place.after ? 1 : 0] = &searchNode;
  NoteStart(node.key, added, successor, search);
}

// The plain walk (FindStrongVerbNode) on the packed nodes: the same nodes in
// the same order, the same node accepted.
const StrongVerbNode* FindInStrongVerbSearch(const Word& word, const StrongVerbSearch& search) {
  const Letters letters{LoadWordBits(word), word.size()};
  const StrongVerbSearchNode* node = StartOf(letters, search);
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

}  // namespace zentrivo
