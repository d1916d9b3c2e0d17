#include "prepared_key.h"

#include <array>
#include <utility>

#include "derivation.h"
#include "vector_pass.h"

namespace tavlock {
namespace {

// A whole derivation, for one key length or for any, with or without the
// letters' positions.
using Derivation = void (*)(const KeySchedule& schedule, const char* from, char* to);
using DerivationWithPositions = void (*)(const KeySchedule& schedule, const char* from, char* to,
                                         std::uint8_t* positions);

#if TAVLOCK_VECTOR_PASS
// The derivation specialised for a key of `KeyLength` letters, 2 to 26
// (capped there), and built for the processors the vector pass runs on. With
// the length fixed, every turn is unrolled and reads its letter of W from
// the register the turn `KeyLength` before left it in: no store and load on
// the way, no loop counter, no bound to test, and every letter's place in
// the result known when this is compiled. Fewer instructions between one
// derivation and the next let the processor start the next before the last
// one's turns are done, and that chain of derivations is what bounds a pass
// fed by a chain. BM_AlphabetChainNext against BM_KeyScheduleMix, the
// derivation for any length, in the same run: 29 against 52 ns per
// alphabet with a 9-letter key, 13 against 27 with 26 letters.
template <std::size_t KeyLength>
TAVLOCK_VECTOR_TARGET void DeriveForLength(const KeySchedule& schedule, const char* from,
                                           char* to) {
  Derive<KeyLength>(schedule, from, to);
}

// The same writing each letter's position as it places the letter: stores
// that sit beside the turns' chain, where a search of the result for each
// letter afterwards would cost what the derivation does (the dictionary
// attack's per-pair figures in analysis_bench speed).
template <std::size_t KeyLength>
TAVLOCK_VECTOR_TARGET void DeriveForLengthWithPositions(const KeySchedule& schedule,
                                                        const char* from, char* to,
                                                        std::uint8_t* positions) {
  Derive<KeyLength, true>(schedule, from, to, positions);
}

template <std::size_t... Longer>
constexpr auto ForEachLength(std::index_sequence<Longer...>) {
  return std::array<Derivation, sizeof...(Longer)>{&DeriveForLength<Longer + 2>...};
}

template <std::size_t... Longer>
constexpr auto ForEachLengthWithPositions(std::index_sequence<Longer...>) {
  return std::array<DerivationWithPositions, sizeof...(Longer)>{
      &DeriveForLengthWithPositions<Longer + 2>...};
}

// Indexed by key length minus 2. A one-letter key leaves nothing to unroll:
// each turn waits for the letter the one before chose, and the derivation
// for any length has its own way with that.
constexpr auto ForLength = ForEachLength(std::make_index_sequence<AlphabetSize - 1>{});
constexpr auto ForLengthWithPositions =
    ForEachLengthWithPositions(std::make_index_sequence<AlphabetSize - 1>{});
#endif

void DeriveForAnyLength(const KeySchedule& schedule, const char* from, char* to) {
  Derive(schedule, from, to);
}

void DeriveForAnyLengthWithPositions(const KeySchedule& schedule, const char* from, char* to,
                                     std::uint8_t* positions) {
  Derive<AnyKeyLength, true>(schedule, from, to, positions);
}

}  // namespace

PreparedKey::PreparedKey(std::string_view key) : schedule_(key) { ChooseDerivation(); }

PreparedKey::PreparedKey(std::u16string_view key) : schedule_(key) { ChooseDerivation(); }

void PreparedKey::ChooseDerivation() {
  derive_ = &DeriveForAnyLength;
  derive_with_positions_ = &DeriveForAnyLengthWithPositions;
#if TAVLOCK_VECTOR_PASS
  const std::size_t length = schedule_.length();
  if (UseVectorPath() && length >= 2) {
    derive_ = ForLength[length - 2];
    derive_with_positions_ = ForLengthWithPositions[length - 2];
  }
#endif
}

}  // namespace tavlock
