#include "key_schedule.h"

#include <algorithm>

#include "ascii.h"
#include "derived_alphabet.h"
#include "key_schedule_turns.h"

namespace tavlock {

KeySchedule::KeySchedule(std::string_view key) { Build(key); }
KeySchedule::KeySchedule(std::u16string_view key) { Build(key); }

template <typename CharT>
void KeySchedule::Build(std::basic_string_view<CharT> key) {
  std::array<std::uint8_t, AlphabetSize> numbers{};
  for (const CharT ch : key) {
    const unsigned code = detail::Code(ch);
    if (!detail::IsAsciiLetter(code)) continue;
    numbers[length_++] = static_cast<std::uint8_t>(code & 31u);
    if (length_ == AlphabetSize) break;
  }
  if (length_ == 0) throw EmptyKeyError();

  std::uint32_t free = detail::AllPositions;
  for (std::size_t turn = 0; turn < length_; ++turn) {
    key_positions_[turn] = static_cast<std::uint8_t>(
        detail::TakePosition(free, detail::AtOrAfterStart[numbers[turn]]));
  }
  fixed_turns_ = length_;
  if (length_ == AlphabetSize - 1) {
    key_positions_[fixed_turns_++] = static_cast<std::uint8_t>(detail::LowestBit(free));
    free = 0;
  }
  free_after_key_ = free;

  // The chosen letters are cut into pieces of length_ and the pieces joined
  // last first, each keeping its inner order.
  turn_at_.fill(0xFF);
  std::size_t pos = 0;
  for (std::size_t start = (AlphabetSize - 1) / length_ * length_;; start -= length_) {
    const std::size_t end = std::min(start + length_, AlphabetSize);
    for (std::size_t turn = start; turn < end; ++turn) {
      turn_at_[pos++] = static_cast<std::uint8_t>(turn);
    }
    if (start == 0) break;
  }
  key_turns_.fill(0xFF);
  for (std::size_t turn = 0; turn < fixed_turns_; ++turn) {
    key_turns_[turn] = turn_at_[key_positions_[turn]];
  }
}

void KeySchedule::Mix(const char* from, char* to) const {
  std::array<char, AlphabetSize> work;
  Begin<detail::Order::ByPosition>(from, work.data()).Finish();
  for (std::size_t pos = 0; pos < AlphabetSize; ++pos) to[pos] = work[turn_at_[pos]];
}

Alphabet KeySchedule::Mix(const Alphabet& from) const {
  Alphabet result;
  Mix(from.view().data(), LettersOf(result));
  return result;
}

}  // namespace tavlock
