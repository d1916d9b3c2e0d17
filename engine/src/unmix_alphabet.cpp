// The derivation run backwards. A derivation appends the letters it chooses
// to its work string and lets them drive its later turns; undoing the
// joining of the pieces gives those letters back in the order chosen, so
// every turn's driving letter, and with it the position it took, is known
// before the alphabet it took them from.
#include <array>
#include <cstddef>
#include <string>

#include "tavlock/cipher.h"
#include "tavlock/cipher_rules.h"

namespace tavlock {

Alphabet UnmixAlphabet(std::string_view key, std::string_view alphabet) {
  const std::string cleaned = CleanKey(key);
  if (cleaned.empty()) throw EmptyKeyError();
  const Alphabet result(alphabet);
  const std::size_t length = LettersRead(cleaned.size());
  const std::array<char, AlphabetSize> chosen = ChosenOrder(result, length);

  Marks marks;
  std::array<char, AlphabetSize> from{};
  for (std::size_t turn = 0; turn < AlphabetSize; ++turn) {
    const unsigned driver = turn < length ? static_cast<unsigned>(cleaned[turn] - 'a')
                                          : static_cast<unsigned>(chosen[turn - length] - 'A');
    from[marks.Take(StartPosition(driver))] = chosen[turn];
  }
  return Alphabet(std::string_view(from.data(), AlphabetSize));
}

}  // namespace tavlock
