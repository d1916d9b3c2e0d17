// KeyMixer::MixColumns in the lanes of vectors (mix_columns_lanes.h), on
// each instruction set this build has it for.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "key_schedule.h"
#include "tavlock/key_mixer.h"
#include "tavlock/vector_set.h"

namespace tavlock {

// What the column paths need of a key beyond its schedule, worked out once
// per key.
struct ColumnSchedule {
  explicit ColumnSchedule(const KeySchedule& schedule);
  // The place in the result of each turn's letter.
  std::array<std::uint8_t, AlphabetSize> place_of_turn{};
  // KeyMixer::MixedColumns::place_bits of the positions the key's own turns
  // mark, the same for every alphabet derived from.
  std::array<std::uint32_t, KeyMixer::PlaceBits> fixed_place_bits{};
  // The later turns whose place has bit b set, in turn order.
  std::span<const std::uint8_t> TurnsWithPlaceBit(std::size_t b) const {
    return std::span(turns_with_place_bit[b]).first(turns_with_place_bits[b]);
  }
  std::array<std::array<std::uint8_t, AlphabetSize>, KeyMixer::PlaceBits> turns_with_place_bit{};
  std::array<std::uint8_t, KeyMixer::PlaceBits> turns_with_place_bits{};
};

// The widest set this processor runs the column path on, probed once; None
// where it runs none (or the build has none).
VectorSet ColumnVectorSet();
// Whether this processor runs the column path on `set`; None always runs.
bool RunsColumns(VectorSet set);

// The column path on each set, for a processor that runs it: derives from
// the KeyMixer::Columns alphabets at `from` (26 letters each, one after
// another) into `out`. Each is built only where its set can be (x86, or
// WebAssembly with SIMD).
using MixColumnsPath = void (*)(const KeySchedule& schedule, const ColumnSchedule& columns,
                                const char* from, KeyMixer::MixedColumns& out);
void MixColumnsAvx512(const KeySchedule& schedule, const ColumnSchedule& columns, const char* from,
                      KeyMixer::MixedColumns& out);
void MixColumnsAvx2(const KeySchedule& schedule, const ColumnSchedule& columns, const char* from,
                    KeyMixer::MixedColumns& out);
void MixColumnsWasmSimd(const KeySchedule& schedule, const ColumnSchedule& columns,
                        const char* from, KeyMixer::MixedColumns& out);

}  // namespace tavlock
