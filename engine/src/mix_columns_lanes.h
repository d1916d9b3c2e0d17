// KeyMixer::MixColumns in the lanes of vectors, written once over the steps
// of lanes/lanes_*.h: the derivation of derivation.h, turn by turn, one
// derivation in each lane. The marks, the start positions and the search for
// the first clear mark are the same bit operations in every lane; only the
// letter at the position found is looked up in each lane's own alphabet, by
// the `Letters` of the instruction set (mix_columns_<set>.cpp), which also
// keeps the letters in the form its lookups want:
//   Letters(from)          the sixteen alphabets, 26 letters each
//   At(group, taken)       the entry of the position whose bit each lane of
//                          group `group` (lanes Width x group on) holds
//   AtEvery(group, p)      the entry of position p in every lane of the group
//   FromStart(entry)       the positions at or after its letter's start
//   Store(at, entries)     the letters of every group's entries, a byte a
//                          lane, KeyMixer::Columns of them
// A turn of Width derivations costs about as many instructions as a turn of
// one, so the derivations of a dictionary attack's pairs cost a fraction of
// a KeyMixer::Mix each: analysis_bench speed, "KeyMixer::MixColumns", 1.65
// to 1.76 x KeyMixer::Mix alphabets/s in the same run on AVX2 (AMD EPYC),
// 2.0 to 2.7 on AVX-512 (the earlier machine, measured before this body
// served every set); on WebAssembly SIMD, whose lookups go lane by lane,
// about as many (judge_bench), for the place bits the sums read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "mix_columns.h"

namespace tavlock {

template <class Lanes, class Letters>
inline void MixInLanes(const KeySchedule& schedule, const ColumnSchedule& columns, const char* from,
                       KeyMixer::MixedColumns& out) {
  using V = typename Lanes::V;
  constexpr std::size_t Width = Lanes::Width;
  constexpr std::size_t Groups = KeyMixer::Columns / Width;
  static_assert(Groups * Width == KeyMixer::Columns);
  const Letters letters(from);

  const std::size_t length = schedule.length();
  const std::size_t fixed = schedule.fixed_turns();
  V chosen[AlphabetSize][Groups];  // G, turn by turn, as the letters' entries
  for (std::size_t turn = 0; turn < fixed; ++turn) {
    const std::size_t position = schedule.key_positions()[turn];
    for (std::size_t g = 0; g < Groups; ++g) chosen[turn][g] = letters.AtEvery(g, position);
  }
  V unmarked[Groups];
  for (std::size_t g = 0; g < Groups; ++g) {
    unmarked[g] = Lanes::Splat(schedule.unmarked_after_key());
  }
  V taken[AlphabetSize][Groups];  // the position each turn marks, a bit
  for (std::size_t turn = fixed; turn < AlphabetSize; ++turn) {
    // The groups side by side: their turns do not wait on each other.
    for (std::size_t g = 0; g < Groups; ++g) {
      const V at_or_after = Lanes::And(unmarked[g], letters.FromStart(chosen[turn - length][g]));
      taken[turn][g] = Lanes::LowestBit(Lanes::NonZeroOr(at_or_after, unmarked[g]));
      unmarked[g] = Lanes::Xor(unmarked[g], taken[turn][g]);
      chosen[turn][g] = letters.At(g, taken[turn][g]);
    }
  }
  // Each turn's letter lands at the turn's place: place_bits[b] collects
  // the positions whose letter's place has bit b set, those the key's own
  // turns mark first.
  for (std::size_t b = 0; b < KeyMixer::PlaceBits; ++b) {
    const std::span<const std::uint8_t> turns = columns.TurnsWithPlaceBit(b);
    for (std::size_t g = 0; g < Groups; ++g) {
      V bits = Lanes::Splat(columns.fixed_place_bits[b]);
      for (const std::uint8_t turn : turns) bits = Lanes::Or(bits, taken[turn][g]);
      Lanes::Store(out.place_bits[b].data() + Width * g, bits);
    }
  }

  // Each turn's letters to their place.
  const std::array<std::uint8_t, 32>& turn_at = schedule.turn_at();
  for (std::size_t place = 0; place < AlphabetSize; ++place) {
    letters.Store(out.letters[place].data(), chosen[turn_at[place]]);
  }
}

}  // namespace tavlock
