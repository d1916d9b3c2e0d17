// The alphabets of a pass, derived apart from its text.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "tavlock/alphabet.h"

namespace tavlock {

// The sequence of alphabets a pass uses: the first cipher alphabet, mixed
// from the key and the pre-key alphabet, then each re-mix of the one before.
// It depends on those two alone, never on the text, so it can be derived
// ahead of the letters, on another thread than the pass that uses it. A
// RunningAlphabet fed by a chain gives exactly the output and the log of one
// that derives its alphabets itself.
//
// Nothing is logged here; the pass logs each alphabet when it reaches it.
// One chain is used by one thread at a time.
class AlphabetChain final : public AlphabetSource {
 public:
  // Throws EmptyKeyError for a key without letters and InvalidAlphabetError
  // for a pre-key alphabet that is not a permutation of A to Z.
  AlphabetChain(std::string_view key, std::string_view prekey_alphabet);
  AlphabetChain(std::u16string_view key, std::string_view prekey_alphabet);
  AlphabetChain(AlphabetChain&&) noexcept;
  AlphabetChain& operator=(AlphabetChain&&) noexcept;
  ~AlphabetChain() override;

  // The next alphabet of the sequence. Allocates nothing.
  Alphabet Next() override;

  // Letters of the cleaned key, counted up to 26: a derivation reads no more.
  std::size_t KeyLength() const;

 private:
  class State;
  std::unique_ptr<State> state_;
};

}  // namespace tavlock
