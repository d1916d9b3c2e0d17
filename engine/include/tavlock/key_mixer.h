// One key made ready to derive alphabets from any alphabets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "tavlock/alphabet.h"
#include "tavlock/vector_set.h"

namespace tavlock {

// Mix(from) is MixAlphabet(key, from), with the key cleaned and its part in
// every derivation worked out once, here, rather than on every call: for a
// caller that derives from many alphabets with one key, as an attack trying
// every pre-key with each key does. Logs nothing. Mix may be called from
// several threads at once.
class KeyMixer {
 public:
  // Throws EmptyKeyError for a key without letters.
  explicit KeyMixer(std::string_view key);
  KeyMixer(KeyMixer&&) noexcept;
  KeyMixer& operator=(KeyMixer&&) noexcept;
  ~KeyMixer();

  // The alphabet the key derives from `from`. Allocates nothing.
  [[nodiscard]] Alphabet Mix(const Alphabet& from) const;
  // The same, and where each letter stands in it: positions[n] is the
  // position (from 0) of letter n (0 for "A"), as PositionsOf gives
  // (cipher_rules.h), found as the derivation places the letters.
  [[nodiscard]] Alphabet Mix(const Alphabet& from,
                             std::array<std::uint8_t, AlphabetSize>& positions) const;
  // Sixteen derivations at once, laid out for an attack that reads their
  // first letters side by side: one column per alphabet derived.
  static constexpr std::size_t Columns = 16;
  // Places (0 to 25) take five bits.
  static constexpr std::size_t PlaceBits = 5;
  struct MixedColumns {
    // letters[place][n]: the letter at `place` of the n-th alphabet derived.
    std::array<std::array<char, Columns>, AlphabetSize> letters;
    // Where each letter of the n-th alphabet derived from went, in bit
    // slices: bit q of place_bits[b][n] is bit b of the place (from 0) that
    // the letter at position q of from[n] has in the result.
    std::array<std::array<std::uint32_t, Columns>, PlaceBits> place_bits;
    // The n-th alphabet derived, whole.
    [[nodiscard]] Alphabet Column(std::size_t n) const;
  };
  // Derives Mix(from[n]) into column n of `out`: on ColumnVectorSet(), the
  // derivations running in the lanes of vectors, turn by turn; where the
  // processor has none of those sets, one after another.
  void MixColumns(std::span<const Alphabet, Columns> from, MixedColumns& out) const;
  // The same on `set`; on VectorSet::None, or on a set this processor does
  // not run (RunsColumns), one after another, the way the others are
  // checked against.
  void MixColumns(std::span<const Alphabet, Columns> from, MixedColumns& out, VectorSet set) const;
  // The widest set this processor runs MixColumns on (AVX-512, AVX2 or
  // WebAssembly SIMD), probed once; VectorSet::None where it runs none.
  [[nodiscard]] static VectorSet ColumnVectorSet();
  // Whether this processor, and this build, runs MixColumns on `set`.
  [[nodiscard]] static bool RunsColumns(VectorSet set);
  // Whether MixColumns runs in vectors on this processor.
  [[nodiscard]] static bool ColumnsInVectors();

 private:
  class State;
  std::unique_ptr<State> state_;
};

}  // namespace tavlock
