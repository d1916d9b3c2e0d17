#include "typed_arrays.h"

#include "tavlock/cipher.h"

namespace tavlock::web {

std::string CleanedKeyBytes(std::u16string_view key) {
  const std::u16string cleaned = CleanKey(key);
  return std::string(cleaned.begin(), cleaned.end());
}

std::string LetterBytes(const emscripten::val& text) {
  if (!IsUnits(text)) return BytesIn(text);
  const std::u16string units = UnitsIn(text);
  std::string bytes(units.size(), '\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if ((unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z')) {
      bytes[i] = static_cast<char>(unit);
    }
  }
  return bytes;
}

}  // namespace tavlock::web
