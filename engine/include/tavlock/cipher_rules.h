// The cipher's rules one step at a time, for the code that takes it apart:
// the trace of a pass and the attacks on it. Each rule is written here once;
// the engine's own derivation (src/derivation.h) and pass run the same rules
// in forms built for speed, and derive from these where they can.
//
// Numbers here count from 0: letters 0 ("A") to 25 ("Z"), positions 0 to 25
// of an alphabet, places 0 to 24 of a period, turns 0 to 25 of a
// derivation. What a person is shown counts from 1.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tavlock/alphabet.h"

namespace tavlock {

// ---- Letters as numbers

// The number of an ASCII letter of either case, 0 for "A" and "a" to 25 for
// "Z" and "z"; -1 for every other character.
[[nodiscard]] constexpr int LetterNumber(char ch) {
  const unsigned folded = static_cast<unsigned char>(ch) | 0x20u;
  return folded - 'a' < AlphabetSize ? static_cast<int>(folded - 'a') : -1;
}

// The upper-case letter of a number 0 to 25.
[[nodiscard]] constexpr char UpperLetter(unsigned number) {
  return static_cast<char>('A' + number);
}

// The ASCII letters of `text` as numbers, in their order.
[[nodiscard]] std::vector<std::uint8_t> LetterNumbers(std::string_view text);

// ---- One period: each letter through the period's alphabet

// For v from -26 to 51.
[[nodiscard]] constexpr unsigned Mod26(int v) {
  return static_cast<unsigned>(v < 0 ? v + 26 : (v >= 26 ? v - 26 : v));
}

// The letter at place j of a period is enciphered through the period's
// alphabet A and its shift, the number of A's j-th letter (the shift
// letter): the plain letter's number moved back by the shift is the
// position of the cipher letter in A. So, with x the shift and y the cipher
// letter's position, x + y = plain (mod 26), at every place.
[[nodiscard]] constexpr unsigned CipherPosition(unsigned plain, unsigned shift) {
  return Mod26(static_cast<int>(plain) - static_cast<int>(shift));
}
// Deciphering moves the cipher letter's position forward by the shift.
[[nodiscard]] constexpr unsigned PlainNumber(unsigned position, unsigned shift) {
  return Mod26(static_cast<int>(position + shift));
}
// The shift at place j of a period whose alphabet is A.
[[nodiscard]] constexpr unsigned ShiftAt(const Alphabet& alphabet, std::size_t place) {
  return static_cast<unsigned>(alphabet[place] - 'A');
}

// Where each letter stands in an alphabet: [letter number] = position.
[[nodiscard]] std::array<std::uint8_t, AlphabetSize> PositionsOf(const Alphabet& alphabet);

// Deciphers the cipher letters (numbers) at places first_place,
// first_place + 1, ... of one period (first_place + cipher.size() is at most
// RekeyPeriod) through the period's alphabet, writing their plain numbers to
// plain[0 .. cipher.size()).
void DecipherPeriod(const Alphabet& alphabet, std::size_t first_place,
                    std::span<const std::uint8_t> cipher, std::uint8_t* plain);

// ---- One derivation: its turns, and the pieces their letters are cut into

// A derivation reads at most this many letters of its key: a longer key
// derives as its first 26 letters do.
[[nodiscard]] constexpr std::size_t LettersRead(std::size_t cleaned_key_length) {
  return cleaned_key_length < AlphabetSize ? cleaned_key_length : AlphabetSize;
}

// Where a turn starts looking, for the letter it reads: the letter's value
// (1 for "A") plus floor(26 / 2) + 1, wrapped once; here as a position from
// 0.
[[nodiscard]] constexpr unsigned StartPosition(unsigned letter) {
  const unsigned position = letter + AlphabetSize / 2 + 1;
  return position >= AlphabetSize ? position - AlphabetSize : position;
}
// The letter whose turn starts at `position`.
[[nodiscard]] constexpr unsigned LetterStartingAt(unsigned position) {
  return (position + AlphabetSize - (AlphabetSize / 2 + 1)) % AlphabetSize;
}

// The positions one derivation has taken so far.
class Marks {
 public:
  [[nodiscard]] constexpr bool Taken(unsigned position) const {
    return (taken_ >> position & 1u) != 0;
  }
  // The position a turn that starts at `start` takes: the first one from
  // there not taken yet, wrapping from the last position to the first (the
  // taken ones before it are those the turn steps over); it is taken from
  // then on. Some position is free.
  constexpr unsigned Take(unsigned start) {
    const std::uint32_t free = ~taken_ & ((1u << AlphabetSize) - 1);
    const std::uint32_t from_start = free & (~0u << start);
    const auto position = static_cast<unsigned>(std::countr_zero(from_start ? from_start : free));
    taken_ |= 1u << position;
    return position;
  }
  // One bit per position, set once taken.
  [[nodiscard]] constexpr std::uint32_t bits() const { return taken_; }

 private:
  std::uint32_t taken_ = 0;
};

// The letters a derivation's turns choose, in turn order (G), are cut into
// pieces of the key's length (of LettersRead letters: one piece for 26 and
// more) and the pieces joined last first, each keeping its order: the turn
// whose letter lands at each position of the result.
[[nodiscard]] constexpr std::array<std::uint8_t, AlphabetSize> TurnAtPosition(
    std::size_t key_length) {
  const std::size_t length = LettersRead(key_length);
  std::array<std::uint8_t, AlphabetSize> turn_at{};
  std::size_t position = 0;
  for (std::size_t start = (AlphabetSize - 1) / length * length;; start -= length) {
    const std::size_t end = start + length < AlphabetSize ? start + length : AlphabetSize;
    for (std::size_t turn = start; turn < end; ++turn) {
      turn_at[position++] = static_cast<std::uint8_t>(turn);
    }
    if (start == 0) break;
  }
  return turn_at;
}

// The inverse: the position in the result of each turn's letter.
[[nodiscard]] constexpr std::array<std::uint8_t, AlphabetSize> PositionOfTurn(
    std::size_t key_length) {
  const std::array<std::uint8_t, AlphabetSize> turn_at = TurnAtPosition(key_length);
  std::array<std::uint8_t, AlphabetSize> position{};
  for (std::size_t pos = 0; pos < AlphabetSize; ++pos) {
    position[turn_at[pos]] = static_cast<std::uint8_t>(pos);
  }
  return position;
}

// The letters of a derived alphabet in the order its turns chose them: the
// joining of the pieces undone, for a key of `key_length` letters.
[[nodiscard]] std::array<char, AlphabetSize> ChosenOrder(const Alphabet& derived,
                                                         std::size_t key_length);

}  // namespace tavlock
