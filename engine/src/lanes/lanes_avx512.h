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
  static V BitNumber(V one_bit) {
    return _mm512_sub_epi32(_mm512_set1_epi32(31), _mm512_lzcnt_epi32(one_bit));
  }

  static std::uint32_t Where(unsigned bit) { return bit; }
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
