// Eight 32-bit lanes to a vector, on AVX2: the steps that the column paths
// (engine/src/mix_columns_lanes.h, analysis/src/column_sums_lanes.h) are
// written over, as lanes_avx512.h and lanes_wasm.h give them for their
// widths. Only a file built for AVX2 (-mavx2) includes this; the caller
// probes the processor first.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace tavlock::lanes {

struct Avx2 {
  using V = __m256i;
  static constexpr std::size_t Width = 8;

  static V Splat(std::uint32_t value) { return _mm256_set1_epi32(static_cast<int>(value)); }
  static V Load(const std::uint32_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  }
  static void Store(std::uint32_t* at, V lanes) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), lanes);
  }
  // Width bytes, each into its lane.
  static V LoadBytes(const void* at) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(static_cast<const __m128i*>(at)));
  }

  static V And(V a, V b) { return _mm256_and_si256(a, b); }
  static V Or(V a, V b) { return _mm256_or_si256(a, b); }
  static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
  static V Add(V a, V b) { return _mm256_add_epi32(a, b); }
  static V Sub(V a, V b) { return _mm256_sub_epi32(a, b); }
  static V Mul(V a, V b) { return _mm256_mullo_epi32(a, b); }
  static V MinUnsigned(V a, V b) { return _mm256_min_epu32(a, b); }
  template <int Count>
  static V ShiftLeft(V a) {
    return _mm256_slli_epi32(a, Count);
  }
  template <int Count>
  static V ShiftRight(V a) {
    return _mm256_srli_epi32(a, Count);
  }
  // `a` in the lanes where it is not 0, `b` in the others.
  static V NonZeroOr(V a, V b) {
    return _mm256_blendv_epi8(a, b, _mm256_cmpeq_epi32(a, _mm256_setzero_si256()));
  }
  // The lowest set bit of each lane, never 0.
  static V LowestBit(V a) {
    return _mm256_and_si256(a, _mm256_sub_epi32(_mm256_setzero_si256(), a));
  }
  // All ones in the lanes where a > b (signed), 0 in the others.
  static V Greater(V a, V b) { return _mm256_cmpgt_epi32(a, b); }
  // `a` where `mask` is 0, `b` where it is all ones.
  static V Select(V mask, V a, V b) { return _mm256_blendv_epi8(a, b, mask); }
  // A bit for each lane of a mask, lane 0 the lowest.
  static unsigned LaneBits(V mask) {
    return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(mask)));
  }
  // rank[n] = read + sum[n] x (use_second[n] ? second : first), the product
  // and the sum each rounded, as plain double arithmetic without a fused
  // multiply-add gives them.
  static void Ranks(V sum, V use_second, double read, double first, double second, double* rank) {
    for (std::size_t half = 0; half < 2; ++half) {
      const __m128i four =
          half == 0 ? _mm256_castsi256_si128(sum) : _mm256_extracti128_si256(sum, 1);
      const __m128i which =
          half == 0 ? _mm256_castsi256_si128(use_second) : _mm256_extracti128_si256(use_second, 1);
      const __m256d factor = _mm256_blendv_pd(_mm256_set1_pd(first), _mm256_set1_pd(second),
                                              _mm256_castsi256_pd(_mm256_cvtepi32_epi64(which)));
      _mm256_storeu_pd(
          rank + 4 * half,
          _mm256_add_pd(_mm256_set1_pd(read), _mm256_mul_pd(_mm256_cvtepi32_pd(four), factor)));
    }
  }
  // The number of each lane's one set bit (below 2^26): the exponent of the
  // lane as a float, which holds it exactly.
  static V BitNumber(V one_bit) {
    return _mm256_sub_epi32(_mm256_srli_epi32(_mm256_castps_si256(_mm256_cvtepi32_ps(one_bit)), 23),
                            _mm256_set1_epi32(127));
  }

  // Bit `where` of each lane of a bit set, put at bit `To` and merged into
  // `acc`. A bit number is held as Where gives it, the set as Raise gives
  // it: here the number itself, and the set moved up To bits, so that one
  // variable shift brings bit `where` to bit To.
  static std::uint32_t Where(unsigned bit) { return bit; }
  static V LoadWhere(const std::uint8_t* at) { return LoadBytes(at); }
  template <int To>
  static V Raise(V bits) {
    return _mm256_slli_epi32(bits, To);
  }
  template <int To>
  static V MergeBitAt(V acc, V raised, V where) {
    return _mm256_or_si256(
        acc, _mm256_and_si256(_mm256_srlv_epi32(raised, where), _mm256_set1_epi32(1 << To)));
  }
};

}  // namespace tavlock::lanes
