// A crib placed at one letter offset of a cipher text, cut into the periods
// it covers: the known pairs of plain and cipher letter at each place.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tavlock/alphabet.h"

namespace tavlock::analysis::internal {

// The known letters of one period: at place j (0 to 24) plain letter
// plain[j] was enciphered to cipher[j], both numbered from 0. Every known
// place says x(j) + y(cipher[j]) = plain[j] (mod 26), with x(j) the number
// of the alphabet's j-th letter and y(c) the position of letter c
// (CipherPosition in tavlock/cipher_rules.h).
struct PeriodLetters {
  std::uint32_t known = 0;  // bit j: place j is known
  std::array<std::uint8_t, 32> plain{};
  std::array<std::uint8_t, 32> cipher{};
  std::array<std::uint32_t, AlphabetSize> places_of_cipher{};  // bit j: cipher[j] is the letter
  int Count() const { return std::popcount(known); }
};

// The crib at one offset.
struct Placement {
  std::uint64_t offset = 0;        // of the crib's first letter, from 0
  std::uint64_t first_period = 0;  // the period that letter is in, from 0
  std::vector<PeriodLetters> periods;
};

// `cipher` and `crib` are letter numbers; the crib fits in the text from
// `offset`.
Placement Place(std::span<const std::uint8_t> cipher, std::span<const std::uint8_t> crib,
                std::uint64_t offset);

// Whether the alphabet enciphers every known plain letter of the period to
// its cipher letter.
bool Fits(const Alphabet& alphabet, const PeriodLetters& period);

}  // namespace tavlock::analysis::internal
