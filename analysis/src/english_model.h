// The English model laid out for scoring many texts fast: dense tables of
// log10 probabilities, indexed by letter numbers 0 (A) to 25 (Z).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tavlock::analysis::internal {

struct EnglishModel {
  // 26^3 and 26^4 entries, index ((a * 26 + b) * 26 + c) * 26 + d.
  std::unique_ptr<float[]> trigrams;
  std::unique_ptr<float[]> quadgrams;
  float trigram_floor = 0;
  float quadgram_floor = 0;
};

// Built on first use, then shared by every thread.
const EnglishModel& English();

// Mean log10 probability of the quadgrams of letter numbers
// letters[0 .. count); the floor for fewer than four letters.
double QuadgramScore(const EnglishModel& model, const std::uint8_t* letters, std::size_t count);
// The same with trigrams, a table small enough to stay in a core's cache.
double TrigramScore(const EnglishModel& model, const std::uint8_t* letters, std::size_t count);

}  // namespace tavlock::analysis::internal
