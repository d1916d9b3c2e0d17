// One enciphering or deciphering pass, fed a text in pieces of any size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tavlock/alphabet.h"

namespace tavlock {

enum class CipherDirection { Encipher, Decipher };

// The state of one pass: the key, the current alphabet and the count of
// letters since the last re-mix. Feeding a text in pieces gives exactly the
// output of feeding it whole, wherever the pieces are cut.
//
// The constructor derives the first alphabet from the key and the pre-key
// alphabet (and appends it to `log`); the pass then appends one alphabet per
// RekeyPeriod letters. `log` must outlive the pass.
//
// A pass may instead take its alphabets from an AlphabetSource, such as an
// AlphabetChain derived on another thread: the output and the log are the
// same, alphabet for alphabet and call for call.
class RunningAlphabet {
 public:
  // Throws EmptyKeyError for a key without letters and InvalidAlphabetError
  // for a pre-key alphabet that is not a permutation of A to Z; nothing is
  // logged then.
  RunningAlphabet(CipherDirection direction, std::string_view key, std::string_view prekey_alphabet,
                  AlphabetLog& log);
  RunningAlphabet(CipherDirection direction, std::u16string_view key,
                  std::string_view prekey_alphabet, AlphabetLog& log);
  // Takes the first cipher alphabet from `source` (and appends it to `log`),
  // then one alphabet per re-mix. The pass takes up to two alphabets ahead
  // of the one in use, so the source gives more than the log hears of; the
  // log hears of each just when a self-deriving pass's would. Should the
  // source throw, the exception leaves the pass, which must not be fed
  // again. `source` and `log` must outlive the pass.
  RunningAlphabet(CipherDirection direction, AlphabetSource& source, AlphabetLog& log);
  RunningAlphabet(RunningAlphabet&&) noexcept;
  RunningAlphabet& operator=(RunningAlphabet&&) noexcept;
  ~RunningAlphabet();

  // Transforms the piece into out[0 .. piece.size()). `out` may be
  // piece.data() itself (in place); otherwise the two must not overlap.
  void Transform(std::string_view piece, char* out);
  void Transform(std::u16string_view piece, char16_t* out);

  // Convenience: the transformed piece as a new text.
  std::string Feed(std::string_view piece);
  std::u16string Feed(std::u16string_view piece);

  // Letters transformed so far in this pass.
  std::uint64_t LettersHandled() const;
  // The alphabet the next letter is transformed with.
  std::string_view CurrentAlphabet() const;

 private:
  // The alphabets ahead, their lookup tables and the vector machinery: all
  // in running_alphabet.cpp.
  class State;
  std::unique_ptr<State> state_;
};

}  // namespace tavlock
