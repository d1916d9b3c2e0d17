// What a key contributes to every derivation, worked out once per key.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "tavlock/alphabet.h"

namespace tavlock {

// A derivation reads at most the first 26 letters of a cleaned key, and the
// turns that read key letters pick positions that depend on the key alone.
// KeySchedule holds those letters and positions, so that a pass re-mixing its
// alphabet thousands of times, or a megabyte key, costs no more than a short
// one. Only the key's leading letters are ever scanned.
class KeySchedule {
 public:
  // Throws EmptyKeyError when the key holds no ASCII letter.
  explicit KeySchedule(std::string_view key);
  explicit KeySchedule(std::u16string_view key);

  // Derives a new alphabet from `from`, which must be a permutation of A to Z
  // (not checked here). Allocates nothing.
  Alphabet Mix(const Alphabet& from) const;

  // The same on bare letters: reads from[0..26), writes to[0..26). The two
  // must not overlap.
  void Mix(const char* from, char* to) const;

 private:
  template <typename CharT>
  void Build(std::basic_string_view<CharT> key);

  // Cleaned key length, capped at 26: beyond that the pieces and letters
  // read no longer change.
  std::size_t length_ = 0;
  // Zero-based letter values of the key's first `length_` letters.
  std::array<std::uint8_t, AlphabetSize> key_values_{};
  // Zero-based positions chosen by the turns that read key letters.
  std::array<std::uint8_t, AlphabetSize> key_positions_{};
  // Positions still free once those turns are done, one bit each.
  std::uint32_t free_after_key_ = 0;
  // destination_[turn] is the position of the result that the letter chosen
  // at that turn lands in, once the chosen letters are cut into pieces and
  // the pieces joined last first.
  std::array<std::uint8_t, AlphabetSize> destination_{};
};

}  // namespace tavlock
