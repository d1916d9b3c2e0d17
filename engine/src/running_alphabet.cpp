#include "tavlock/running_alphabet.h"

#include <cstring>

#include "ascii.h"

namespace tavlock {
namespace {

// All ones for the 52 ASCII letters, zero for every other byte value. A mask
// rather than a flag, so that the pass below selects without branching.
constexpr std::array<std::uint8_t, 256> LetterMask = [] {
  std::array<std::uint8_t, 256> masks{};
  for (unsigned code = 0; code < masks.size(); ++code) {
    masks[code] = detail::IsAsciiLetter(code) ? 0xFF : 0;
  }
  return masks;
}();

template <typename CharT>
inline unsigned LetterMaskOf(unsigned code) {
  if constexpr (sizeof(CharT) == 1) {
    return LetterMask[code];
  } else {
    return LetterMask[code < LetterMask.size() ? code : 0];
  }
}

// (i mod 26) + 1: the one-based number of a zero-based position that may have
// run one alphabet length past the end.
constexpr std::array<std::uint8_t, 64> NumberOfPosition = [] {
  std::array<std::uint8_t, 64> numbers{};
  for (unsigned i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<std::uint8_t>(i % AlphabetSize + 1);
  return numbers;
}();

}  // namespace

RunningAlphabet::RunningAlphabet(CipherDirection direction, std::string_view key,
                                 std::string_view prekey_alphabet, AlphabetLog& log)
    : direction_(direction), schedule_(key), log_(log) {
  Remix(Alphabet(prekey_alphabet).view().data());
}

RunningAlphabet::RunningAlphabet(CipherDirection direction, std::u16string_view key,
                                 std::string_view prekey_alphabet, AlphabetLog& log)
    : direction_(direction), schedule_(key), log_(log) {
  Remix(Alphabet(prekey_alphabet).view().data());
}

void RunningAlphabet::Remix(const char* from) {
  char next[AlphabetSize];
  schedule_.Mix(from, next);
  std::memcpy(table_.data(), next, AlphabetSize);
  std::memcpy(table_.data() + AlphabetSize, next, AlphabetSize);
  std::memcpy(table_.data() + 2 * AlphabetSize, next, table_.size() - 2 * AlphabetSize);
  log_.Append(CurrentAlphabet());
  if (direction_ == CipherDirection::Decipher) {
    for (std::size_t pos = 0; pos < AlphabetSize; ++pos) {
      inverse_[static_cast<unsigned char>(next[pos]) & 31u] = static_cast<std::uint8_t>(pos);
    }
  }
}

// Every unit goes through the same arithmetic, letter or not, and the letter
// mask keeps the result for letters only: prose mixes letters and blanks too
// irregularly for a branch to predict well.
template <typename CharT>
void RunningAlphabet::TransformUnits(const CharT* in, std::size_t size, CharT* out) {
  const bool encipher = direction_ == CipherDirection::Encipher;
  std::size_t count = period_count_;
  std::uint64_t letters = 0;
  for (std::size_t k = 0; k < size; ++k) {
    const unsigned code = detail::Code(in[k]);
    const unsigned mask = LetterMaskOf<CharT>(code);
    const unsigned low = code & 31u;  // a letter's one-based number; the case is in the rest
    // The j-th letter of a period is shifted by the j-th letter of the alphabet.
    const unsigned shift = static_cast<unsigned char>(table_[count]) - 'A';
    const unsigned number =
        encipher
            // The letter found `shift` places back from the plain letter's own.
            ? static_cast<unsigned char>(table_[low + AlphabetSize - 1 - shift]) & 31u
            // The plain letter `shift` places on from the cipher letter's position.
            : NumberOfPosition[inverse_[low] + shift];
    out[k] = static_cast<CharT>(code ^ ((low ^ number) & mask));
    count += mask & 1u;
    letters += mask & 1u;
    if (count == RekeyPeriod) {
      Remix(table_.data());
      count = 0;
    }
  }
  period_count_ = count;
  letters_handled_ += letters;
}

void RunningAlphabet::Transform(std::string_view piece, char* out) {
  TransformUnits(piece.data(), piece.size(), out);
}

void RunningAlphabet::Transform(std::u16string_view piece, char16_t* out) {
  TransformUnits(piece.data(), piece.size(), out);
}

std::string RunningAlphabet::Feed(std::string_view piece) {
  std::string out(piece.size(), '\0');
  Transform(piece, out.data());
  return out;
}

std::u16string RunningAlphabet::Feed(std::u16string_view piece) {
  std::u16string out(piece.size(), u'\0');
  Transform(piece, out.data());
  return out;
}

}  // namespace tavlock
