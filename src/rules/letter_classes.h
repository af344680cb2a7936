#pragma once

// The three letter classes the spelling rules test, filled once at start-up.

#include <array>
#include <string_view>

namespace zentrivo {

class LetterClass {
 public:
  // Replaces the members with the characters given.
  void Fill(std::string_view members);
  // '\0', the "no letter" of a position outside a word, is never a member.
  bool Contains(char c) const { return members_[static_cast<unsigned char>(c)]; }

 private:
  std::array<bool, 256> members_{};
};

extern LetterClass Vowels;              // a e i o u y
extern LetterClass Consonants;          // the other twenty lower-case letters
extern LetterClass DoublingCharacters;  // b d f g l m n p r s t z

// Fills Vowels, Consonants and DoublingCharacters, in that order.
void FillLetterClasses();

}  // namespace zentrivo
