// The turns of a derivation, shared by KeySchedule and the pass that spreads
// derivations over its letters; inline, since a pass takes a few turns at a
// time from its innermost loop.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "key_schedule.h"

namespace tavlock {
namespace detail {

inline constexpr std::uint32_t AllPositions = (1u << AlphabetSize) - 1;

// Where a turn starts looking: the letter's value plus the offset
// floor(26 / 2) + 1, wrapped once. Zero-based on both sides.
constexpr unsigned StartPosition(unsigned value) {
  const unsigned pos = value + AlphabetSize / 2 + 1;
  return pos >= AlphabetSize ? pos - AlphabetSize : pos;
}

// For each letter number (1 for "A" to 26 for "Z", by its low five bits), the
// positions at or after where its turn starts looking.
inline constexpr std::array<std::uint32_t, 32> AtOrAfterStart = [] {
  std::array<std::uint32_t, 32> masks{};
  for (unsigned number = 1; number <= AlphabetSize; ++number) {
    masks[number] = AllPositions & (~0u << StartPosition(number - 1));
  }
  return masks;
}();

// The same by the letter's code, sparing a step on the way to every turn.
inline constexpr std::array<std::uint32_t, 256> ReachOfCode = [] {
  std::array<std::uint32_t, 256> masks{};
  for (unsigned code = 'A'; code <= 'Z'; ++code) masks[code] = AtOrAfterStart[code & 31u];
  return masks;
}();

// The letter is always "A" to "Z".
constexpr std::uint32_t ReachOf(char letter) {
  return ReachOfCode[static_cast<unsigned char>(letter)];
}

// The number of the lowest set bit; `bits` is never 0. The builtin spares the
// zero test that std::countr_zero adds on targets without a native tzcnt.
inline std::size_t LowestBit(std::uint32_t bits) {
#if defined(__GNUC__)
  return static_cast<unsigned>(__builtin_ctz(bits));
#else
  return static_cast<unsigned>(std::countr_zero(bits));
#endif
}

// Takes the first free position in `reach` (the positions at or after where
// the turn starts), or failing that the first free one (the search wraps past
// the last position), and marks it. `free` is never empty here. Only `free`
// is carried from turn to turn, so this is the critical path of a
// derivation: a few bit operations, no branch.
inline std::size_t TakePosition(std::uint32_t& free, std::uint32_t reach) {
  const std::uint32_t at_or_after = free & reach;
  const std::uint32_t candidates = at_or_after ? at_or_after : free;
  const std::uint32_t taken = candidates & (0u - candidates);  // lowest set bit
  free ^= taken;
  return LowestBit(taken);
}

// The turns of a derivation past those that depend on the key alone. Each is
// driven by the letter chosen `length` turns before, read back from the work
// string. A plain value, so that a loop taking a few turns at a time keeps it
// in registers; every store goes to the next place of the work string, an
// address known early, which keeps later loads from waiting on it.
template <Order FromOrder>
struct Turns {
  const std::uint8_t* turn_at;  // the schedule's
  const char* from;             // the alphabet derived from, in FromOrder
  char* work;                   // the letters chosen, turn by turn
  char* next;                   // where the next turn's letter goes
  const char* driver;           // the letter driving the next turn
  std::uint32_t free;

  // The letter at `pos` of the alphabet derived from.
  char LetterAt(std::size_t pos) const {
    return FromOrder == Order::ByPosition ? from[pos] : from[turn_at[pos]];
  }

  void TakeOne() { *next++ = LetterAt(TakePosition(free, ReachOf(*driver++))); }
  // Takes `Count` more turns, or as many as are left.
  template <std::size_t Count>
  void Take() {
    if (next + Count <= work + AlphabetSize) {
      // A fixed count: unrolled, no loop counter between the turns.
#if defined(__GNUC__)
#pragma GCC unroll 16
#endif
      for (std::size_t n = 0; n < Count; ++n) TakeOne();
    } else {
      Finish();
    }
  }
  void Finish() {
    while (next < work + AlphabetSize) TakeOne();
  }
  Progress Where() const { return {static_cast<std::size_t>(next - work), free}; }
};

}  // namespace detail

template <detail::Order FromOrder>
detail::Turns<FromOrder> KeySchedule::Resume(detail::Progress progress, const char* from,
                                             char* work) const {
  return {turn_at_.data(), from, work, work + progress.turn, work + progress.turn - length_,
          progress.free};
}

template <detail::Order FromOrder>
detail::Turns<FromOrder> KeySchedule::Begin(const char* from, char* work) const {
  detail::Turns<FromOrder> turns = Resume<FromOrder>({fixed_turns_, free_after_key_}, from, work);
  // Bounds and sources in locals: a store through `work` might, for all the
  // compiler knows, change the schedule.
  const std::size_t fixed = fixed_turns_;
  const std::uint8_t* const sources =
      FromOrder == detail::Order::ByPosition ? key_positions_.data() : key_turns_.data();
#if defined(__GNUC__)
#pragma GCC unroll 4
#endif
  for (std::size_t turn = 0; turn < fixed; ++turn) work[turn] = from[sources[turn]];
  if (length_ == 1) {
    // With one key letter every turn waits for the one before, through the
    // letter it chose: no room to spread the turns, so take them all now,
    // keeping the letter's load off that chain by working out, up front,
    // where each position's letter reaches.
    std::array<std::uint32_t, AlphabetSize> reach_at;
    for (std::size_t pos = 0; pos < AlphabetSize; ++pos)
      reach_at[pos] = detail::ReachOf(turns.LetterAt(pos));
    std::size_t pos = key_positions_[0];
    for (std::size_t turn = 1; turn < AlphabetSize; ++turn) {
      pos = detail::TakePosition(turns.free, reach_at[pos]);
      work[turn] = turns.LetterAt(pos);
    }
    turns.next = work + AlphabetSize;
  }
  return turns;
}

}  // namespace tavlock
