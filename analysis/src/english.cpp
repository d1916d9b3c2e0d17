#include "tavlock/analysis/english.h"

#include <cmath>
#include <vector>

#include "english_model.h"
#include "english_tables.h"
#include "tavlock/cipher_rules.h"

namespace tavlock::analysis {
namespace internal {

const EnglishModel& English() {
  static const EnglishModel model = [] {
    EnglishModel m;
    m.trigram_floor = static_cast<float>(english_tables::TrigramFloor);
    m.quadgram_floor = static_cast<float>(english_tables::QuadgramFloor);
    constexpr std::size_t tri = std::size_t{26} * 26 * 26;
    m.trigrams = std::make_unique<float[]>(tri);
    for (std::size_t i = 0; i < tri; ++i) {
      const std::uint32_t count = english_tables::TrigramCounts[i];
      m.trigrams[i] = count ? static_cast<float>(std::log10(count / english_tables::TrigramTotal))
                            : m.trigram_floor;
    }
    m.quadgrams = std::make_unique<float[]>(tri * 26);
    for (std::size_t i = 0; i < tri * 26; ++i) m.quadgrams[i] = m.quadgram_floor;
    for (const std::uint32_t entry : english_tables::Quadgrams) {
      m.quadgrams[entry >> 12] = -static_cast<float>(entry & 4095u) / 500.0f;
    }
    return m;
  }();
  return model;
}

double QuadgramScore(const EnglishModel& model, const std::uint8_t* letters, std::size_t count) {
  if (count < 4) return model.quadgram_floor;
  double sum = 0;
  for (std::size_t i = 3; i < count; ++i) {
    sum += model.quadgrams[((letters[i - 3] * 26u + letters[i - 2]) * 26u + letters[i - 1]) * 26u +
                           letters[i]];
  }
  return sum / static_cast<double>(count - 3);
}

double TrigramScore(const EnglishModel& model, const std::uint8_t* letters, std::size_t count) {
  if (count < 3) return model.trigram_floor;
  double sum = 0;
  for (std::size_t i = 2; i < count; ++i) {
    sum += model.trigrams[(letters[i - 2] * 26u + letters[i - 1]) * 26u + letters[i]];
  }
  return sum / static_cast<double>(count - 2);
}

}  // namespace internal

const std::array<double, 26>& EnglishLetterFrequencies() {
  return english_tables::LetterFrequencies;
}

double EnglishScore(std::string_view text) {
  const std::vector<std::uint8_t> numbers = LetterNumbers(text);
  return internal::QuadgramScore(internal::English(), numbers.data(), numbers.size());
}

double EnglishScoreFloor() { return internal::English().quadgram_floor; }

double RandomLettersLog10Chance(std::uint64_t letters, double score) {
  if (letters < 25 || score < -6.5) return 0;
  const auto n = static_cast<double>(letters);
  return -(0.5 + 0.08 * n) - 0.1 * n * (score + 6.5);
}

double EnglishLetterBits(const std::array<std::uint64_t, 26>& counts) {
  double total = 0;
  double bits = 0;
  for (std::size_t i = 0; i < 26; ++i) {
    const auto count = static_cast<double>(counts[i]);
    total += count;
    bits += count * std::log2(english_tables::LetterFrequencies[i] * 26);
  }
  return total == 0 ? 0 : bits / total;
}

std::optional<bool> LettersLookEnglish(const std::array<std::uint64_t, 26>& counts) {
  std::uint64_t letters = 0;
  for (const std::uint64_t count : counts) letters += count;
  if (letters < EnglishVerdictLetters) return std::nullopt;
  return EnglishLetterBits(counts) > 0;
}

double ChiSquaredFromEnglish(const std::array<std::uint64_t, 26>& counts) {
  double total = 0;
  for (const std::uint64_t c : counts) total += static_cast<double>(c);
  if (total == 0) return 0;
  double chi = 0;
  for (std::size_t i = 0; i < 26; ++i) {
    const double expected = english_tables::LetterFrequencies[i] * total;
    const double d = static_cast<double>(counts[i]) - expected;
    chi += d * d / expected;
  }
  return chi;
}

}  // namespace tavlock::analysis
