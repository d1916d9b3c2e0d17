// The derivation run backwards. A derivation appends the letters it chooses
// to its work string and lets them drive its later turns; undoing the
// reversal of the pieces gives those letters back in the order chosen, so
// every turn's driving letter, and with it the position it took, is known
// before the alphabet it took them from.
#include <array>
#include <cstddef>
#include <string>

#include "tavlock/cipher.h"

namespace tavlock {

Alphabet UnmixAlphabet(std::string_view key, std::string_view alphabet) {
  const std::string cleaned = CleanKey(key);
  if (cleaned.empty()) throw EmptyKeyError();
  const Alphabet result(alphabet);
  constexpr std::size_t n = AlphabetSize;
  constexpr std::size_t offset = n / 2 + 1;
  // Only the first 26 key letters are ever read, and pieces of 26 or more
  // leave one piece.
  const std::size_t length = cleaned.size() < n ? cleaned.size() : n;

  // The letters in the order chosen: the result holds the pieces of
  // `length` letters, last piece first.
  std::array<char, n> chosen{};
  std::size_t at = 0;
  std::size_t piece_start = ((n - 1) / length) * length;  // the last piece
  for (;;) {
    const std::size_t piece_end = piece_start + length < n ? piece_start + length : n;
    for (std::size_t i = piece_start; i < piece_end; ++i) chosen[i] = result[at++];
    if (piece_start == 0) break;
    piece_start -= length;
  }

  std::array<bool, n + 1> marked{};
  std::array<char, n> from{};
  for (std::size_t turn = 0; turn < n; ++turn) {
    const char driver =
        turn < length ? static_cast<char>(cleaned[turn] - 'a' + 'A') : chosen[turn - length];
    std::size_t pos = static_cast<std::size_t>(driver - 64) + offset;
    if (pos > n) pos -= n;
    while (marked[pos]) pos = pos % n + 1;
    marked[pos] = true;
    from[pos - 1] = chosen[turn];
  }
  return Alphabet(std::string_view(from.data(), n));
}

}  // namespace tavlock
