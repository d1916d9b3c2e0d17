// ColumnSums in the lanes of vectors, a pair in each lane, written once over
// the steps of engine/src/lanes/lanes_*.h. A letter's place in a pair's
// first alphabet comes from its position in the pre-key's (ColumnPrekeys)
// and the place bits MixColumns gave that position; the place and its shift
// letter make the plain letter, as DecipherPeriod does; the trigrams' table
// indices are worked out in vectors, their lookups one by one (a gather
// costs more than its loads). These are the per-pair path's sums exactly:
// the same whole thousandths, added alike. The figures this serves are
// analysis_bench speed's "PairScorer::JudgeColumns", 2.0 to 2.1 x the pairs
// judged one by one in the same run on AVX2 (AMD EPYC), and "crack, one
// thread", 0.48 to 0.52 x KeyMixer::Mix calls/s there against 0.25 to 0.26
// one pair at a time; judge_bench on WebAssembly SIMD, 1.4 x.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "column_sums.h"

namespace tavlock::analysis::internal {

// The plain letters' trigram indices of Lanes::Width pairs (lanes
// `first` on), into indices[i][first + n] for the trigram ending at letter
// i + 2.
template <class Lanes>
inline void ColumnIndices(
    const KeyMixer::MixedColumns& mixed, const PairScorer::ColumnPrekeys& prepared,
    const ColumnText& text, std::size_t first,
    std::array<std::array<std::uint32_t, PairScorer::Columns>, RekeyPeriod - 2>& indices) {
  using V = typename Lanes::V;
  const V raised[KeyMixer::PlaceBits] = {
      Lanes::template Raise<0>(Lanes::Load(mixed.place_bits[0].data() + first)),
      Lanes::template Raise<1>(Lanes::Load(mixed.place_bits[1].data() + first)),
      Lanes::template Raise<2>(Lanes::Load(mixed.place_bits[2].data() + first)),
      Lanes::template Raise<3>(Lanes::Load(mixed.place_bits[3].data() + first)),
      Lanes::template Raise<4>(Lanes::Load(mixed.place_bits[4].data() + first)),
  };
  V places[RekeyPeriod];
  for (std::size_t d = 0; d < text.distinct; ++d) {
    const V where = Lanes::LoadWhere(prepared.where[d].data() + first);
    V place = Lanes::template MergeBitAt<0>(Lanes::Splat(0), raised[0], where);
    place = Lanes::template MergeBitAt<1>(place, raised[1], where);
    place = Lanes::template MergeBitAt<2>(place, raised[2], where);
    place = Lanes::template MergeBitAt<3>(place, raised[3], where);
    // Less "A", which each shift letter brings.
    places[d] =
        Lanes::Sub(Lanes::template MergeBitAt<4>(place, raised[4], where), Lanes::Splat('A'));
  }
  const V size = Lanes::Splat(text.stride);
  V before_last = Lanes::Splat(0);  // the plain letter two back, by 26
  V last = Lanes::Splat(0);         // the last two, as a trigram index's first two
#if defined(__GNUC__)
#pragma GCC unroll 25
#endif
  for (std::size_t place = 0; place < RekeyPeriod; ++place) {
    V plain = Lanes::Add(places[text.distinct_at[place]],
                         Lanes::LoadBytes(mixed.letters[place].data() + first));
    plain = Lanes::MinUnsigned(plain, Lanes::Sub(plain, size));  // wrapped round 26
    if (place >= 2) {
      Lanes::Store(indices[place - 2].data() + first,
                   Lanes::Add(Lanes::Mul(before_last, size), plain));
    }
    before_last = Lanes::Add(Lanes::Mul(last, size), plain);
    last = plain;
  }
}

// Settled as Settled settles it, for a whole first period, in vectors:
// without a branch on the early sum that goes either way as often. The rank
// is multiplied and added in two roundings, as Settled does it.
template <class Lanes>
inline void RankColumns(const ColumnText& text, ColumnSums& sums) {
  using V = typename Lanes::V;
  constexpr int Trigrams = static_cast<int>(RekeyPeriod) - 2;
  constexpr int EarlyEnd =
      PairScorer::EarlyThreshold * static_cast<int>(PairScorer::EarlyLetters - 2);
  const V ones = Lanes::Splat(~0u);
  const V may_read_on = Lanes::Splat(text.one_period ? 0u : ~0u);
  sums.read_on = 0;
  for (std::size_t first = 0; first < PairScorer::Columns; first += Lanes::Width) {
    const V early = Lanes::Load(reinterpret_cast<const std::uint32_t*>(sums.early.data() + first));
    const V all = Lanes::Load(reinterpret_cast<const std::uint32_t*>(sums.all.data() + first));
    const V ended = Lanes::Greater(Lanes::Splat(static_cast<std::uint32_t>(EarlyEnd)), early);
    Lanes::Ranks(Lanes::Select(ended, all, early), ended, text.read, text.all_inverse,
                 text.early_inverse, sums.rank.data() + first);
    // At or above a threshold: above it less one.
    const auto above = [&](int threshold) {
      return Lanes::Greater(all,
                            Lanes::Splat(static_cast<std::uint32_t>(threshold * Trigrams - 1)));
    };
    const V more = Lanes::Or(above(PairScorer::ProseThreshold),
                             Lanes::And(may_read_on, above(PairScorer::MaybeThreshold)));
    sums.read_on |= Lanes::LaneBits(Lanes::And(Lanes::Xor(ended, ones), more)) << first;
  }
}

// Every pair's first EarlyLetters letters, then the rest of the period only
// for the pairs whose first letters did not end the reading, listed without
// a branch.
template <class Lanes>
inline void SumColumns(const KeyMixer::MixedColumns& mixed,
                       const PairScorer::ColumnPrekeys& prepared, const ColumnText& text,
                       ColumnSums& sums) {
  constexpr std::size_t Columns = PairScorer::Columns;
  alignas(64) std::array<std::array<std::uint32_t, Columns>, RekeyPeriod - 2> indices;
  for (std::size_t first = 0; first < Columns; first += Lanes::Width) {
    ColumnIndices<Lanes>(mixed, prepared, text, first, indices);
  }
  constexpr std::size_t EarlyTrigrams = PairScorer::EarlyLetters - 2;
  constexpr int EarlyEnd = PairScorer::EarlyThreshold * static_cast<int>(EarlyTrigrams);
  std::array<std::uint8_t, Columns> read_on;
  std::size_t reading = 0;
  for (std::size_t n = 0; n < Columns; ++n) {
    int sum = 0;
#if defined(__GNUC__)
#pragma GCC unroll 6
#endif
    for (std::size_t i = 0; i < EarlyTrigrams; ++i) sum += text.trigrams[indices[i][n]];
    sums.early[n] = sum;
    sums.all[n] = sum;
    read_on[reading] = static_cast<std::uint8_t>(n);
    reading += sum >= EarlyEnd ? 1 : 0;
  }
  for (std::size_t k = 0; k < reading; ++k) {
    const std::size_t n = read_on[k];
    int sum = 0;
#if defined(__GNUC__)
#pragma GCC unroll 17
#endif
    for (std::size_t i = EarlyTrigrams; i < RekeyPeriod - 2; ++i) {
      sum += text.trigrams[indices[i][n]];
    }
    sums.all[n] += sum;
  }
  RankColumns<Lanes>(text, sums);
}

}  // namespace tavlock::analysis::internal
