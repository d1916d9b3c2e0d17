// Letter statistics of a text: counts, and the index of coincidence of the
// whole text and of each period of 25 letters. (Its distance from English is
// ChiSquaredFromEnglish, in english.h.)
#pragma once

#include <array>
#include <cmath>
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
[[nodiscard]] std::optional<double> IndexOfCoincidence(const LetterCounts& counts);

// The indices a text's own is set against, in the words every report (the
// tool's and the page's) quotes them in: English prose's, as the cipher
// handbooks give it (a text's own varies about it; EnglishLetterFrequencies
// give 0.064), and that of letters drawn evenly. A period too short to
// measure is called so in the same words everywhere.
inline constexpr double EnglishIc = 0.066;
inline constexpr double EvenIc = 1.0 / AlphabetSize;
inline constexpr std::string_view IcReference = "English about 0.066, letters spread evenly 0.0385";
inline constexpr std::string_view TooShortToMeasure = "too short to measure";

// One period of a pass: the letters that one alphabet handles.
struct PeriodStats {
  std::uint64_t period = 0;  // from 1
  unsigned letters = 0;      // 25, or fewer for the text's last period
  std::optional<double> ic;
  LetterCounts counts{};  // its letters, A to Z
  // A last period of fewer letters than this says too little to be
  // compared with the others.
  static constexpr unsigned MeasuredLetters = 10;
  bool TooShort() const { return letters < MeasuredLetters; }
};

// The indices of coincidence of a text's whole periods, in summary.
struct PeriodSummary {
  std::uint64_t periods = 0;
  double mean = 0;
  double spread = 0;  // the standard deviation
  double lowest = 0;
  double highest = 0;
};

// The longest trial period length IcByLength reports.
inline constexpr std::size_t LongestTrialLength = 30;

// Counts a text fed in pieces of any size; keeps only counts, so memory
// stays flat for any input.
class TextStats {
 public:
  // Counts the piece's letters; appends each period the piece completes.
  void Feed(std::string_view piece, std::vector<PeriodStats>& completed);
  // The last period, when the text's letters are not a multiple of 25.
  [[nodiscard]] std::optional<PeriodStats> Finish() const;

  const LetterCounts& counts() const { return counts_; }
  std::uint64_t letters() const { return letters_; }
  std::uint64_t other_bytes() const { return other_bytes_; }

  // The whole periods' indices of coincidence: their count, mean, spread
  // and range.
  [[nodiscard]] PeriodSummary Summary() const;

  // The mean index of coincidence of the columns the letters fall into when
  // dealt out round `length` columns (letter n to column n mod length), for
  // every length from 1 to LongestTrialLength: a cipher that repeats its
  // alphabets every L letters shows English's index at L and its multiples,
  // and letters spread evenly elsewhere. Nothing for a length with a column
  // of fewer than two letters.
  [[nodiscard]] std::vector<std::optional<double>> IcByLength() const;
  // The index of coincidence of the letters at each place of a period, 1 to
  // 25 (at [0] to [24]): the letters that one shift letter of every period
  // enciphers.
  [[nodiscard]] std::vector<std::optional<double>> IcByPlace() const;

 private:
  PeriodStats CurrentPeriod() const;

  LetterCounts counts_{};
  LetterCounts period_counts_{};
  std::uint64_t letters_ = 0;
  std::uint64_t other_bytes_ = 0;
  unsigned in_period_ = 0;
  // Whole periods' indices: their count, mean and the sum of squared
  // differences from it (Welford's running form), and their range.
  std::uint64_t whole_periods_ = 0;
  double ic_mean_ = 0;
  double ic_squares_ = 0;
  double ic_lowest_ = 0;
  double ic_highest_ = 0;
  std::array<LetterCounts, RekeyPeriod> place_counts_{};
  // For each trial length L, its L columns' counts, lengths one after
  // another, and the column each length deals the next letter to.
  std::vector<LetterCounts> column_counts_ =
      std::vector<LetterCounts>(LongestTrialLength * (LongestTrialLength + 1) / 2);
  std::array<unsigned, LongestTrialLength + 1> next_column_{};
};

}  // namespace tavlock::analysis
