// The vector path of a pass: a row of 16 or 32 code units transformed by a
// handful of byte-wise vector steps. x86 only; every function here is built
// for the AVX2 machines the pass checks for at run time (the rest of the
// engine keeps to the x86-64 baseline). 128-bit rows use the VEX forms of
// the SSE steps; the 256-bit forms work lane by lane, each 16-byte lane
// doing what a 128-bit row does.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#define TAVLOCK_VECTOR_TARGET __attribute__((target("avx2,bmi,bmi2,popcnt")))

namespace tavlock::detail::vector {

// Not itself built for AVX2: it runs everywhere, to find out.
inline bool ProcessorHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}

// The byte steps both widths share.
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
TAVLOCK_VECTOR_TARGET inline __m128i AddSaturated(__m128i a, __m128i b) {
  return _mm_adds_epu8(a, b);
}
TAVLOCK_VECTOR_TARGET inline __m256i AddSaturated(__m256i a, __m256i b) {
  return _mm256_adds_epu8(a, b);
}
TAVLOCK_VECTOR_TARGET inline __m128i Greater(__m128i a, __m128i b) { return _mm_cmpgt_epi8(a, b); }
TAVLOCK_VECTOR_TARGET inline __m256i Greater(__m256i a, __m256i b) {
  return _mm256_cmpgt_epi8(a, b);
}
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
TAVLOCK_VECTOR_TARGET inline void Store(void* at, __m128i row) {
  _mm_storeu_si128(static_cast<__m128i*>(at), row);
}
TAVLOCK_VECTOR_TARGET inline void Store(void* at, __m256i row) {
  _mm256_storeu_si256(static_cast<__m256i*>(at), row);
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

// A 32-entry byte table, its two halves in every lane.
template <std::size_t Bytes>
struct Table32 {
  typename VectorOf<Bytes>::Type low;   // entries 0 to 15
  typename VectorOf<Bytes>::Type high;  // entries 16 to 31
};

template <std::size_t Bytes>
TAVLOCK_VECTOR_TARGET inline Table32<Bytes> LoadTable(const void* at) {
  using V = typename VectorOf<Bytes>::Type;
  return {LoadLanes<V>(at), LoadLanes<V>(static_cast<const char*>(at) + 16)};
}

// The 128-bit table inside a 256-bit one.
TAVLOCK_VECTOR_TARGET inline Table32<16> Narrow(const Table32<32>& table) {
  return {_mm256_castsi256_si128(table.low), _mm256_castsi256_si128(table.high)};
}

// A shuffle reads a 16-entry table by an index's low four bits, and gives 0
// where the index has its top bit set. A 32-entry lookup shuffles both halves
// with indexes biased so that each sets that bit where the other half serves;
// an index of 0xFF reads as 0 from both.
template <std::size_t Bytes>
struct SplitIndex {
  typename VectorOf<Bytes>::Type low;
  typename VectorOf<Bytes>::Type high;
};

template <typename V>
TAVLOCK_VECTOR_TARGET inline SplitIndex<sizeof(V)> Split(V index) {
  return {AddSaturated(index, Splat<V>(0x70)),  // 16 and up: 0x80 up
          Sub(index, Splat<V>(16))};            // below 16: 0xF0 up
}

template <std::size_t Bytes>
TAVLOCK_VECTOR_TARGET inline typename VectorOf<Bytes>::Type Lookup(const Table32<Bytes>& table,
                                                                   const SplitIndex<Bytes>& index) {
  return Or(Shuffle(table.low, index.low), Shuffle(table.high, index.high));
}

// 0xFF in the lanes holding ASCII letters. Setting bit 5 folds "A" to "Z"
// onto "a" to "z"; the bias moves that range to the bottom of the signed
// bytes, where one compare picks it out.
template <typename V>
TAVLOCK_VECTOR_TARGET inline V LetterLanes(V units) {
  const V folded = Or(units, Splat<V>(0x20));
  const V biased = Add(folded, Splat<V>(static_cast<char>(0x80 - 'a')));
  return Greater(Splat<V>(static_cast<char>(-0x80 + 26)), biased);
}

// For each lane, how many letters the lanes before it hold: a prefix sum
// within each 16-byte lane, then, in a 256-bit row, the first lane's total
// added to the second.
TAVLOCK_VECTOR_TARGET inline __m128i LettersBefore(__m128i letters) {
  const __m128i ones = _mm_and_si128(letters, _mm_set1_epi8(1));
  __m128i count = _mm_slli_si128(ones, 1);
  count = _mm_add_epi8(count, _mm_slli_si128(count, 1));
  count = _mm_add_epi8(count, _mm_slli_si128(count, 2));
  count = _mm_add_epi8(count, _mm_slli_si128(count, 4));
  return _mm_add_epi8(count, _mm_slli_si128(count, 8));
}
TAVLOCK_VECTOR_TARGET inline __m256i LettersBefore(__m256i letters) {
  const __m256i ones = _mm256_and_si256(letters, _mm256_set1_epi8(1));
  __m256i count = _mm256_slli_si256(ones, 1);
  count = _mm256_add_epi8(count, _mm256_slli_si256(count, 1));
  count = _mm256_add_epi8(count, _mm256_slli_si256(count, 2));
  count = _mm256_add_epi8(count, _mm256_slli_si256(count, 4));
  count = _mm256_add_epi8(count, _mm256_slli_si256(count, 8));
  // The last lane's count plus its own letter, spread over its 16 bytes,
  // moved into the second half with the first half cleared.
  const __m256i totals = _mm256_shuffle_epi8(_mm256_add_epi8(count, ones), _mm256_set1_epi8(15));
  return _mm256_add_epi8(count, _mm256_permute2x128_si256(totals, totals, 0x08));
}

// The shift entries of a row's letters: the n-th letter takes shifts[n].
TAVLOCK_VECTOR_TARGET inline __m128i ShiftEntries(const std::uint8_t* shifts, __m128i before) {
  return _mm_shuffle_epi8(Load16(shifts), before);
}
TAVLOCK_VECTOR_TARGET inline __m256i ShiftEntries(const std::uint8_t* shifts, __m256i before) {
  return Lookup(LoadTable<32>(shifts), Split(before));
}

// Transforms the letters of a row of bytes; the rest come out as they went
// in. `shifts` holds the shift entries from the row's first letter on:
// entries past the period's end are the next alphabet's letters, 65 up, and
// its letters are looked up in `next`; the current alphabet's entries are
// its letter values, 1 to 26. A row's letters reach no further than that.
template <bool Encipher, typename V>
TAVLOCK_VECTOR_TARGET inline V TransformRow(V units, V letters, const Table32<sizeof(V)>& current,
                                            const Table32<sizeof(V)>& next,
                                            const std::uint8_t* shifts) {
  const V entry = ShiftEntries(shifts, LettersBefore(letters));
  // An entry is either a value of the current alphabet (1 to 26) or, past
  // the period's end, a letter of the next alphabet (its code, 65 to 90):
  // above 31 means the letter is transformed with the next alphabet. Either
  // way the low five bits are the shift plus one.
  const V in_next = Greater(entry, Splat<V>(31));
  const V shift = And(entry, Splat<V>(31));   // the shift plus one
  const V number = And(units, Splat<V>(31));  // the letter's value, 1 to 26
  const V twenty_six = Splat<V>(26);
  V result;
  if constexpr (Encipher) {
    // The letter found shift places back from the plain letter's position:
    // (number - 1 - shift) mod 26, zero-based.
    V position = Sub(number, shift);
    position = Add(position, And(Greater(Splat<V>(0), position), twenty_six));
    const auto index = Split(position);
    result = Select(in_next, Lookup(current, index), Lookup(next, index));
  } else {
    // The plain letter shift places on from the cipher letter's position:
    // (position + shift) mod 26, one-based.
    const auto index = Split(number);
    const V sum = Add(Select(in_next, Lookup(current, index), Lookup(next, index)), shift);
    result = Sub(sum, And(Greater(sum, twenty_six), twenty_six));
  }
  // Only the letter number changes; the case bits stay.
  return Xor(units, And(Xor(number, result), letters));
}

// UTF-16 rows: 16 units narrowed to bytes with unsigned saturation, so that
// every unit beyond 255 becomes 0 or 255, neither a letter; on the way back,
// the units that are not letters are copied from the input row, since their
// narrowed form may have lost bits.
TAVLOCK_VECTOR_TARGET inline __m128i Narrow16(const char16_t* from) {
  return _mm_packus_epi16(Load16(from), Load16(from + 8));
}
TAVLOCK_VECTOR_TARGET inline void Widen16(char16_t* to, const char16_t* from, __m128i result,
                                          __m128i letters) {
  const __m128i zero = _mm_setzero_si128();
  Store(to,
        Select(_mm_unpacklo_epi8(letters, letters), Load16(from), _mm_unpacklo_epi8(result, zero)));
  Store(to + 8, Select(_mm_unpackhi_epi8(letters, letters), Load16(from + 8),
                       _mm_unpackhi_epi8(result, zero)));
}

}  // namespace tavlock::detail::vector
