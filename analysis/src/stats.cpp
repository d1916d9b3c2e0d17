#include "tavlock/analysis/stats.h"

#include <algorithm>

namespace tavlock::analysis {

std::optional<double> IndexOfCoincidence(const LetterCounts& counts) {
  double total = 0;
  double pairs = 0;
  for (const std::uint64_t n : counts) {
    const auto count = static_cast<double>(n);
    total += count;
    pairs += count * (count - 1);
  }
  if (total < 2) return std::nullopt;
  return pairs / (total * (total - 1));
}

PeriodStats TextStats::CurrentPeriod() const {
  PeriodStats period;
  period.period = letters_ / RekeyPeriod + (in_period_ == RekeyPeriod ? 0 : 1);
  period.letters = in_period_;
  period.ic = IndexOfCoincidence(period_counts_);
  period.counts = period_counts_;
  return period;
}

void TextStats::Feed(std::string_view piece, std::vector<PeriodStats>& completed) {
  for (const char ch : piece) {
    const auto code = static_cast<unsigned char>(ch);
    const unsigned number = code & 31u;
    const unsigned block = code >> 5;
    if ((block != 2 && block != 3) || number < 1 || number > AlphabetSize) {
      ++other_bytes_;
      continue;
    }
    const unsigned letter = number - 1;
    ++counts_[letter];
    ++period_counts_[letter];
    ++place_counts_[in_period_][letter];
    LetterCounts* columns = column_counts_.data();
    for (std::size_t length = 1; length <= LongestTrialLength; ++length) {
      unsigned& column = next_column_[length];
      ++columns[column][letter];
      if (++column == length) column = 0;
      columns += length;
    }
    ++letters_;
    if (++in_period_ == RekeyPeriod) {
      const PeriodStats period = CurrentPeriod();
      if (period.ic) {
        // Welford's running mean and spread.
        ++whole_periods_;
        const double delta = *period.ic - ic_mean_;
        ic_mean_ += delta / static_cast<double>(whole_periods_);
        ic_squares_ += delta * (*period.ic - ic_mean_);
        ic_lowest_ = whole_periods_ == 1 ? *period.ic : std::min(ic_lowest_, *period.ic);
        ic_highest_ = whole_periods_ == 1 ? *period.ic : std::max(ic_highest_, *period.ic);
      }
      completed.push_back(period);
      period_counts_ = {};
      in_period_ = 0;
    }
  }
}

PeriodSummary TextStats::Summary() const {
  PeriodSummary summary;
  summary.periods = whole_periods_;
  if (whole_periods_ == 0) return summary;
  summary.mean = ic_mean_;
  summary.spread = std::sqrt(ic_squares_ / static_cast<double>(whole_periods_));
  summary.lowest = ic_lowest_;
  summary.highest = ic_highest_;
  return summary;
}

std::vector<std::optional<double>> TextStats::IcByLength() const {
  std::vector<std::optional<double>> ics;
  const LetterCounts* columns = column_counts_.data();
  for (std::size_t length = 1; length <= LongestTrialLength; ++length) {
    double sum = 0;
    bool every = true;
    for (std::size_t column = 0; column < length; ++column) {
      const std::optional<double> ic = IndexOfCoincidence(columns[column]);
      every = every && ic.has_value();
      if (ic) sum += *ic;
    }
    ics.push_back(every ? std::optional(sum / static_cast<double>(length)) : std::nullopt);
    columns += length;
  }
  return ics;
}

std::vector<std::optional<double>> TextStats::IcByPlace() const {
  std::vector<std::optional<double>> ics;
  for (const LetterCounts& counts : place_counts_) ics.push_back(IndexOfCoincidence(counts));
  return ics;
}

std::optional<PeriodStats> TextStats::Finish() const {
  if (in_period_ == 0) return std::nullopt;
  return CurrentPeriod();
}

}  // namespace tavlock::analysis
