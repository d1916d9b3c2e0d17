// KeyMixer::MixColumns in the lanes of AVX-512 vectors.
#pragma once

#include <array>
#include <cstdint>

#include "key_schedule.h"
#include "tavlock/key_mixer.h"

namespace tavlock {

// What MixColumnsInVectors needs of a key beyond its schedule, worked out
// once per key.
struct ColumnSchedule {
  explicit ColumnSchedule(const KeySchedule& schedule);
  // The place in the result of each turn's letter.
  std::array<std::uint8_t, AlphabetSize> place_of_turn{};
  // KeyMixer::MixedColumns::place_bits of the positions the key's own turns
  // mark, the same for every alphabet derived from.
  std::array<std::uint32_t, KeyMixer::PlaceBits> fixed_place_bits{};
};

// Whether this processor runs MixColumnsInVectors.
bool MachineMixesColumns();

// Derives from the KeyMixer::Columns alphabets at `from` (26 letters each,
// one after another) into `out`, and returns true; or returns false, having
// done nothing, where the processor lacks the instructions.
bool MixColumnsInVectors(const KeySchedule& schedule, const ColumnSchedule& columns,
                         const char* from, KeyMixer::MixedColumns& out);

}  // namespace tavlock
