/*
 * Converts between letters, numbers and places in an alphabet, and deciphers a run of letter
 * numbers under one alphabet.
 */
#include "tavlock/cipher_rules.h"

namespace tavlock {

std::vector<std::uint8_t> LetterNumbers(std::string_view text) {
  std::vector<std::uint8_t> numbers;
  numbers.reserve(text.size());
  for (const char ch : text) {
    const int number = LetterNumber(ch);
    if (number >= 0) numbers.push_back(static_cast<std::uint8_t>(number));
  }
  return numbers;
}

std::array<std::uint8_t, AlphabetSize> PositionsOf(const Alphabet& alphabet) {
  std::array<std::uint8_t, AlphabetSize> position{};
  for (std::size_t pos = 0; pos < AlphabetSize; ++pos) {
    // Inverts the alphabet: with "C" at place 7, position[2] is 7. Each letter must occur once, or
    // some entries would keep their initial 0.
    position[static_cast<std::size_t>(alphabet[pos] - 'A')] = static_cast<std::uint8_t>(pos);
  }
  return position;
}

void DecipherPeriod(const Alphabet& alphabet, std::size_t first_place,
                    std::span<const std::uint8_t> cipher, std::uint8_t* plain) {
  const std::array<std::uint8_t, AlphabetSize> position = PositionsOf(alphabet);
  for (std::size_t i = 0; i < cipher.size(); ++i) {
    // Values in `cipher` index a 26-entry table, so they must be below 26, and `plain` needs room
    // for as many.
    plain[i] = static_cast<std::uint8_t>(
        PlainNumber(position[cipher[i]], ShiftAt(alphabet, first_place + i)));
  }
}

std::array<char, AlphabetSize> ChosenOrder(const Alphabet& derived, std::size_t key_length) {
  const std::array<std::uint8_t, AlphabetSize> turn_at = TurnAtPosition(key_length);
  std::array<char, AlphabetSize> chosen{};
  // Undoes the joining of the pieces. With key length 9 the last piece, turns 18 to 25, comes
  // first, so derived[0] goes back to chosen[18].
  for (std::size_t pos = 0; pos < AlphabetSize; ++pos) chosen[turn_at[pos]] = derived[pos];
  return chosen;
}

}  // namespace tavlock
