/*
 * Prepares the per-key tables that the column paths read, and finds which vector set can run them.
 * Positions marked by the key's own turns become ready masks, while later turns are only listed,
 * since their positions depend on the alphabet.
 */
#include "mix_columns.h"

#include <array>

#include "lane_sets.h"

namespace tavlock {

ColumnSchedule::ColumnSchedule(const KeySchedule& schedule) {
  // Inverts turn_at, which the loops below need complete: turn 7 at place 3 gives place_of_turn[7]
  // = 3.
  for (std::size_t place = 0; place < AlphabetSize; ++place) {
    place_of_turn[schedule.turn_at()[place]] = static_cast<std::uint8_t>(place);
  }
  for (std::size_t b = 0; b < KeyMixer::PlaceBits; ++b) {
    for (std::size_t turn = 0; turn < schedule.fixed_turns(); ++turn) {
      fixed_place_bits[b] |= ((place_of_turn[turn] >> b) & 1u) << schedule.key_positions()[turn];
    }
    for (std::size_t turn = schedule.fixed_turns(); turn < AlphabetSize; ++turn) {
      // Place 5, binary 101, lists its turn under bits 0 and 2. The count is the next free slot
      // and finally the list's length.
      if (((place_of_turn[turn] >> b) & 1u) != 0) {
        turns_with_place_bit[b][turns_with_place_bits[b]++] = static_cast<std::uint8_t>(turn);
      }
    }
  }
}

bool RunsColumns(VectorSet set) {
  switch (set) {
    case VectorSet::None:
      return true;
#if TAVLOCK_LANES_X86
    case VectorSet::Avx512: {
      // Asked once per sixteen derivations: the processor is probed once.
      static const bool runs = [] {
        __builtin_cpu_init();
        // The letter lookup's two-table byte permute needs vbmi.
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512cd") &&
               __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
      }();
      return runs;
    }
    case VectorSet::Avx2: {
      static const bool runs = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
      }();
      return runs;
    }
#endif
#if TAVLOCK_LANES_WASM
    case VectorSet::WasmSimd:
      // A module with SIMD instructions does not load where they are missing.
      return true;
#endif
    // Sets whose case is compiled out land here.
    default:
      return false;
  }
}

VectorSet ColumnVectorSet() {
  static const VectorSet widest = [] {
    // Widest first, as the first that runs is returned.
    for (const VectorSet set : {VectorSet::Avx512, VectorSet::Avx2, VectorSet::WasmSimd}) {
      if (RunsColumns(set)) return set;
    }
    return VectorSet::None;
  }();
  return widest;
}

}  // namespace tavlock
