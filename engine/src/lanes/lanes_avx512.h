// Sixteen 32-bit lanes to a vector, on AVX-512 (F, CD and BW): the steps of
// lanes_avx2.h at twice the width, with the mask registers in place of
// compares and blends. Only a file built for those (-mavx512f -mavx512cd
// -mavx512bw) includes this; the caller probes the processor first.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

// GCC 12's AVX-512 intrinsics start from an undefined vector, which its
// -Wuninitialized reports at every call (GCC bug 105593, fixed in 13).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace tavlock::lanes {

struct Avx512 {
  using V = __m512i;
  static constexpr std::size_t Width = 16;

  static V Splat(std::uint32_t value) { return _mm512_set1_epi32(static_cast<int>(value)); }
  static V Load(const std::uint32_t* at) { return _mm512_loadu_si512(at); }
  static void Store(std::uint32_t* at, V lanes) { _mm512_storeu_si512(at, lanes); }
  static V LoadBytes(const void* at) {
    return _mm512_cvtepu8_epi32(_mm_loadu_si128(static_cast<const __m128i*>(at)));
  }

  static V And(V a, V b) { return _mm512_and_si512(a, b); }
  static V Or(V a, V b) { return _mm512_or_si512(a, b); }
  static V Xor(V a, V b) { return _mm512_xor_si512(a, b); }
  static V Add(V a, V b) { return _mm512_add_epi32(a, b); }
  static V Sub(V a, V b) { return _mm512_sub_epi32(a, b); }
  static V Mul(V a, V b) { return _mm512_mullo_epi32(a, b); }
  static V MinUnsigned(V a, V b) { return _mm512_min_epu32(a, b); }
  template <int Count>
  static V ShiftLeft(V a) {
    return _mm512_slli_epi32(a, Count);
  }
  template <int Count>
  static V ShiftRight(V a) {
    return _mm512_srli_epi32(a, Count);
  }
  static V NonZeroOr(V a, V b) {
    return _mm512_mask_blend_epi32(_mm512_test_epi32_mask(a, a), b, a);
  }
  static V LowestBit(V a) {
    return _mm512_and_si512(a, _mm512_sub_epi32(_mm512_setzero_si512(), a));
  }
  static V Greater(V a, V b) {
    return _mm512_maskz_mov_epi32(_mm512_cmpgt_epi32_mask(a, b), _mm512_set1_epi32(-1));
  }
  static V Select(V mask, V a, V b) {
    return _mm512_mask_blend_epi32(_mm512_test_epi32_mask(mask, mask), a, b);
  }
  static unsigned LaneBits(V mask) { return _mm512_test_epi32_mask(mask, mask); }
  static void Ranks(V sum, V use_second, double read, double first, double second, double* rank) {
    const __mmask16 which = _mm512_test_epi32_mask(use_second, use_second);
    for (std::size_t half = 0; half < 2; ++half) {
      const __m256i eight =
          half == 0 ? _mm512_castsi512_si256(sum) : _mm512_extracti64x4_epi64(sum, 1);
      const __m512d factor = _mm512_mask_blend_pd(static_cast<__mmask8>(which >> (8 * half)),
                                                  _mm512_set1_pd(first), _mm512_set1_pd(second));
      _mm512_storeu_pd(
          rank + 8 * half,
          _mm512_add_pd(_mm512_set1_pd(read), _mm512_mul_pd(_mm512_cvtepi32_pd(eight), factor)));
    }
  }
  static V BitNumber(V one_bit) {
    return _mm512_sub_epi32(_mm512_set1_epi32(31), _mm512_lzcnt_epi32(one_bit));
  }

  static std::uint32_t Where(unsigned bit) { return bit; }
  static V LoadWhere(const std::uint8_t* at) { return LoadBytes(at); }
  template <int To>
  static V Raise(V bits) {
    return _mm512_slli_epi32(bits, To);
  }
  // A bit select (vpternlogd 0xCA: mask ? second : first) merges the bit.
  template <int To>
  static V MergeBitAt(V acc, V raised, V where) {
    return _mm512_ternarylogic_epi32(_mm512_set1_epi32(1 << To), _mm512_srlv_epi32(raised, where),
                                     acc, 0xCA);
  }
};

}  // namespace tavlock::lanes
