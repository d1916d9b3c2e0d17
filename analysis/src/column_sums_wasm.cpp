// ColumnSums on WebAssembly SIMD (-msimd128): analysis/CMakeLists.txt builds this file for
// its set, and the scorer calls it only where KeyMixer::RunsColumns says so.
#include "column_sums.h"
#include "lane_sets.h"

#if TAVLOCK_LANES_WASM
#include "column_sums_lanes.h"
#include "lanes_wasm.h"

namespace tavlock::analysis::internal {

const ColumnSumsPath ColumnSumsWasmSimd = {SumColumns<lanes::WasmSimd>, lanes::WasmSimd::Where};

}  // namespace tavlock::analysis::internal
#endif
