#include "tavlock/alphabet_chain.h"

#include <array>
#include <utility>

#include "derivation.h"
#include "derived_alphabet.h"
#include "key_schedule.h"
#include "vector_pass.h"

namespace tavlock {
namespace {

// A whole derivation, for one key length or for any.
using Derivation = void (*)(const KeySchedule& schedule, const char* from, char* to);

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

template <std::size_t... Longer>
constexpr auto ForEachLength(std::index_sequence<Longer...>) {
  return std::array<Derivation, sizeof...(Longer)>{&DeriveForLength<Longer + 2>...};
}

// Indexed by key length minus 2. A one-letter key leaves nothing to unroll:
// each turn waits for the letter the one before chose, and the derivation
// for any length has its own way with that.
constexpr auto ForLength = ForEachLength(std::make_index_sequence<AlphabetSize - 1>{});
#endif

void DeriveForAnyLength(const KeySchedule& schedule, const char* from, char* to) {
  Derive(schedule, from, to);
}

}  // namespace

// Aligned to a cache line: a chain feeding a pass from another thread keeps
// its state off the lines the pass reads.
class alignas(64) AlphabetChain::State {
 public:
  template <typename KeyView>
  State(KeyView key, std::string_view prekey_alphabet);
  Alphabet Next();
  std::size_t KeyLength() const { return schedule_.length(); }

 private:
  KeySchedule schedule_;
  Derivation derive_ = &DeriveForAnyLength;
  // The alphabet Next returns next, and room for the one after: each
  // derivation reads one and writes the other.
  std::array<Alphabet, 2> alphabets_{};
  std::size_t latest_ = 0;  // alphabets_[latest_] is returned next
};

template <typename KeyView>
AlphabetChain::State::State(KeyView key, std::string_view prekey_alphabet) : schedule_(key) {
  const Alphabet prekey(prekey_alphabet);  // throws before anything is derived
#if TAVLOCK_VECTOR_PASS
  const std::size_t length = schedule_.length();
  if (UseVectorPath() && length >= 2) derive_ = ForLength[length - 2];
#endif
  Derive(schedule_, prekey.view().data(), LettersOf(alphabets_[latest_]));
}

// Derives the alphabet after the one returned, reading the letters the last
// derivation stored one by one as they were stored; the whole alphabet is
// copied out only once the new derivation is under way.
Alphabet AlphabetChain::State::Next() {
  const char* const latest = alphabets_[latest_].view().data();
  derive_(schedule_, latest, LettersOf(alphabets_[latest_ ^ 1]));
  return alphabets_[std::exchange(latest_, latest_ ^ 1)];
}

AlphabetChain::AlphabetChain(std::string_view key, std::string_view prekey_alphabet)
    : state_(std::make_unique<State>(key, prekey_alphabet)) {}

AlphabetChain::AlphabetChain(std::u16string_view key, std::string_view prekey_alphabet)
    : state_(std::make_unique<State>(key, prekey_alphabet)) {}

AlphabetChain::AlphabetChain(AlphabetChain&&) noexcept = default;
AlphabetChain& AlphabetChain::operator=(AlphabetChain&&) noexcept = default;
AlphabetChain::~AlphabetChain() = default;

Alphabet AlphabetChain::Next() { return state_->Next(); }

std::size_t AlphabetChain::KeyLength() const { return state_->KeyLength(); }

}  // namespace tavlock
