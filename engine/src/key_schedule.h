// What a key contributes to every derivation, worked out once per key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tavlock/alphabet.h"

namespace tavlock {

namespace detail {
enum class Order { ByPosition, ByTurn };
// Where a derivation taken a few turns at a time stands.
struct Progress {
  std::size_t turn = AlphabetSize;  // the next turn; AlphabetSize once done
  std::uint32_t free = 0;           // positions still free, one bit each
};
template <Order FromOrder>
struct Turns;
}  // namespace detail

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

  // A derivation can also be taken a few turns at a time, so that a pass can
  // spread one over the letters it transforms meanwhile; detail::Turns does
  // so. It writes the chosen letters in the order of the turns (the work
  // string past the key), and reads the alphabet it derives from either by
  // position or in that same turn order.
  template <detail::Order FromOrder>
  inline detail::Turns<FromOrder> Begin(const char* from, char* work) const;
  template <detail::Order FromOrder>
  inline detail::Turns<FromOrder> Resume(detail::Progress progress, const char* from,
                                         char* work) const;

  std::size_t length() const { return length_; }
  std::size_t fixed_turns() const { return fixed_turns_; }
  const std::array<std::uint8_t, AlphabetSize>& key_positions() const { return key_positions_; }
  const std::array<std::uint8_t, 32>& key_turns() const { return key_turns_; }
  std::uint32_t free_after_key() const { return free_after_key_; }
  const std::array<std::uint8_t, 32>& turn_at() const { return turn_at_; }

 private:
  template <typename CharT>
  void Build(std::basic_string_view<CharT> key);

  // Cleaned key length, capped at 26: beyond that the pieces and letters
  // read no longer change.
  std::size_t length_ = 0;
  // Turns whose position depends on the key alone: the key's own turns, and
  // with 25 key letters also the last turn, which finds one position left.
  std::size_t fixed_turns_ = 0;
  // Zero-based positions chosen by those turns.
  std::array<std::uint8_t, AlphabetSize> key_positions_{};
  // The same positions as turns, for an alphabet held in turn order:
  // turn_at_[key_positions_[turn]]. Padded with 0xFF like turn_at_.
  alignas(16) std::array<std::uint8_t, 32> key_turns_{};
  // Positions still free once those turns are done, one bit each.
  std::uint32_t free_after_key_ = 0;
  // turn_at_[pos] is the turn whose letter lands at that position of the
  // result, once the chosen letters are cut into pieces and the pieces
  // joined last first. Padded to two 16-byte rows with 0xFF, which the
  // pass's vector lookups read as "none".
  alignas(16) std::array<std::uint8_t, 32> turn_at_{};
};

}  // namespace tavlock
