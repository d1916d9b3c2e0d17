// One key made ready to derive alphabets from any alphabets.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "tavlock/alphabet.h"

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

 private:
  class State;
  std::unique_ptr<State> state_;
};

}  // namespace tavlock
