// ASCII-only character tests shared by the engine. Every code unit is taken
// as an unsigned number, so a byte above 127 or any UTF-16 unit beyond ASCII
// is simply not a letter; nothing here depends on the locale.
#pragma once

#include <type_traits>

namespace tavlock::detail {

template <typename CharT>
constexpr unsigned Code(CharT ch) {
  return static_cast<std::make_unsigned_t<CharT>>(ch);
}

// True for "A" to "Z" and "a" to "z" only. Setting bit 5 folds the upper-case
// block onto the lower-case one; the unsigned subtraction rejects the rest.
constexpr bool IsAsciiLetter(unsigned code) { return (code | 0x20u) - 'a' < 26u; }

}  // namespace tavlock::detail
