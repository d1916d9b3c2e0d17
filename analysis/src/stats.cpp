#include "tavlock/analysis/stats.h"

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
    ++counts_[number - 1];
    ++period_counts_[number - 1];
    ++letters_;
    if (++in_period_ == RekeyPeriod) {
      completed.push_back(CurrentPeriod());
      period_counts_ = {};
      in_period_ = 0;
    }
  }
}

std::optional<PeriodStats> TextStats::Finish() const {
  if (in_period_ == 0) return std::nullopt;
  return CurrentPeriod();
}

}  // namespace tavlock::analysis
