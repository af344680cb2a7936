/*
 * Holds three lookup tables indexed by character, all empty until FillLetterClasses runs.
 */
#include "rules/letter_classes.h"

namespace zentrivo {

LetterClass Vowels;
LetterClass Consonants;
LetterClass DoublingCharacters;

void LetterClass::Fill(std::string_view members) {
  members_.fill(false);
  // The cast keeps a negative char from indexing before the table.
  for (char c : members) members_[static_cast<unsigned char>(c)] = true;
}

void FillLetterClasses() {
  Vowels.Fill("aeiouy");
  // Formed from Vowels, so "y" can never be both.
  char consonants[26];
  std::size_t count = 0;
  for (char c = 'a'; c <= 'z'; ++c) {
    if (!Vowels.Contains(c)) consonants[count++] = c;
  }
  // The buffer has no terminator, so count, here 20, bounds it.
  Consonants.Fill(std::string_view(consonants, count));
  DoublingCharacters.Fill("bdfglmnprstz");
}

}  // namespace zentrivo
