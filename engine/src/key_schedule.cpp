/*
 * Works out from a key's leading letters which positions its own turns mark and where each turn's
 * letter lands, then runs derivations from those tables without reading the key again.
 */
#include "key_schedule.h"

#include "ascii.h"
#include "derivation.h"
#include "derived_alphabet.h"

namespace tavlock {

KeySchedule::KeySchedule(std::string_view key) { Build(key); }
KeySchedule::KeySchedule(std::u16string_view key) { Build(key); }

template <typename CharT>
void KeySchedule::Build(std::basic_string_view<CharT> key) {
  std::array<std::uint8_t, AlphabetSize> values{};
  for (const CharT ch : key) {
    const unsigned code = detail::Code(ch);
    if (!detail::IsAsciiLetter(code)) continue;
    // The low five bits number the letters from 1 to 26 whatever their case: "a" and "A" both give
    // 1.
    values[length_++] = static_cast<std::uint8_t>(code & 31u);
    if (length_ == AlphabetSize) break;
  }
  if (length_ == 0) throw EmptyKeyError();

  // The key's own turns: each reads a key letter, so the position it marks
  // depends on the key alone.
  std::uint32_t unmarked = AllPositions;
  // For the key "AA", both turns start at position 14; the first marks 14 and the second, finding
  // it taken, marks 15.
  for (std::size_t turn = 0; turn < length_; ++turn) {
    key_positions_[turn] =
        static_cast<std::uint8_t>(MarkFirstClear(unmarked, FromStartByValue[values[turn]]));
  }
  fixed_turns_ = length_;
  // After 25 turns a single position is clear, so the last turn must take it whatever letter it
  // reads.
  if (length_ == AlphabetSize - 1) {
    key_positions_[fixed_turns_++] = static_cast<std::uint8_t>(LowestBit(unmarked));
    unmarked = 0;
  }
  unmarked_after_key_ = unmarked;

  turn_at_ = JoinedPieces(length_);
  key_turns_.fill(0xFF);
  for (std::size_t turn = 0; turn < fixed_turns_; ++turn) {
    key_turns_[turn] = turn_at_[key_positions_[turn]];
  }
}

void KeySchedule::Mix(const char* from, char* to) const { Derive(*this, from, to); }

Alphabet KeySchedule::Mix(const Alphabet& from) const {
  Alphabet result;
  Mix(from.view().data(), LettersOf(result));
  return result;
}

}  // namespace tavlock
