// KeyMixer::MixColumns on WebAssembly's SIMD, four groups of four lanes, in
// the page's module (built with -msimd128).
#include "lane_sets.h"
#include "mix_columns.h"

#if TAVLOCK_LANES_WASM
#include "derivation.h"
#include "lanes_wasm.h"
#include "mix_columns_lanes.h"

namespace tavlock {
namespace {

using Lanes = lanes::WasmSimd;

// WebAssembly has no lookup by a lane's own index: each lane's letter is
// read on its own, and an entry is its code; the positions from its start
// are worked out in the lanes, 1 << start by the exponent of a float.
class Letters {
 public:
  explicit Letters(const char* from) : from_(from) {}
  v128_t At(std::size_t group, v128_t taken) const {
    const char* const four = from_ + Lanes::Width * AlphabetSize * group;
    const auto letter = [&](std::size_t n, std::uint32_t bit) {
      return static_cast<std::uint8_t>(four[AlphabetSize * n + LowestBit(bit)]);
    };
    return wasm_u32x4_make(
        letter(0, wasm_u32x4_extract_lane(taken, 0)), letter(1, wasm_u32x4_extract_lane(taken, 1)),
        letter(2, wasm_u32x4_extract_lane(taken, 2)), letter(3, wasm_u32x4_extract_lane(taken, 3)));
  }
  v128_t AtEvery(std::size_t group, std::size_t position) const {
    const char* const at = from_ + Lanes::Width * AlphabetSize * group + position;
    const auto letter = [at](std::size_t n) {
      return static_cast<std::uint8_t>(at[AlphabetSize * n]);
    };
    return wasm_u32x4_make(letter(0), letter(1), letter(2), letter(3));
  }
  static v128_t FromStart(v128_t entry) {
    // StartPosition: the letter (less "A") plus 14, wrapped round 26.
    v128_t start = wasm_i32x4_sub(entry, wasm_i32x4_const_splat('A' - (AlphabetSize / 2 + 1)));
    start = wasm_u32x4_min(start, wasm_i32x4_sub(start, wasm_i32x4_const_splat(AlphabetSize)));
    // 2^start as a float, read as the integer 1 << start.
    const v128_t power = wasm_i32x4_trunc_sat_f32x4(
        wasm_i32x4_shl(wasm_i32x4_add(start, wasm_i32x4_const_splat(127)), 23));
    return wasm_v128_and(wasm_i32x4_neg(power), wasm_i32x4_const_splat(AllPositions));
  }
  static void Store(char* at, const v128_t (&entries)[4]) {
    const v128_t words = wasm_u16x8_narrow_i32x4(entries[0], entries[1]);
    const v128_t more = wasm_u16x8_narrow_i32x4(entries[2], entries[3]);
    wasm_v128_store(at, wasm_u8x16_narrow_i16x8(words, more));
  }

 private:
  const char* from_;
};

}  // namespace

void MixColumnsWasmSimd(const KeySchedule& schedule, const ColumnSchedule& columns,
                        const char* from, KeyMixer::MixedColumns& out) {
  MixInLanes<Lanes, Letters>(schedule, columns, from, out);
}

}  // namespace tavlock
#endif
