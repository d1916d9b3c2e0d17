// ColumnSums on AVX-512 (-mavx512f -mavx512cd -mavx512bw): analysis/CMakeLists.txt builds this file
// for its set, and the scorer calls it only where KeyMixer::RunsColumns says so.
#include "column_sums.h"
#include "lane_sets.h"

#if TAVLOCK_LANES_X86
#include "column_sums_lanes.h"
#include "lanes_avx512.h"

namespace tavlock::analysis::internal {

const ColumnSumsPath ColumnSumsAvx512 = {SumColumns<lanes::Avx512>, lanes::Avx512::Where};

}  // namespace tavlock::analysis::internal
#endif
