// The derivation of a new alphabet from a key and an alphabet, written once:
// KeySchedule runs it for a key of any length, AlphabetChain runs it
// specialised for each key length, and a pass spreads it over the letters it
// transforms meanwhile.
//
// In the derivation's own words: the work string W starts as the cleaned key
// in upper case. Turn i reads W[i]; that letter's value plus the offset 14
// gives the start position; the first position from there whose mark is
// clear, wrapping from the last position to the first, gets its mark set,
// and the alphabet's letter at that position is appended to W. After 26
// turns, the 26 letters appended (G) are cut into pieces of the key's length
// and the pieces joined last first. Positions and turns are zero-based here.
//
// While turn i still reads a key letter, the position it marks depends on
// the key alone; KeySchedule works those turns out once per key, and only
// the later turns, which read letters appended to W, are run here.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "key_schedule.h"
#include "tavlock/alphabet.h"
#include "tavlock/cipher_rules.h"

// For the functions that must be inlined into a caller built for the
// vector path's processors: a separate copy would be built for any
// processor, without the bit instructions the turns use there.
#if defined(__GNUC__)
#define TAVLOCK_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define TAVLOCK_ALWAYS_INLINE inline
#endif

namespace tavlock {

// The marks are held as one bit per position, set while the position's mark
// is clear: the search for the first clear mark is then a few bit
// operations.
inline constexpr std::uint32_t AllPositions = (1u << AlphabetSize) - 1;

// For each letter value, by the letter's low five bits, the positions at or
// after its start position.
inline constexpr std::array<std::uint32_t, 32> FromStartByValue = [] {
  std::array<std::uint32_t, 32> masks{};
  for (unsigned value = 1; value <= AlphabetSize; ++value) {
    masks[value] = AllPositions & (~0u << StartPosition(value - 1));
  }
  return masks;
}();

// The same by the letter's code, sparing a step on the way to every turn.
inline constexpr std::array<std::uint32_t, 256> FromStartByCode = [] {
  std::array<std::uint32_t, 256> masks{};
  for (unsigned code = 'A'; code <= 'Z'; ++code) masks[code] = FromStartByValue[code & 31u];
  return masks;
}();

// The positions at or after the start position of `letter`, always "A" to
// "Z".
constexpr std::uint32_t FromStart(char letter) {
  return FromStartByCode[static_cast<unsigned char>(letter)];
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

// The search of one turn: the first position in `from_start` whose mark is
// clear, or failing that the first clear one at all (the search wraps past
// the last position); sets its mark and returns it. Some mark is always
// clear here. Only `unmarked` is carried from turn to turn, so this is the
// critical path of a derivation: a few bit operations, no branch.
inline std::size_t MarkFirstClear(std::uint32_t& unmarked, std::uint32_t from_start) {
  const std::uint32_t at_or_after = unmarked & from_start;
  const std::uint32_t candidates = at_or_after ? at_or_after : unmarked;
  const std::uint32_t taken = candidates & (0u - candidates);  // lowest set bit
  unmarked ^= taken;
  return LowestBit(taken);
}

// TurnAtPosition, padded to two 16-byte rows with 0xFF, which the pass's
// vector lookups read as "none".
constexpr std::array<std::uint8_t, 32> JoinedPieces(std::size_t key_length) {
  std::array<std::uint8_t, 32> turn_at{};
  for (std::uint8_t& entry : turn_at) entry = 0xFF;
  const std::array<std::uint8_t, AlphabetSize> unpadded = TurnAtPosition(key_length);
  for (std::size_t pos = 0; pos < AlphabetSize; ++pos) turn_at[pos] = unpadded[pos];
  return turn_at;
}

// How the alphabet derived from is held: by position, or as the G of its own
// derivation, in turn order (as a pass keeps an alphabet it derived, ahead
// of putting its letters in position order).
enum class Order { ByPosition, ByTurn };

// A key length known only when the derivation runs.
inline constexpr std::size_t AnyKeyLength = 0;

// Where a derivation taken a few turns at a time stands.
struct Progress {
  std::size_t turn = AlphabetSize;  // the next turn; AlphabetSize once done
  std::uint32_t unmarked = 0;
};

// The turns of a derivation that read letters appended to W, the loop every
// derivation runs. `chosen` holds W past the key, that is G, turn by turn;
// turn i reads W[i], the letter `KeyLength` places before the one it
// appends. With the key's length fixed when this is compiled, the place read
// is a fixed distance back and a whole derivation unrolls into straight
// code, every letter read where the turn before left it. A plain value, so
// that a loop taking a few turns at a time keeps it in registers; every
// store goes to the next place of W, an address known early, which keeps
// later loads from waiting on it.
template <Order FromOrder, std::size_t KeyLength = AnyKeyLength>
struct Turns {
  const std::uint8_t* turn_at;  // JoinedPieces of the key's length
  const char* from;             // the alphabet derived from, in FromOrder
  char* chosen;                 // G, by turn
  char* append_at;              // where the next turn appends its letter
  const char* read_at;          // W[i] for the next turn i (with AnyKeyLength)
  std::uint32_t unmarked;

  // The letter at `pos` of the alphabet derived from.
  char LetterAt(std::size_t pos) const {
    return FromOrder == Order::ByPosition ? from[pos] : from[turn_at[pos]];
  }

  void TakeOne() {
    if constexpr (KeyLength == AnyKeyLength) {
      *append_at++ = LetterAt(MarkFirstClear(unmarked, FromStart(*read_at++)));
    } else {
      *append_at = LetterAt(
          MarkFirstClear(unmarked, FromStart(append_at[-static_cast<std::ptrdiff_t>(KeyLength)])));
      ++append_at;
    }
  }
  // Takes `Count` more turns, or as many as are left. Inlined into the
  // pass's row loop, which clang for WebAssembly would otherwise leave to
  // call it once a row: bench/web/pass_bench.mjs, same run, 468 against 738
  // us per 256 KiB with 9 letters.
  template <std::size_t Count>
  TAVLOCK_ALWAYS_INLINE void Take() {
    if (append_at + Count <= chosen + AlphabetSize) {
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
    if constexpr (KeyLength == AnyKeyLength) {
      while (append_at < chosen + AlphabetSize) TakeOne();
    } else {
#if defined(__GNUC__)
#pragma GCC unroll 26
#endif
      for (std::size_t turn = append_at - chosen; turn < AlphabetSize; ++turn) TakeOne();
    }
  }
  // With a one-letter key, turn i reads the letter turn i - 1 chose: every
  // turn waits for the one before, through that letter, and there is no
  // room to spread the turns. This takes them all, keeping the letter's load
  // off that chain by working out, up front, the positions from the start of
  // each position's letter. `last` is the position the key's own turn
  // marked.
  TAVLOCK_ALWAYS_INLINE void FinishOneLetterKey(std::size_t last) {
    std::array<std::uint32_t, AlphabetSize> from_start_at;
    for (std::size_t pos = 0; pos < AlphabetSize; ++pos)
      from_start_at[pos] = FromStart(LetterAt(pos));
    std::size_t pos = last;
    for (std::size_t turn = 1; turn < AlphabetSize; ++turn) {
      pos = MarkFirstClear(unmarked, from_start_at[pos]);
      chosen[turn] = LetterAt(pos);
    }
    append_at = chosen + AlphabetSize;
  }
  Progress Where() const { return {static_cast<std::size_t>(append_at - chosen), unmarked}; }
};

// A derivation that stood at `progress`, taken on.
template <Order FromOrder, std::size_t KeyLength = AnyKeyLength>
TAVLOCK_ALWAYS_INLINE Turns<FromOrder, KeyLength> Resume(const KeySchedule& schedule,
                                                         Progress progress, const char* from,
                                                         char* chosen) {
  return {schedule.turn_at().data(),
          from,
          chosen,
          chosen + progress.turn,
          chosen + progress.turn - schedule.length(),
          progress.unmarked};
}

// A derivation begun: the turns whose positions depend on the key alone
// (KeySchedule's fixed turns) copy their letters; with a one-letter key
// every turn is taken. The caller takes the rest.
template <Order FromOrder, std::size_t KeyLength = AnyKeyLength>
TAVLOCK_ALWAYS_INLINE Turns<FromOrder, KeyLength> Begin(const KeySchedule& schedule,
                                                        const char* from, char* chosen) {
  // The key's own turns, and with 25 key letters also the last, which finds
  // a single position left.
  const std::size_t fixed = KeyLength == AnyKeyLength       ? schedule.fixed_turns()
                            : KeyLength == AlphabetSize - 1 ? AlphabetSize
                                                            : KeyLength;
  Turns<FromOrder, KeyLength> turns =
      Resume<FromOrder, KeyLength>(schedule, {fixed, schedule.unmarked_after_key()}, from, chosen);
  // Sources in a local: a store through `chosen` might, for all the compiler
  // knows, change the schedule.
  const std::uint8_t* const sources = FromOrder == Order::ByPosition
                                          ? schedule.key_positions().data()
                                          : schedule.key_turns().data();
  if constexpr (KeyLength == AnyKeyLength) {
#if defined(__GNUC__)
#pragma GCC unroll 4
#endif
    for (std::size_t turn = 0; turn < fixed; ++turn) chosen[turn] = from[sources[turn]];
  } else {
#if defined(__GNUC__)
#pragma GCC unroll 26
#endif
    for (std::size_t turn = 0; turn < fixed; ++turn) chosen[turn] = from[sources[turn]];
  }
  if (KeyLength == 1 || (KeyLength == AnyKeyLength && schedule.length() == 1)) {
    turns.FinishOneLetterKey(schedule.key_positions()[0]);
  }
  return turns;
}

// A whole derivation: reads from[0..26) by position, writes to[0..26). The
// two must not overlap. With `positions`, also writes where each letter
// stands in the result: positions[letter - 'A'].
template <std::size_t KeyLength = AnyKeyLength, bool WithPositions = false>
TAVLOCK_ALWAYS_INLINE void Derive(const KeySchedule& schedule, const char* from, char* to,
                                  std::uint8_t* positions = nullptr) {
  std::array<char, AlphabetSize> chosen;
  Turns<Order::ByPosition, KeyLength> turns =
      Begin<Order::ByPosition, KeyLength>(schedule, from, chosen.data());
  const auto put = [&](std::size_t pos, char letter) {
    to[pos] = letter;
    if constexpr (WithPositions) positions[letter - 'A'] = static_cast<std::uint8_t>(pos);
  };
  if constexpr (KeyLength == AnyKeyLength) {
    turns.Finish();
    const std::uint8_t* const turn_at = schedule.turn_at().data();
    for (std::size_t pos = 0; pos < AlphabetSize; ++pos) put(pos, chosen[turn_at[pos]]);
  } else {
    // Each letter goes to its place in the result, known when this is
    // compiled, right after its turn, from the register the turn left it
    // in: nothing is held back across the turns.
    constexpr std::array<std::uint8_t, AlphabetSize> place = PositionOfTurn(KeyLength);
    constexpr std::size_t fixed = KeyLength == AlphabetSize - 1 ? AlphabetSize : KeyLength;
#if defined(__GNUC__)
#pragma GCC unroll 26
#endif
    for (std::size_t turn = 0; turn < fixed; ++turn) put(place[turn], chosen[turn]);
#if defined(__GNUC__)
#pragma GCC unroll 26
#endif
    for (std::size_t turn = fixed; turn < AlphabetSize; ++turn) {
      turns.TakeOne();
      put(place[turn], chosen[turn]);
    }
  }
}

}  // namespace tavlock
