#include "tavlock/key_schedule.h"

#include <algorithm>
#include <bit>

#include "ascii.h"

namespace tavlock {
namespace {

constexpr std::uint32_t AllPositions = (1u << AlphabetSize) - 1;

// Where a turn starts looking: the letter's value plus the offset
// floor(26 / 2) + 1, wrapped once. Zero-based on both sides.
constexpr unsigned StartPosition(unsigned value) {
  const unsigned pos = value + AlphabetSize / 2 + 1;
  return pos >= AlphabetSize ? pos - AlphabetSize : pos;
}

// Takes the first free position at or after `start`, wrapping past the last
// one, and marks it. `free` holds one bit per free position and is never
// empty here: turn i still has 27 - i free positions. This runs on the
// critical path of every re-mix, hence the bit tricks.
inline unsigned TakePosition(std::uint32_t& free, unsigned start) {
  const std::uint32_t at_or_after = free & (~0u << start);
  const std::uint32_t candidates = at_or_after ? at_or_after : free;
  const std::uint32_t taken = candidates & (0u - candidates);  // lowest set bit
  free ^= taken;
  return static_cast<unsigned>(std::countr_zero(taken));
}

// For each letter number (1 for "A" to 26 for "Z", by its low five bits), the
// positions at or after where its turn starts looking.
constexpr std::array<std::uint32_t, 32> AtOrAfterStart = [] {
  std::array<std::uint32_t, 32> masks{};
  for (unsigned number = 1; number <= AlphabetSize; ++number) {
    masks[number] = AllPositions & (~0u << StartPosition(number - 1));
  }
  return masks;
}();

}  // namespace

KeySchedule::KeySchedule(std::string_view key) { Build(key); }
KeySchedule::KeySchedule(std::u16string_view key) { Build(key); }

template <typename CharT>
void KeySchedule::Build(std::basic_string_view<CharT> key) {
  for (const CharT ch : key) {
    const unsigned code = detail::Code(ch);
    if (!detail::IsAsciiLetter(code)) continue;
    key_values_[length_++] = static_cast<std::uint8_t>(detail::LetterIndex(code));
    if (length_ == AlphabetSize) break;
  }
  if (length_ == 0) throw EmptyKeyError();

  std::uint32_t free = AllPositions;
  for (std::size_t turn = 0; turn < length_; ++turn) {
    key_positions_[turn] = static_cast<std::uint8_t>(TakePosition(free, StartPosition(key_values_[turn])));
  }
  free_after_key_ = free;

  // The chosen letters are cut into pieces of length_ and the pieces joined
  // last first, each keeping its inner order.
  std::size_t r = 0;
  for (std::size_t start = (AlphabetSize - 1) / length_ * length_;; start -= length_) {
    const std::size_t end = std::min(start + length_, AlphabetSize);
    for (std::size_t turn = start; turn < end; ++turn) destination_[turn] = static_cast<std::uint8_t>(r++);
    if (start == 0) break;
  }
}

void KeySchedule::Mix(const char* from, char* to) const {
  // For each position of `from`, where the turn driven by its letter may
  // land. Worked out up front, off the critical path below.
  std::array<std::uint32_t, AlphabetSize> reach;
  for (std::size_t pos = 0; pos < AlphabetSize; ++pos) {
    reach[pos] = AtOrAfterStart[static_cast<unsigned char>(from[pos]) & 31u];
  }
  // The positions in the order they are chosen. A local array, so that the
  // compiler knows no store through `to` can change it.
  std::array<std::uint8_t, AlphabetSize> chosen;
  const std::size_t length = length_;
  for (std::size_t turn = 0; turn < length; ++turn) chosen[turn] = key_positions_[turn];
  // Past the key, each turn is driven by the letter chosen length_ turns
  // earlier: the work string feeds on itself. This loop is the critical path
  // of every re-mix, so it keeps to a few bit operations, without branches.
  std::uint32_t free = free_after_key_;
  for (std::size_t turn = length; turn < AlphabetSize; ++turn) {
    const std::uint32_t at_or_after = free & reach[chosen[turn - length]];
    const std::uint32_t candidates = at_or_after ? at_or_after : free;  // wrap past the end
    const std::uint32_t taken = candidates & (0u - candidates);          // its lowest bit
    free ^= taken;
    chosen[turn] = static_cast<std::uint8_t>(std::countr_zero(taken));
  }
  for (std::size_t turn = 0; turn < AlphabetSize; ++turn) to[destination_[turn]] = from[chosen[turn]];
}

Alphabet KeySchedule::Mix(const Alphabet& from) const {
  Alphabet result;
  Mix(from.letters_.data(), result.letters_.data());
  return result;
}

}  // namespace tavlock
