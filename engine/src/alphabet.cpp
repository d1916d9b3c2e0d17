/*
 * Checks letters while copying them, so an Alphabet that finishes construction holds a
 * permutation.
 */
#include "tavlock/alphabet.h"

#include <cstdint>

namespace tavlock {

Alphabet::Alphabet(std::string_view text) {
  if (text.size() != AlphabetSize) throw InvalidAlphabetError();
  std::uint32_t seen = 0;
  for (std::size_t i = 0; i < AlphabetSize; ++i) {
    const char ch = text[i];
    if (ch < 'A' || ch > 'Z') throw InvalidAlphabetError();
    const std::uint32_t bit = 1u << (ch - 'A');
    // With exactly 26 letters in range, no repeat means none is missing, so `seen` needs no final
    // check; a second "C" finds bit 2 set.
    if (seen & bit) throw InvalidAlphabetError();
    seen |= bit;
    letters_[i] = ch;
  }
}

EmptyKeyError::EmptyKeyError()
    : std::invalid_argument("the key needs at least one letter A to Z") {}

InvalidAlphabetError::InvalidAlphabetError()
    : std::invalid_argument("an alphabet must hold each of the letters A to Z exactly once") {}

}  // namespace tavlock
