// Letter statistics of a text: counts, and the index of coincidence of the
// whole text and of each period of 25 letters. (Its distance from English is
// ChiSquaredFromEnglish, in english.h.)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tavlock/alphabet.h"

namespace tavlock::analysis {

// Occurrences of A to Z, either case.
using LetterCounts = std::array<std::uint64_t, AlphabetSize>;

// The chance that two letters drawn without replacement are the same:
// sum n(n-1) / N(N-1). About 0.066 for English, 1/26 (0.0385) for letters
// drawn evenly. Nothing for fewer than two letters.
std::optional<double> IndexOfCoincidence(const LetterCounts& counts);

// One period of a pass: the letters that one alphabet handles.
struct PeriodStats {
  std::uint64_t period = 0;  // from 1
  unsigned letters = 0;      // 25, or fewer for the text's last period
  std::optional<double> ic;
};

// Counts a text fed in pieces of any size; keeps only counts, so memory
// stays flat for any input.
class TextStats {
 public:
  // Counts the piece's letters; appends each period the piece completes.
  void Feed(std::string_view piece, std::vector<PeriodStats>& completed);
  // The last period, when the text's letters are not a multiple of 25.
  std::optional<PeriodStats> Finish() const;

  const LetterCounts& counts() const { return counts_; }
  std::uint64_t letters() const { return letters_; }
  std::uint64_t other_bytes() const { return other_bytes_; }

 private:
  PeriodStats CurrentPeriod() const;

  LetterCounts counts_{};
  LetterCounts period_counts_{};
  std::uint64_t letters_ = 0;
  std::uint64_t other_bytes_ = 0;
  unsigned in_period_ = 0;
};

}  // namespace tavlock::analysis
