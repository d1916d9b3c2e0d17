#include "tavlock/alphabet_chain.h"

#include <array>
#include <utility>

#include "derivation.h"
#include "derived_alphabet.h"
#include "prepared_key.h"

namespace tavlock {

// Aligned to a cache line: a chain feeding a pass from another thread keeps
// its state off the lines the pass reads.
class alignas(64) AlphabetChain::State {
 public:
  template <typename KeyView>
  State(KeyView key, std::string_view prekey_alphabet);
  Alphabet Next();
  std::size_t KeyLength() const { return key_.schedule().length(); }

 private:
  PreparedKey key_;
  // The alphabet Next returns next, and room for the one after: each
  // derivation reads one and writes the other.
  std::array<Alphabet, 2> alphabets_{};
  std::size_t latest_ = 0;  // alphabets_[latest_] is returned next
};

template <typename KeyView>
AlphabetChain::State::State(KeyView key, std::string_view prekey_alphabet) : key_(key) {
  const Alphabet prekey(prekey_alphabet);  // throws before anything is derived
  Derive(key_.schedule(), prekey.view().data(), LettersOf(alphabets_[latest_]));
}

// Derives the alphabet after the one returned, reading the letters the last
// derivation stored one by one as they were stored; the whole alphabet is
// copied out only once the new derivation is under way.
Alphabet AlphabetChain::State::Next() {
  const char* const latest = alphabets_[latest_].view().data();
  key_.Mix(latest, LettersOf(alphabets_[latest_ ^ 1]));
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
