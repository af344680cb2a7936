#pragma once

// Whether a word is a strong verb, directly or as a listed stem behind one
// of the separable prefixes, and its past forms with the prefix carried over.

#include <string_view>

#include "lexicon/strong_verb_tree.h"

namespace zentrivo {

bool IsSeparablePrefix(std::string_view text);

// The search behind LookupStrongVerb; key is a word written backwards.
// Null when nothing on the search path matches.
const StrongVerbNode* FindStrongVerbNode(std::string_view key, const StrongVerbNode* subtree);

// Looks the first 15 characters of word up in the tree, unaltered. On true,
// verb holds the listed stem and the past forms with the word's prefix in
// front; on false, verb is untouched.
bool LookupStrongVerb(std::string_view word, StrongVerb& verb, const StrongVerbList& tree);
bool LookupStrongVerb(std::string_view word, StrongVerb& verb);  // in StrongVerbTree

}  // namespace zentrivo
