// The first period's trigram sums of sixteen pairs of one key
// (PairScorer::JudgeColumns), on each instruction set this build has them
// for: written once over the steps of engine/src/lanes/ (column_sums_lanes.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "crack_scorer.h"
#include "tavlock/key_mixer.h"
#include "tavlock/vector_set.h"

namespace tavlock::analysis::internal {

// What the sums read of the cipher text, the same for every pair.
struct ColumnText {
  const std::uint8_t* distinct_at;  // [place]: which distinct letter it holds
  std::size_t distinct;             // the first period's distinct letters
  const std::int16_t* trigrams;     // clamped, in thousandths, by index
};

// The sums of each pair's first EarlyLetters - 2 trigrams and of all its
// first period's, in thousandths, as PairScorer::PeriodSums adds them; for a
// pair whose first trigrams end the reading, `all` holds the early sum.
struct ColumnSums {
  std::array<int, PairScorer::Columns> early;
  std::array<int, PairScorer::Columns> all;
};

struct ColumnSumsPath {
  void (*sum)(const KeyMixer::MixedColumns& mixed, const PairScorer::ColumnPrekeys& prepared,
              const ColumnText& text, ColumnSums& sums);
  // How the set holds a position for its lookup of a place bit
  // (ColumnPrekeys::where).
  std::uint32_t (*where)(unsigned position);
};

// The path on `set`, or null where this build has none (the processor is
// asked by KeyMixer::RunsColumns).
const ColumnSumsPath* ColumnSumsOn(VectorSet set);

extern const ColumnSumsPath ColumnSumsAvx512;
extern const ColumnSumsPath ColumnSumsAvx2;
extern const ColumnSumsPath ColumnSumsWasmSimd;

}  // namespace tavlock::analysis::internal
