// Shared helpers for the engine tests: seeded random texts and keys, and
// one call shape over both text types and both directions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "reference_model.h"
#include "tavlock/cipher.h"

namespace tavlock_test {

using refmodel::Direction;

inline bool IsAsciiLetter(unsigned c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

template <typename CharT>
std::size_t CountLetters(const std::basic_string<CharT>& text) {
  std::size_t n = 0;
  for (CharT ch : text) n += IsAsciiLetter(refmodel::Code(ch)) ? 1 : 0;
  return n;
}

template <typename CharT>
std::basic_string<CharT> LettersOnly(const std::basic_string<CharT>& text) {
  std::basic_string<CharT> out;
  for (CharT ch : text) {
    if (IsAsciiLetter(refmodel::Code(ch))) out.push_back(ch);
  }
  return out;
}

// Each byte becomes the unit of the same value (so 0xC1 becomes U+00C1).
inline std::u16string Widen(std::string_view bytes) {
  std::u16string out;
  for (char ch : bytes) out.push_back(static_cast<unsigned char>(ch));
  return out;
}

inline std::string AsciiUpper(std::string s) {
  for (char& ch : s) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
  }
  return s;
}

inline std::string Pass(Direction dir, std::string_view text, std::string_view key,
                        std::string_view prekey, tavlock::AlphabetLog& log) {
  return dir == Direction::Encipher ? tavlock::EncipherText(text, key, prekey, log)
                                    : tavlock::DecipherText(text, key, prekey, log);
}

inline std::u16string Pass(Direction dir, std::u16string_view text, std::u16string_view key,
                           std::string_view prekey, tavlock::AlphabetLog& log) {
  return dir == Direction::Encipher ? tavlock::EncipherText(text, key, prekey, log)
                                    : tavlock::DecipherText(text, key, prekey, log);
}

inline tavlock::CipherDirection ToEngine(Direction dir) {
  return dir == Direction::Encipher ? tavlock::CipherDirection::Encipher
                                    : tavlock::CipherDirection::Decipher;
}

inline const char* Name(Direction dir) {
  return dir == Direction::Encipher ? "Encipher" : "Decipher";
}

// Seeded, so every failure reproduces. mt19937_64's output is the same
// everywhere, and the reductions below use only %, never a distribution
// whose output could differ between standard libraries.
class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}

  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(engine_() % n); }
  bool OneIn(std::size_t n) { return Below(n) == 0; }

  char Letter() {
    char base = OneIn(2) ? 'a' : 'A';
    return static_cast<char>(base + Below(26));
  }

  // A piece of byte text that is not an ASCII letter: ASCII noise, line
  // breaks, whole UTF-8 characters, or a stray high byte.
  std::string ByteNoise() {
    static const std::vector<std::string> kNoise = {" ",
                                                    "\r\n",
                                                    "\n",
                                                    "\t",
                                                    "0",
                                                    "9",
                                                    ".",
                                                    ",",
                                                    "!",
                                                    "@",
                                                    "[",
                                                    "`",
                                                    "{",
                                                    "~",
                                                    std::string(1, '\0'),
                                                    "\x7f",
                                                    "\xc3\xa9",
                                                    "\xc5\xbf",
                                                    "\xe2\x84\xaa",
                                                    "\xc4\xb1",
                                                    "\xe2\x82\xac",
                                                    "\xf0\x9f\x98\x80",
                                                    "\xc1",
                                                    "\xe1",
                                                    "\xda",
                                                    "\xfa",
                                                    "\x80",
                                                    "\xff"};
    return kNoise[Below(kNoise.size())];
  }

  std::u16string UnitNoise() {
    static const std::vector<std::u16string> kNoise = {
        u" ",
        u"\r\n",
        u"\n",
        u"7",
        u"?",
        u"@",
        u"[",
        u"`",
        u"{",
        u"\u00e9",
        u"\u0141",
        u"\u0161",
        u"\u017f",
        u"\u0131",
        u"\u212a",
        u"\uff21",
        u"\uff41",
        u"\u4161",
        u"\ufffd",
        u"\uffff",
        u"\U0001F600",
        std::u16string(1, char16_t{0xD800}),  // unpaired high surrogate
        std::u16string(1, char16_t{0xDC41}),  // unpaired low surrogate
        std::u16string(1, char16_t{0})};
    return kNoise[Below(kNoise.size())];
  }

  // Roughly `letters` ASCII letters with noise between them.
  std::string ByteText(std::size_t letters) {
    std::string out;
    for (std::size_t i = 0; i < letters; ++i) {
      while (OneIn(3)) out += ByteNoise();
      out.push_back(Letter());
    }
    if (OneIn(2)) out += ByteNoise();
    return out;
  }

  std::u16string UnitText(std::size_t letters) {
    std::u16string out;
    for (std::size_t i = 0; i < letters; ++i) {
      while (OneIn(3)) out += UnitNoise();
      out.push_back(static_cast<char16_t>(Letter()));
    }
    if (OneIn(2)) out += UnitNoise();
    return out;
  }

  // A key of 1 to 40 letters with noise around them.
  std::string ByteKey() { return ByteText(1 + Below(40)); }
  std::u16string UnitKey() { return UnitText(1 + Below(40)); }

  // A random permutation of A to Z.
  std::string Permutation() {
    std::string a(tavlock::PlainAlphabet);
    for (std::size_t i = a.size() - 1; i > 0; --i) std::swap(a[i], a[Below(i + 1)]);
    return a;
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace tavlock_test
