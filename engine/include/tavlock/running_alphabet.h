// One enciphering or deciphering pass, fed a text in pieces of any size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tavlock/alphabet.h"
#include "tavlock/key_schedule.h"

namespace tavlock {

enum class CipherDirection { Encipher, Decipher };

// The state of one pass: the key, the current alphabet and the count of
// letters since the last re-mix. Feeding a text in pieces gives exactly the
// output of feeding it whole, wherever the pieces are cut.
//
// The constructor derives the first alphabet from the key and the pre-key
// alphabet (and appends it to `log`); the pass then appends one alphabet per
// RekeyPeriod letters. `log` must outlive the pass.
class RunningAlphabet {
 public:
  // Throws EmptyKeyError for a key without letters and InvalidAlphabetError
  // for a pre-key alphabet that is not a permutation of A to Z; nothing is
  // logged then.
  RunningAlphabet(CipherDirection direction, std::string_view key,
                  std::string_view prekey_alphabet, AlphabetLog& log);
  RunningAlphabet(CipherDirection direction, std::u16string_view key,
                  std::string_view prekey_alphabet, AlphabetLog& log);

  // Transforms the piece into out[0 .. piece.size()). `out` may be
  // piece.data() itself (in place); otherwise the two must not overlap.
  void Transform(std::string_view piece, char* out);
  void Transform(std::u16string_view piece, char16_t* out);

  // Convenience: the transformed piece as a new text.
  std::string Feed(std::string_view piece);
  std::u16string Feed(std::u16string_view piece);

  // Letters transformed so far in this pass.
  std::uint64_t LettersHandled() const { return letters_handled_; }
  // The alphabet the next letter is transformed with.
  std::string_view CurrentAlphabet() const { return {table_.data(), AlphabetSize}; }

 private:
  template <typename CharT>
  void TransformUnits(const CharT* in, std::size_t size, CharT* out);
  void Remix(const char* from);

  CipherDirection direction_;
  KeySchedule schedule_;
  AlphabetLog& log_;
  // The current alphabet, repeated: table_[i] is its letter at position
  // i mod 26, so a shifted position needs no wrap-around and any code unit,
  // letter or not, indexes inside the table.
  alignas(64) std::array<char, 64> table_{};
  // Deciphering looks letters up by value: inverse_[code & 31] is the
  // zero-based position of that letter in the current alphabet.
  std::array<std::uint8_t, 32> inverse_{};
  std::size_t period_count_ = 0;  // letters since the last re-mix, 0 to 24
  std::uint64_t letters_handled_ = 0;
};

}  // namespace tavlock
