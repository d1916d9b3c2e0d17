// ColumnSums on AVX2 (-mavx2): analysis/CMakeLists.txt builds this file for
// its set, and the scorer calls it only where KeyMixer::RunsColumns says so.
#include "column_sums.h"
#include "lane_sets.h"

#if TAVLOCK_LANES_X86
#include "column_sums_lanes.h"
#include "lanes_avx2.h"

namespace tavlock::analysis::internal {

const ColumnSumsPath ColumnSumsAvx2 = {SumColumns<lanes::Avx2>, lanes::Avx2::Where};

}  // namespace tavlock::analysis::internal
#endif
