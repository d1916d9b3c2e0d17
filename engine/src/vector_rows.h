// The vector path of a pass: a row of 16 or 32 code units transformed by a
// handful of byte-wise vector steps. Written once over the steps of
// vector_x86.h (x86 with AVX2, rows of 32 bytes and of 16) or vector_wasm.h
// (WebAssembly SIMD, rows of 16), whichever this build is for.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "tavlock/alphabet.h"

#if defined(__wasm_simd128__)
#include "vector_wasm.h"
#else
#include "vector_x86.h"
#endif

namespace tavlock::detail::vector {

using Row16 = typename VectorOf<16>::Type;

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

// The 16-byte table inside a table of either width.
template <std::size_t Bytes>
TAVLOCK_VECTOR_TARGET inline Table32<16> Narrow(const Table32<Bytes>& table) {
  if constexpr (Bytes == 16) {
    return table;
  } else {
    return {FirstLane(table.low), FirstLane(table.high)};
  }
}

// A shuffle reads a 16-entry table, and gives 0 for an index from 0x80 up.
// A 32-entry lookup shuffles both halves, each with the index as it serves
// that half and reads 0 where the other half serves; an index of 0xFF reads
// as 0 from both.
template <std::size_t Bytes>
struct SplitIndex {
  typename VectorOf<Bytes>::Type low;
  typename VectorOf<Bytes>::Type high;
};

template <typename V>
TAVLOCK_VECTOR_TARGET inline SplitIndex<sizeof(V)> Split(V index) {
  return {IndexIntoFirst16(index),    // 16 and up read 0
          Sub(index, Splat<V>(16))};  // below 16: 0xF0 up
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
// within each 16-byte lane, then, in a 32-byte row, the first lane's total
// added to the second.
template <typename V>
TAVLOCK_VECTOR_TARGET inline V LettersBefore(V letters) {
  const V ones = And(letters, Splat<V>(1));
  V count = ShiftUp<1>(ones);
  count = Add(count, ShiftUp<1>(count));
  count = Add(count, ShiftUp<2>(count));
  count = Add(count, ShiftUp<4>(count));
  count = Add(count, ShiftUp<8>(count));
  if constexpr (sizeof(V) == 32) {
    // The first lane's last count plus its own letter.
    count = Add(count, CarryFirstLane(Add(count, ones)));
  }
  return count;
}

// The shift entries of a row's letters: the n-th letter takes shifts[n].
template <typename V>
TAVLOCK_VECTOR_TARGET inline V ShiftEntries(const std::uint8_t* shifts, V before) {
  if constexpr (sizeof(V) == 16) {
    return Shuffle(Load16(shifts), before);
  } else {
    return Lookup(LoadTable<sizeof(V)>(shifts), Split(before));
  }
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

// Transforms the row of bytes at `in` into `out`, and adds its letters to
// `count`, the letters of the period before the row; returns the bytes
// done. `shifts` holds the period's shift entries from its first letter on.
// A row holds `Bytes` bytes; a 32-byte row whose letters would reach a third
// alphabet (past the next) goes by its first 16 bytes alone, which hold at
// most 16 letters.
template <bool Encipher, std::size_t Bytes>
TAVLOCK_VECTOR_TARGET inline std::size_t TransformBytes(const char* in, char* out,
                                                        const Table32<Bytes>& current,
                                                        const Table32<Bytes>& next,
                                                        const std::uint8_t* shifts,
                                                        std::size_t& count) {
  using V = typename VectorOf<Bytes>::Type;
  const V units = Load<V>(in);
  const V letters = LetterLanes(units);
  const unsigned lanes = LaneBits(letters);
  const std::size_t row_letters = static_cast<std::size_t>(std::popcount(lanes));
  if (Bytes == 16 || count + row_letters <= 2 * RekeyPeriod) {
    Store(out, TransformRow<Encipher>(units, letters, current, next, shifts + count));
    count += row_letters;
    return Bytes;
  }
  if constexpr (Bytes == 32) {
    const Row16 half = FirstLane(units);
    const Row16 half_letters = FirstLane(letters);
    Store(out, TransformRow<Encipher>(half, half_letters, Narrow(current), Narrow(next),
                                      shifts + count));
    count += static_cast<std::size_t>(std::popcount(lanes & 0xFFFFu));
  }
  return 16;
}

// UTF-16 rows: 16 units narrowed to bytes with unsigned saturation, so that
// every unit beyond 255 becomes 0 or 255, neither a letter; on the way back,
// the units that are not letters are copied from the input row, since their
// narrowed form may have lost bits.
TAVLOCK_VECTOR_TARGET inline Row16 Narrow16(const char16_t* from) {
  return PackUnsigned(Load16(from), Load16(from + 8));
}
TAVLOCK_VECTOR_TARGET inline void Widen16(char16_t* to, const char16_t* from, Row16 result,
                                          Row16 letters) {
  const Row16 zero = Splat<Row16>(0);
  Store(to, Select(InterleaveLow(letters, letters), Load16(from), InterleaveLow(result, zero)));
  Store(to + 8,
        Select(InterleaveHigh(letters, letters), Load16(from + 8), InterleaveHigh(result, zero)));
}

// The same as TransformBytes for a row of 16 UTF-16 units; returns 16.
template <bool Encipher, std::size_t Bytes>
TAVLOCK_VECTOR_TARGET inline std::size_t TransformUnits(const char16_t* in, char16_t* out,
                                                        const Table32<Bytes>& current,
                                                        const Table32<Bytes>& next,
                                                        const std::uint8_t* shifts,
                                                        std::size_t& count) {
  const Row16 units = Narrow16(in);
  const Row16 letters = LetterLanes(units);
  Widen16(out, in,
          TransformRow<Encipher>(units, letters, Narrow(current), Narrow(next), shifts + count),
          letters);
  count += static_cast<std::size_t>(std::popcount(LaneBits(letters)));
  return 16;
}

}  // namespace tavlock::detail::vector
