// What a key contributes to every derivation, worked out once per key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tavlock/alphabet.h"

namespace tavlock {

// A derivation reads at most the first 26 letters of a cleaned key, and the
// turns that read key letters mark positions that depend on the key alone.
// KeySchedule holds those positions, so that a pass re-mixing its alphabet
// thousands of times, or a megabyte key, costs no more than a short one.
// Only the key's leading letters are ever scanned. The derivation itself is
// in derivation.h.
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

  // Cleaned key length, capped at 26: beyond that the pieces and the letters
  // read no longer change.
  std::size_t length() const { return length_; }
  // Turns whose position depends on the key alone: the key's own turns, and
  // with 25 key letters also the last turn, which finds one position left.
  std::size_t fixed_turns() const { return fixed_turns_; }
  // The positions those turns mark.
  const std::array<std::uint8_t, AlphabetSize>& key_positions() const { return key_positions_; }
  // The same as turns, for an alphabet held in turn order:
  // turn_at()[key_positions()[turn]]. Padded with 0xFF like turn_at().
  const std::array<std::uint8_t, 32>& key_turns() const { return key_turns_; }
  // The positions whose mark is still clear once those turns are done, one
  // bit each.
  std::uint32_t unmarked_after_key() const { return unmarked_after_key_; }
  // JoinedPieces(length()): where each turn's letter lands in the result.
  const std::array<std::uint8_t, 32>& turn_at() const { return turn_at_; }

 private:
  template <typename CharT>
  void Build(std::basic_string_view<CharT> key);

  std::size_t length_ = 0;
  std::size_t fixed_turns_ = 0;
  std::array<std::uint8_t, AlphabetSize> key_positions_{};
  alignas(16) std::array<std::uint8_t, 32> key_turns_{};
  std::uint32_t unmarked_after_key_ = 0;
  alignas(16) std::array<std::uint8_t, 32> turn_at_{};
};

}  // namespace tavlock
