// The alphabet value type, the log every derived alphabet goes to, where a
// pass can take its alphabets from, and the errors a cipher call can raise.
// Standard C++ only.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tavlock {

inline constexpr std::string_view PlainAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::size_t AlphabetSize = PlainAlphabet.size();

// A pass re-mixes its alphabet after every RekeyPeriod letters. The shift of
// a period's j-th letter is the alphabet's j-th letter, so a period is never
// longer than an alphabet.
inline constexpr std::size_t RekeyPeriod = 25;
static_assert(RekeyPeriod <= AlphabetSize, "each place of a period has its shift letter");

// 26 upper-case letters, each of A to Z exactly once. It lives by value, so
// deriving one never touches the heap.
class Alphabet {
 public:
  constexpr Alphabet() {
    for (std::size_t i = 0; i < AlphabetSize; ++i) letters_[i] = PlainAlphabet[i];
  }
  // Throws InvalidAlphabetError unless `text` is a permutation of A to Z.
  explicit Alphabet(std::string_view text);

  constexpr std::string_view view() const { return {letters_.data(), letters_.size()}; }
  constexpr operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }

  // Zero-based: [0] is the first letter.
  constexpr char operator[](std::size_t i) const { return letters_[i]; }
  friend constexpr bool operator==(const Alphabet&, const Alphabet&) = default;

 private:
  std::array<char, AlphabetSize> letters_{};
};

// A key whose cleaned form is empty: there is no letter to drive a derivation.
class EmptyKeyError : public std::invalid_argument {
 public:
  EmptyKeyError();
};

// An alphabet argument that is not 26 distinct letters A to Z.
class InvalidAlphabetError : public std::invalid_argument {
 public:
  InvalidAlphabetError();
};

// The sink every derived alphabet is appended to, in the order of derivation.
class AlphabetLog {
 public:
  virtual ~AlphabetLog() = default;
  virtual void Append(std::string_view alphabet) = 0;
};

// Keeps every appended alphabet.
class AlphabetCollector final : public AlphabetLog {
 public:
  void Append(std::string_view alphabet) override { alphabets_.emplace_back(alphabet); }
  const std::vector<std::string>& alphabets() const { return alphabets_; }
  std::size_t size() const { return alphabets_.size(); }

 private:
  std::vector<std::string> alphabets_;
};

// Hands a pass its alphabets in place of deriving them (see
// RunningAlphabet): each call gives the next alphabet of the pass's sequence,
// the first cipher alphabet first. AlphabetChain is the source that derives
// them.
class AlphabetSource {
 public:
  virtual ~AlphabetSource() = default;
  virtual Alphabet Next() = 0;
};

// Discards every appended alphabet.
class NullAlphabetLog final : public AlphabetLog {
 public:
  void Append(std::string_view) override {}
};

}  // namespace tavlock
