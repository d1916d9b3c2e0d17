#include "tavlock/alphabet_chain.h"

#include <array>
#include <cstdint>
#include <utility>

#include "derived_alphabet.h"
#include "key_schedule.h"
#include "key_schedule_turns.h"
#include "vector_pass.h"

namespace tavlock {
namespace {

// What a derivation unrolled for one key length needs of the key, laid out
// for it.
struct MixSteps {
  std::array<std::uint8_t, AlphabetSize> key_positions{};  // of the key's own turns
  std::uint32_t free_after_key = 0;
};

// A derivation unrolled for one key length: reads from[0..26), writes
// to[0..26), as KeySchedule::Mix does.
using UnrolledMix = void (*)(const MixSteps& steps, const char* from, char* to);

#if TAVLOCK_VECTOR_PASS
// Where each turn's letter lands in the result: the chosen letters are cut
// into pieces of the key's length and the pieces joined last first. That
// depends on the length alone, as KeySchedule works it out.
constexpr std::array<std::uint8_t, AlphabetSize> ResultPlaces(std::size_t length) {
  std::array<std::uint8_t, AlphabetSize> place{};
  std::size_t pos = 0;
  for (std::size_t start = (AlphabetSize - 1) / length * length;; start -= length) {
    const std::size_t end = start + length < AlphabetSize ? start + length : AlphabetSize;
    for (std::size_t turn = start; turn < end; ++turn) {
      place[turn] = static_cast<std::uint8_t>(pos++);
    }
    if (start == 0) break;
  }
  return place;
}

// A derivation for a key of `Length` letters, 2 to 26 (capped there). With
// the length fixed, every turn is unrolled and knows where its driving
// letter is: in a register, no store and load on the way, no loop counter,
// no bound to test. Each chosen letter goes straight to its place in the
// result, a place known when this is compiled, so no later load waits to
// learn where the stores go. Fewer instructions between one derivation and
// the next let the processor start the next before the last one's turns are
// done, and that chain of derivations is what bounds a pass fed by a chain.
template <std::size_t Length>
TAVLOCK_VECTOR_TARGET void MixUnrolled(const MixSteps& steps, const char* from, char* to) {
  // With 25 key letters the last turn finds a single position left, which
  // KeySchedule counts among the key's own.
  constexpr std::size_t fixed = Length == AlphabetSize - 1 ? AlphabetSize : Length;
  constexpr std::array<std::uint8_t, AlphabetSize> place = ResultPlaces(Length);
  char letters[AlphabetSize];
#pragma GCC unroll 26
  for (std::size_t turn = 0; turn < fixed; ++turn) {
    letters[turn] = from[steps.key_positions[turn]];
    to[place[turn]] = letters[turn];
  }
  std::uint32_t free = steps.free_after_key;
#pragma GCC unroll 26
  for (std::size_t turn = fixed; turn < AlphabetSize; ++turn) {
    letters[turn] = from[detail::TakePosition(free, detail::ReachOf(letters[turn - Length]))];
    to[place[turn]] = letters[turn];
  }
}

template <std::size_t... Longer>
constexpr auto UnrolledVersions(std::index_sequence<Longer...>) {
  return std::array{&MixUnrolled<Longer + 2>...};
}

// Indexed by key length minus 2. A one-letter key leaves no turns to spread:
// each waits for the letter the one before chose, and KeySchedule has its
// own way with that.
constexpr auto Unrolled = UnrolledVersions(std::make_index_sequence<AlphabetSize - 1>{});
#endif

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
  MixSteps steps_;
  // Where this machine has a version for the key's length; else the
  // schedule derives.
  UnrolledMix unrolled_ = nullptr;
  // The alphabet Next returns next, and room for the one after: each
  // derivation reads one and writes the other.
  std::array<Alphabet, 2> alphabets_{};
  std::size_t latest_ = 0;  // alphabets_[latest_] is returned next
};

template <typename KeyView>
AlphabetChain::State::State(KeyView key, std::string_view prekey_alphabet) : schedule_(key) {
  const Alphabet prekey(prekey_alphabet);  // throws before anything is derived
  steps_.key_positions = schedule_.key_positions();
  steps_.free_after_key = schedule_.free_after_key();
#if TAVLOCK_VECTOR_PASS
  const std::size_t length = schedule_.length();
  if (detail::vector::MachineRuns() && length >= 2) unrolled_ = Unrolled[length - 2];
#endif
  schedule_.Mix(prekey.view().data(), LettersOf(alphabets_[latest_]));
}

// Derives the alphabet after the one returned, reading the letters the last
// derivation stored one by one as they were stored; the whole alphabet is
// copied out only once the new derivation is under way.
Alphabet AlphabetChain::State::Next() {
  const char* const latest = alphabets_[latest_].view().data();
  char* const after = LettersOf(alphabets_[latest_ ^ 1]);
  if (unrolled_) {
    unrolled_(steps_, latest, after);
  } else {
    schedule_.Mix(latest, after);
  }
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
