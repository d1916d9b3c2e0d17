#include "typed_arrays.h"

#include "tavlock/cipher.h"

namespace tavlock::web {

std::string CleanedKeyBytes(std::u16string_view key) {
  const std::u16string cleaned = CleanKey(key);
  return std::string(cleaned.begin(), cleaned.end());
}

std::string LetterBytes(const emscripten::val& text) {
  if (!IsUnits(text)) return BytesIn(text);
  std::string bytes;
  AppendLetterBytes(bytes, UnitsIn(text));
  return bytes;
}

void AppendLetterBytes(std::string& bytes, std::string_view text) { bytes.append(text); }

// Written for the compiler to turn into vector steps, through a plain
// pointer and without a branch: a pass over a box's 10 MB text keeps both of
// its texts this way, piece by piece.
void AppendLetterBytes(std::string& bytes, std::u16string_view text) {
  const std::size_t at = bytes.size();
  bytes.resize(at + text.size());
  char* const to = bytes.data() + at;
  const char16_t* const from = text.data();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Setting bit 5 folds "A" to "Z" onto "a" to "z"; the unsigned
    // subtraction rejects every other unit. In 16 bits throughout, eight
    // units to a vector step.
    const char16_t unit = from[i];
    const auto folded = static_cast<char16_t>(unit | u' ');
    to[i] = static_cast<char>(static_cast<char16_t>(folded - u'a') < 26 ? unit : 0);
  }
}

}  // namespace tavlock::web
