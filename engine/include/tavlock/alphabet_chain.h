// The alphabets of a pass, derived apart from its text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tavlock/alphabet.h"
#include "tavlock/key_schedule.h"

namespace tavlock {

namespace detail {
// What a derivation unrolled for one key length needs of the key, laid out
// for it.
struct MixSteps {
  std::array<std::uint8_t, AlphabetSize> key_positions{};  // of the key's own turns
  std::uint32_t free_after_key = 0;
};
}  // namespace detail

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

  // The next alphabet of the sequence. Allocates nothing.
  Alphabet Next() override;

  // Letters of the cleaned key, counted up to 26: a derivation reads no more.
  std::size_t KeyLength() const { return schedule_.length_; }

 private:
  // A derivation unrolled for one key length: reads from[0..26), writes
  // to[0..26), as KeySchedule::Mix does.
  using UnrolledMix = void (*)(const detail::MixSteps& steps, const char* from, char* to);

  void Start(std::string_view prekey_alphabet);

  KeySchedule schedule_;
  detail::MixSteps steps_;
  // Where this machine has a version for the key's length; else the
  // schedule derives.
  UnrolledMix unrolled_ = nullptr;
  // The alphabet Next returns next, and room for the one after: each
  // derivation reads one and writes the other.
  std::array<Alphabet, 2> alphabets_{};
  std::size_t latest_ = 0;  // alphabets_[latest_] is returned next
};

}  // namespace tavlock
