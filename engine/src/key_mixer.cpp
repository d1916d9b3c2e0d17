#include "tavlock/key_mixer.h"

#include "derived_alphabet.h"
#include "prepared_key.h"

namespace tavlock {

// The key's schedule and its length's derivation, made once. BM_KeyMixerMixEach
// (one mixer, 256 unrelated alphabets) against BM_MixAlphabet in the same
// run: 27.5 against 109 ns per alphabet with a 9-letter key, 11.6 against
// 148 with 26 letters.
class KeyMixer::State : public PreparedKey {
 public:
  using PreparedKey::PreparedKey;
};

KeyMixer::KeyMixer(std::string_view key) : state_(std::make_unique<State>(key)) {}

KeyMixer::KeyMixer(KeyMixer&&) noexcept = default;
KeyMixer& KeyMixer::operator=(KeyMixer&&) noexcept = default;
KeyMixer::~KeyMixer() = default;

Alphabet KeyMixer::Mix(const Alphabet& from) const {
  Alphabet to;
  state_->Mix(from.view().data(), LettersOf(to));
  return to;
}

Alphabet KeyMixer::Mix(const Alphabet& from,
                       std::array<std::uint8_t, AlphabetSize>& positions) const {
  Alphabet to;
  state_->Mix(from.view().data(), LettersOf(to), positions.data());
  return to;
}

}  // namespace tavlock
