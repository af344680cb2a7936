// Arbitrary bytes as "sverbs.dat": loaded through the tutor's own file
// path, then looked up with words made from the records and the input,
// each answer checked against a plain tree built straight from the rules
// of the list: no packed keys, no index, no shortcuts.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "lexicon/strong_verb_file.h"
#include "lexicon/strong_verb_lookup.h"
#include "lexicon/strong_verb_tree.h"

namespace {

using namespace zentrivo;

// "re", ten other prefixes, and those ten again with "re" in front. All are shorter than 15 bytes,
// so cutting a longer text can't turn it into one of them.
constexpr const char* Prefixes[] = {"re",    "mis",   "par",  "un",   "under", "over",   "be",
                                    "for",   "fore",  "out",  "in",   "remis", "repar",  "reun",
                                    "reunder", "reover", "rebe", "refor", "refore", "reout", "rein"};

// The key is the stem spelled backwards. Smaller keys hang under before and greater ones under
// after, and each node owns its children.
struct PlainNode {
  std::string key;
  std::string pastStem;
  std::string pastParticiple;
  std::unique_ptr<PlainNode> before;
  std::unique_ptr<PlainNode> after;
};

// Bytes compare as unsigned, so 0x80 and above sort after ASCII whether or not char is signed.
// When one text begins the other, the shorter comes first: "og" before "ogre".
int PlainCompare(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string Cut(std::string_view text) { return std::string(text.substr(0, 15)); }

// The cut comes before the reversal, so a long word loses its last letters, not its first.
std::string Backwards(std::string_view text) {
  std::string word = Cut(text);
  std::reverse(word.begin(), word.end());
  return word;
}

bool PlainIsPrefix(std::string_view text) {
  const std::string cut = Cut(text);
  return std::any_of(std::begin(Prefixes), std::end(Prefixes), [&](const char* p) { return cut == p; });
}

// The search exactly as the list's rules give it, one node at a time.
const PlainNode* PlainFind(const std::string& key, const PlainNode* node) {
  while (node != nullptr) {
    const int order = PlainCompare(key, node->key);
    // A key that extends a node's key always sorts after it, so the smaller side needs no prefix
    // test.
    if (order < 0) {
      node = node->before.get();
      continue;
    }
    if (order == 0) return node;
    std::string head = key;
    std::string rest;
    if (key.size() > node->key.size()) {
      head = key.substr(0, node->key.size());
      // Words are reversed, so a prefix ends up at the tail: "undergo" is "ogrednu", which leaves
      // "rednu" after the node "og" and turns back into "under".
      rest = Backwards(key.substr(node->key.size()));
    }
    // The first fitting node on the way down wins, so record order matters: "remisgo" gives "go"
    // if that stem came first, but "misgo" if that one did.
    if (head == node->key && PlainIsPrefix(rest)) return node;
    node = node->after.get();
  }
  return nullptr;
}

// A length byte followed by up to 15 bytes of text; a length of 200 reads as 15. The caller must
// make sure that 16 bytes are there.
std::string Field(const std::uint8_t* field) {
  return std::string(reinterpret_cast<const char*>(field + 1), std::min<std::size_t>(field[0], 15));
}

// One file for every input, rewritten in place: a regular file, as the loader demands.
int ScratchFile() {
  static const int fd = memfd_create("sverbs.dat", 0);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ScratchFile();
  FUZZ_CHECK(fd >= 0);
  // Without this, a shorter input would keep the tail of a longer one before it.
  FUZZ_CHECK(ftruncate(fd, 0) == 0);
  FUZZ_CHECK(pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));
  const std::string path = "/proc/self/fd/" + std::to_string(fd);

  StrongVerbList tree;
  FUZZ_CHECK(ReadStrongVerbList(path, tree) == StrongVerbListLoad::Loaded);

  std::unique_ptr<PlainNode> root;
  std::size_t distinct = 0;
  std::vector<std::string> words;
  for (std::size_t at = 0; at + StrongVerbRecordSize <= size; at += StrongVerbRecordSize) {
    const std::string stem = Field(data + at);
    const std::string key = Backwards(stem);
    // The slot points at the owning link itself, so one walk finds either the equal node or the
    // empty link where a new one belongs.
    std::unique_ptr<PlainNode>* slot = &root;
    while (*slot != nullptr) {
      const int order = PlainCompare(key, (*slot)->key);
      // The first record of a stem stands; later ones with the same stem add no node and don't
      // count as distinct.
      if (order == 0) break;
      slot = order < 0 ? &(*slot)->before : &(*slot)->after;
    }
    if (*slot == nullptr) {
      *slot = std::make_unique<PlainNode>(PlainNode{key, Field(data + at + 16), Field(data + at + 32), {}, {}});
      ++distinct;
    }
    words.push_back(stem);
    // These can pass 15 bytes, which puts the cut to the test as well as the prefixes.
    for (const char* prefix : Prefixes) words.push_back(prefix + stem);
    if (!stem.empty()) words.push_back(stem.substr(1));
    words.push_back("x" + stem);
  }
  FUZZ_CHECK(tree.Size() == distinct);
  // The tail of the file, cut into words of its own: any bytes at all.
  const std::size_t tail = size - size % StrongVerbRecordSize;
  // Steps of 7 with up to 17 bytes each make words that overlap and can run past the 15-byte cut.
  for (std::size_t at = tail; at < size; at += 7) {
    words.emplace_back(reinterpret_cast<const char*>(data + at), std::min<std::size_t>(17, size - at));
  }
  words.emplace_back();

  for (const std::string& word : words) {
    const StrongVerb untouched{"untouched", "u", "u"};
    // Starts from a known value, so a failed lookup that writes to its result is noticed.
    StrongVerb found = untouched;
    const bool isFound = LookupStrongVerb(word, found, tree);
    const std::string w = Cut(word);
    const PlainNode* node = PlainFind(Backwards(w), root.get());
    FUZZ_CHECK(isFound == (node != nullptr));
    if (node == nullptr) {
      FUZZ_CHECK(found == untouched);
      continue;
    }
    // Whatever stands before the stem: "undergo" has 7 letters and "go" 2, so the first 5,
    // "under", go in front of both past forms.
    const std::string prefix = node->key.size() < w.size() ? w.substr(0, w.size() - node->key.size()) : "";
    FUZZ_CHECK(found.stem == Backwards(node->key));
    // Joining can pass the limit again: a prefix of 5 and a past stem of 12 make 17 bytes, cut to
    // 15.
    FUZZ_CHECK(found.pastStem == Cut(prefix + node->pastStem));
    FUZZ_CHECK(found.pastParticiple == Cut(prefix + node->pastParticiple));
  }
  return 0;
}
