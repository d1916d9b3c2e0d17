// Four 32-bit lanes to a vector, on WebAssembly's 128-bit SIMD: the steps of
// lanes_avx2.h for the page's module (built with -msimd128). WebAssembly has
// no shift by a lane's own count, so a bit number is held as the bit itself
// for MergeBitAt, and BitNumber goes by the lane's exponent as a float.
#pragma once

#include <wasm_simd128.h>

#include <cstddef>
#include <cstdint>

namespace tavlock::lanes {

// Supplies lane-generic templates with a vector type, a width and static steps that keep no state.
// A mask here is a lane of all ones or all zeros, as Greater makes it: Select picks bit by bit, so
// a partly set lane would mix its two inputs. To merge a bit, Where or LoadWhere forms the
// selector, Raise readies the set and MergeBitAt joins them; the three share one representation
// and must change together.
struct WasmSimd {
  using V = v128_t;
  static constexpr std::size_t Width = 4;

  static V Splat(std::uint32_t value) { return wasm_u32x4_splat(value); }
  static V Load(const std::uint32_t* at) { return wasm_v128_load(at); }
  static void Store(std::uint32_t* at, V lanes) { wasm_v128_store(at, lanes); }
  // Reads just four bytes; both widenings fill with zeros, so 0xFF becomes 255.
  static V LoadBytes(const void* at) {
    return wasm_u32x4_extend_low_u16x8(wasm_u16x8_extend_low_u8x16(wasm_v128_load32_zero(at)));
  }

  static V And(V a, V b) { return wasm_v128_and(a, b); }
  static V Or(V a, V b) { return wasm_v128_or(a, b); }
  static V Xor(V a, V b) { return wasm_v128_xor(a, b); }
  static V Add(V a, V b) { return wasm_i32x4_add(a, b); }
  static V Sub(V a, V b) { return wasm_i32x4_sub(a, b); }
  static V Mul(V a, V b) { return wasm_i32x4_mul(a, b); }
  static V MinUnsigned(V a, V b) { return wasm_u32x4_min(a, b); }
  template <int Count>
  static V ShiftLeft(V a) {
    return wasm_i32x4_shl(a, Count);
  }
  template <int Count>
  static V ShiftRight(V a) {
    return wasm_u32x4_shr(a, Count);
  }
  // Bitselect takes its first operand where the mask is set, hence b first: a = {0, 5}, b = {7, 9}
  // gives {7, 5}.
  static V NonZeroOr(V a, V b) {
    return wasm_v128_bitselect(b, a, wasm_i32x4_eq(a, wasm_i32x4_const_splat(0)));
  }
  static V LowestBit(V a) { return wasm_v128_and(a, wasm_i32x4_neg(a)); }
  static V Greater(V a, V b) { return wasm_i32x4_gt(a, b); }
  static V Select(V mask, V a, V b) { return wasm_v128_bitselect(b, a, mask); }
  static unsigned LaneBits(V mask) { return wasm_i32x4_bitmask(mask); }
  static void Ranks(V sum, V use_second, double read, double first, double second, double* rank) {
    // The widening and conversion below read only the low two lanes, so the upper pair is moved
    // down for the second pass.
    const V high_sum = wasm_i32x4_shuffle(sum, sum, 2, 3, 2, 3);
    const V high_which = wasm_i32x4_shuffle(use_second, use_second, 2, 3, 2, 3);
    const V sums[2] = {sum, high_sum};
    const V which[2] = {use_second, high_which};
    for (std::size_t half = 0; half < 2; ++half) {
      const V factor = wasm_v128_bitselect(wasm_f64x2_splat(second), wasm_f64x2_splat(first),
                                           wasm_i64x2_extend_low_i32x4(which[half]));
      wasm_v128_store(
          rank + 2 * half,
          wasm_f64x2_add(wasm_f64x2_splat(read),
                         wasm_f64x2_mul(wasm_f64x2_convert_low_i32x4(sums[half]), factor)));
    }
  }
  // For 32 the float's exponent field is 132, less 127 gives 5. Zero would give -127, and bit 31
  // would convert as negative.
  static V BitNumber(V one_bit) {
    return wasm_i32x4_sub(wasm_u32x4_shr(wasm_f32x4_convert_i32x4(one_bit), 23),
                          wasm_i32x4_const_splat(127));
  }

  static std::uint32_t Where(unsigned bit) { return 1u << bit; }
  static V LoadWhere(const std::uint32_t* at) { return Load(at); }
  template <int To>
  static V Raise(V bits) {
    return bits;
  }
  template <int To>
  static V MergeBitAt(V acc, V raised, V where) {
    // Tested in place: with bit 5, where is 32, and a set bit there leaves clear 0, so 1 << To
    // passes into acc.
    const V clear = wasm_i32x4_eq(wasm_v128_and(raised, where), wasm_i32x4_const_splat(0));
    return wasm_v128_or(acc, wasm_v128_andnot(wasm_i32x4_const_splat(1 << To), clear));
  }
};

}  // namespace tavlock::lanes
