// The vector path's byte steps on x86, from which vector_rows.h builds its
// rows: the SSE forms for 16-byte rows, the AVX2 forms for 32-byte rows,
// whose steps work lane by lane, each 16-byte lane doing what a 16-byte row
// does. Every function here is built for the AVX2 machines the pass checks
// for at run time (the rest of the engine keeps to the x86-64 baseline), so
// 16-byte rows use the VEX forms of the SSE steps.
#pragma once

#include <immintrin.h>

#include <cstddef>

#define TAVLOCK_VECTOR_TARGET __attribute__((target("avx2,bmi,bmi2,popcnt")))

namespace tavlock::detail::vector {

// Not itself built for AVX2: it runs everywhere, to find out.
inline bool MachineRunsVectorPath() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}

// Byte texts go by rows of 32: a period of prose spans about one.
inline constexpr std::size_t ByteRowBytes = 32;

// The vector type of a width in bytes. Templates take the width, not the
// type: the vector types carry attributes a template argument would drop.
template <std::size_t Bytes>
struct VectorOf;
template <>
struct VectorOf<16> {
  using Type = __m128i;
};
template <>
struct VectorOf<32> {
  using Type = __m256i;
};

TAVLOCK_VECTOR_TARGET inline __m128i And(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
TAVLOCK_VECTOR_TARGET inline __m256i And(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
TAVLOCK_VECTOR_TARGET inline __m128i Or(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
TAVLOCK_VECTOR_TARGET inline __m256i Or(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
TAVLOCK_VECTOR_TARGET inline __m128i Xor(__m128i a, __m128i b) { return _mm_xor_si128(a, b); }
TAVLOCK_VECTOR_TARGET inline __m256i Xor(__m256i a, __m256i b) { return _mm256_xor_si256(a, b); }
TAVLOCK_VECTOR_TARGET inline __m128i Add(__m128i a, __m128i b) { return _mm_add_epi8(a, b); }
TAVLOCK_VECTOR_TARGET inline __m256i Add(__m256i a, __m256i b) { return _mm256_add_epi8(a, b); }
TAVLOCK_VECTOR_TARGET inline __m128i Sub(__m128i a, __m128i b) { return _mm_sub_epi8(a, b); }
TAVLOCK_VECTOR_TARGET inline __m256i Sub(__m256i a, __m256i b) { return _mm256_sub_epi8(a, b); }
// Signed bytes.
TAVLOCK_VECTOR_TARGET inline __m128i Greater(__m128i a, __m128i b) { return _mm_cmpgt_epi8(a, b); }
TAVLOCK_VECTOR_TARGET inline __m256i Greater(__m256i a, __m256i b) {
  return _mm256_cmpgt_epi8(a, b);
}
// Reads a 16-entry table (in each lane) by an index's low four bits, and
// gives 0 where the index has its top bit set.
TAVLOCK_VECTOR_TARGET inline __m128i Shuffle(__m128i table, __m128i index) {
  return _mm_shuffle_epi8(table, index);
}
TAVLOCK_VECTOR_TARGET inline __m256i Shuffle(__m256i table, __m256i index) {
  return _mm256_shuffle_epi8(table, index);
}
// a where `mask` is clear, b where it is set.
TAVLOCK_VECTOR_TARGET inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
  return _mm_blendv_epi8(a, b, mask);
}
TAVLOCK_VECTOR_TARGET inline __m256i Select(__m256i mask, __m256i a, __m256i b) {
  return _mm256_blendv_epi8(a, b, mask);
}
template <typename V>
TAVLOCK_VECTOR_TARGET inline V Splat(char value) {
  if constexpr (sizeof(V) == 16) {
    return _mm_set1_epi8(value);
  } else {
    return _mm256_set1_epi8(value);
  }
}
// One bit per lane, for counting.
TAVLOCK_VECTOR_TARGET inline unsigned LaneBits(__m128i mask) {
  return static_cast<unsigned>(_mm_movemask_epi8(mask));
}
TAVLOCK_VECTOR_TARGET inline unsigned LaneBits(__m256i mask) {
  return static_cast<unsigned>(_mm256_movemask_epi8(mask));
}

TAVLOCK_VECTOR_TARGET inline __m128i Load16(const void* at) {
  return _mm_loadu_si128(static_cast<const __m128i*>(at));
}
// A whole row.
template <typename V>
TAVLOCK_VECTOR_TARGET inline V Load(const void* at) {
  if constexpr (sizeof(V) == 16) {
    return Load16(at);
  } else {
    return _mm256_loadu_si256(static_cast<const __m256i*>(at));
  }
}
// 16 bytes, in every lane of V.
template <typename V>
TAVLOCK_VECTOR_TARGET inline V LoadLanes(const void* at) {
  if constexpr (sizeof(V) == 16) {
    return Load16(at);
  } else {
    return _mm256_broadcastsi128_si256(Load16(at));
  }
}
TAVLOCK_VECTOR_TARGET inline void Store(void* at, __m128i row) {
  _mm_storeu_si128(static_cast<__m128i*>(at), row);
}
TAVLOCK_VECTOR_TARGET inline void Store(void* at, __m256i row) {
  _mm256_storeu_si256(static_cast<__m256i*>(at), row);
}

// An index of 0 to 31 (or 0xFF, none) as the shuffle of a table's entries 0
// to 15 takes it: 16 and up must read as 0, so they move to 0x80 and up,
// where the top bit is set, and the low four bits of the rest stay.
template <typename V>
TAVLOCK_VECTOR_TARGET inline V IndexIntoFirst16(V index) {
  if constexpr (sizeof(V) == 16) {
    return _mm_adds_epu8(index, Splat<V>(0x70));
  } else {
    return _mm256_adds_epu8(index, Splat<V>(0x70));
  }
}

// Moves each 16-byte lane's bytes `Count` places up (to higher addresses),
// zeros coming in.
template <int Count>
TAVLOCK_VECTOR_TARGET inline __m128i ShiftUp(__m128i row) {
  return _mm_slli_si128(row, Count);
}
template <int Count>
TAVLOCK_VECTOR_TARGET inline __m256i ShiftUp(__m256i row) {
  return _mm256_slli_si256(row, Count);
}
// And `Count` places down.
template <int Count>
TAVLOCK_VECTOR_TARGET inline __m128i ShiftDown(__m128i row) {
  return _mm_srli_si128(row, Count);
}

// The last byte of the first lane of `row` in every byte of the second
// lane, 0 in the first.
TAVLOCK_VECTOR_TARGET inline __m256i CarryFirstLane(__m256i row) {
  const __m256i last = _mm256_shuffle_epi8(row, _mm256_set1_epi8(15));
  return _mm256_permute2x128_si256(last, last, 0x08);
}
// The first 16-byte lane.
TAVLOCK_VECTOR_TARGET inline __m128i FirstLane(__m256i row) { return _mm256_castsi256_si128(row); }

// The first (or last) eight bytes of a and b, interleaved: a's first, then
// b's first, and so on.
TAVLOCK_VECTOR_TARGET inline __m128i InterleaveLow(__m128i a, __m128i b) {
  return _mm_unpacklo_epi8(a, b);
}
TAVLOCK_VECTOR_TARGET inline __m128i InterleaveHigh(__m128i a, __m128i b) {
  return _mm_unpackhi_epi8(a, b);
}
// The signed 16-bit units of a, then b, as bytes with unsigned saturation.
TAVLOCK_VECTOR_TARGET inline __m128i PackUnsigned(__m128i a, __m128i b) {
  return _mm_packus_epi16(a, b);
}

}  // namespace tavlock::detail::vector
