#include "crib_periods.h"

#include "tavlock/cipher_rules.h"

namespace tavlock::analysis::internal {

Placement Place(std::span<const std::uint8_t> cipher, std::span<const std::uint8_t> crib,
                std::uint64_t offset) {
  Placement placement;
  placement.offset = offset;
  placement.first_period = offset / RekeyPeriod;
  const std::uint64_t last_period = (offset + crib.size() - 1) / RekeyPeriod;
  placement.periods.resize(last_period - placement.first_period + 1);
  for (std::size_t i = 0; i < crib.size(); ++i) {
    const std::uint64_t at = offset + i;
    PeriodLetters& period = placement.periods[at / RekeyPeriod - placement.first_period];
    const auto j = static_cast<unsigned>(at % RekeyPeriod);
    period.known |= 1u << j;
    period.plain[j] = crib[i];
    period.cipher[j] = cipher[at];
    period.places_of_cipher[cipher[at]] |= 1u << j;
  }
  return placement;
}

bool Fits(const Alphabet& alphabet, const PeriodLetters& period) {
  const std::array<std::uint8_t, AlphabetSize> position = PositionsOf(alphabet);
  for (std::uint32_t places = period.known; places; places &= places - 1) {
    const int j = std::countr_zero(places);
    if (position[period.cipher[j]] != CipherPosition(period.plain[j], ShiftAt(alphabet, j))) {
      return false;
    }
  }
  return true;
}

}  // namespace tavlock::analysis::internal
