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

// What the sums read of the cipher text, the same for every pair, and how
// PairScorer::Settled settles a whole first period from them.
struct ColumnText {
  const std::uint8_t* distinct_at = nullptr;  // [place]: which distinct letter it holds
  std::size_t distinct = 0;                   // the first period's distinct letters
  const std::int16_t* trigrams = nullptr;     // clamped, in thousandths, by index
  // The index's base, 26: read at run time, so that the compiler keeps the
  // multiplies by it one step each rather than building each from three
  // shifts and two adds (analysis_bench speed, "crack, one thread" on AVX2:
  // 0.51 to 0.52 against 0.48 to 0.49 x KeyMixer::Mix calls/s).
  std::uint32_t stride = 0;
  double read = 0;           // the rank of a pair not scored in full, less its mean
  double all_inverse = 0;    // a mean of all the period's trigrams, by its sum
  double early_inverse = 0;  // a mean of its first EarlyLetters - 2
  bool one_period = false;   // no period after the first to read on into
};

// The sums of each pair's first EarlyLetters - 2 trigrams and of all its
// first period's, in thousandths, as PairScorer::PeriodSums adds them (for
// a pair whose first trigrams end the reading, `all` holds the early sum);
// each pair's rank as Settled works it out, and a bit for each pair that is
// to be scored in full or read on instead.
struct ColumnSums {
  std::array<int, PairScorer::Columns> early;
  std::array<int, PairScorer::Columns> all;
  std::array<double, PairScorer::Columns> rank;
  unsigned read_on = 0;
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
