#pragma once

// Whether a word is a strong verb, directly or as a listed stem behind one
// of the separable prefixes, and its past forms with the prefix carried over.

#include <array>
#include <string_view>

#include "lexicon/strong_verb_tree.h"

namespace zentrivo {

// "re", ten prefixes, and "re" in front of each of those ten. Used only as a
// set, so the order changes no answer.
inline constexpr std::array<std::string_view, 21> SeparablePrefixes = {
    "re",
    "mis",   "par",   "un",   "under",   "over",   "be",   "for",   "fore",   "out",   "in",
    "remis", "repar", "reun", "reunder", "reover", "rebe", "refor", "refore", "reout", "rein",
};

// True when the text, cut to 15 characters, is one whole separable prefix.
bool IsSeparablePrefix(std::string_view text);

// The search behind LookupStrongVerb, walked in the plain tree; key is a word
// written backwards (cut to 15). Null when no node on the search path equals
// the word or ends it behind a whole separable prefix.
const StrongVerbNode* FindStrongVerbNode(std::string_view key, const StrongVerbNode* subtree);

// Looks the first 15 characters of word up in the tree, unaltered. On true,
// verb holds the listed stem and the past forms with the word's prefix in
// front; on false, verb is untouched.
bool LookupStrongVerb(std::string_view word, StrongVerb& verb, const StrongVerbList& tree);
// The node that LookupStrongVerb accepts for the word, or null, for callers
// that build the past forms themselves: the word ends in the node's stem
// (its key written forwards), and the characters in front of it are the
// prefix.
const StrongVerbNode* MatchStrongVerb(const Word& word, const StrongVerbList& tree);
bool LookupStrongVerb(std::string_view word, StrongVerb& verb);  // in StrongVerbTree

}  // namespace zentrivo
