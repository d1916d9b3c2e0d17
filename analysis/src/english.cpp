#include "tavlock/analysis/english.h"

namespace tavlock::analysis {

const std::array<double, 26>& EnglishLetterFrequencies() {
  static const std::array<double, 26> frequencies{};
  return frequencies;
}

double EnglishScore(std::string_view) { return EnglishScoreFloor(); }

double EnglishScoreFloor() { return -10; }

double ChiSquaredFromEnglish(const std::array<std::uint64_t, 26>&) { return 0; }

}  // namespace tavlock::analysis
