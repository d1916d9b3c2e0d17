// One key made ready to derive alphabets from any alphabets.
#pragma once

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
  Alphabet Mix(const Alphabet& from) const;

 private:
  class State;
  std::unique_ptr<State> state_;
};

}  // namespace tavlock
