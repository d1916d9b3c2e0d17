// The vector path's byte steps on WebAssembly's 128-bit SIMD, from which
// vector_rows.h builds its rows, for the page's engine: a module built with
// -msimd128 (web/wasm) runs these, and one without runs the portable pass.
// There is no wider vector, so byte texts go by rows of 16. Written with
// WebAssembly's own operations, not through emscripten's translation of the
// x86 steps (-msse4.1): that shuffle masks every index first, and that blend
// shifts every mask, where the rows here need neither (a swizzle already
// gives 0 for every index from 16 up, and every mask is all ones or all
// zeros). pass_bench.mjs, these steps against ones written as that
// translation writes them, same run: 262 against 279 us per 256 KiB with a
// 26-letter key, 514 against 627 for UTF-16 with 9 letters.
#pragma once

#include <wasm_simd128.h>

#include <cstddef>

// The whole module is built for SIMD.
#define TAVLOCK_VECTOR_TARGET

namespace tavlock::detail::vector {

// A module with SIMD instructions does not load where they are missing.
inline bool MachineRunsVectorPath() { return true; }

inline constexpr std::size_t ByteRowBytes = 16;

template <std::size_t Bytes>
struct VectorOf;
template <>
struct VectorOf<16> {
  using Type = v128_t;
};

inline v128_t And(v128_t a, v128_t b) { return wasm_v128_and(a, b); }
inline v128_t Or(v128_t a, v128_t b) { return wasm_v128_or(a, b); }
inline v128_t Xor(v128_t a, v128_t b) { return wasm_v128_xor(a, b); }
inline v128_t Add(v128_t a, v128_t b) { return wasm_i8x16_add(a, b); }
inline v128_t Sub(v128_t a, v128_t b) { return wasm_i8x16_sub(a, b); }
// Signed bytes.
inline v128_t Greater(v128_t a, v128_t b) { return wasm_i8x16_gt(a, b); }
// Reads a 16-entry table by an index of 0 to 15, and gives 0 for every
// index from 16 up.
inline v128_t Shuffle(v128_t table, v128_t index) { return wasm_i8x16_swizzle(table, index); }
// a where `mask` is clear, b where it is set.
inline v128_t Select(v128_t mask, v128_t a, v128_t b) { return wasm_v128_bitselect(b, a, mask); }
template <typename V>
inline V Splat(char value) {
  return wasm_i8x16_splat(value);
}
// One bit per lane, for counting.
inline unsigned LaneBits(v128_t mask) { return wasm_i8x16_bitmask(mask); }

inline v128_t Load16(const void* at) { return wasm_v128_load(at); }
template <typename V>
inline V Load(const void* at) {
  return Load16(at);
}
template <typename V>
inline V LoadLanes(const void* at) {
  return Load16(at);
}
inline void Store(void* at, v128_t row) { wasm_v128_store(at, row); }

// An index of 0 to 31 (or 0xFF, none) as the shuffle of a table's entries 0
// to 15 takes it: as it is, since 16 and up read as 0.
template <typename V>
inline V IndexIntoFirst16(V index) {
  return index;
}

// Where lane `lane` of a shuffle of zeros and a row takes its byte from, so
// that the row's bytes move `count` places up (down when negative), zeros
// coming in.
constexpr int Moved(int lane, int count) {
  const int from = lane - count;
  return from >= 0 && from < 16 ? 16 + from : 0;
}

template <int Count>
inline v128_t ShiftUp(v128_t row) {
  return wasm_i8x16_shuffle(wasm_i64x2_const(0, 0), row, Moved(0, Count), Moved(1, Count),
                            Moved(2, Count), Moved(3, Count), Moved(4, Count), Moved(5, Count),
                            Moved(6, Count), Moved(7, Count), Moved(8, Count), Moved(9, Count),
                            Moved(10, Count), Moved(11, Count), Moved(12, Count), Moved(13, Count),
                            Moved(14, Count), Moved(15, Count));
}
template <int Count>
inline v128_t ShiftDown(v128_t row) {
  return ShiftUp<-Count>(row);
}

inline v128_t InterleaveLow(v128_t a, v128_t b) {
  return wasm_i8x16_shuffle(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}
inline v128_t InterleaveHigh(v128_t a, v128_t b) {
  return wasm_i8x16_shuffle(a, b, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
}
// The signed 16-bit units of a, then b, as bytes with unsigned saturation.
inline v128_t PackUnsigned(v128_t a, v128_t b) { return wasm_u8x16_narrow_i16x8(a, b); }

}  // namespace tavlock::detail::vector
