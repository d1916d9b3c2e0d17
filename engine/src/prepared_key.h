// A key made ready for many derivations: what it contributes to each, and
// the derivation specialised for its length. AlphabetChain and KeyMixer both
// derive through one.
#pragma once

#include <cstdint>
#include <string_view>

#include "key_schedule.h"

namespace tavlock {

class PreparedKey {
 public:
  // Throws EmptyKeyError when the key holds no ASCII letter.
  explicit PreparedKey(std::string_view key);
  explicit PreparedKey(std::u16string_view key);

  // Reads from[0..26), a permutation of A to Z (not checked here), and
  // writes its derivation to to[0..26). The two must not overlap.
  void Mix(const char* from, char* to) const { derive_(schedule_, from, to); }
  // The same, and where each letter stands in the result:
  // positions[letter - 'A'].
  void Mix(const char* from, char* to, std::uint8_t* positions) const {
    derive_with_positions_(schedule_, from, to, positions);
  }

  const KeySchedule& schedule() const { return schedule_; }

 private:
  void ChooseDerivation();

  KeySchedule schedule_;
  void (*derive_)(const KeySchedule& schedule, const char* from, char* to);
  void (*derive_with_positions_)(const KeySchedule& schedule, const char* from, char* to,
                                 std::uint8_t* positions);
};

}  // namespace tavlock
