// Letter statistics on small texts whose figures can be worked out by hand.
#include "tavlock/analysis/stats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tavlock::analysis::IndexOfCoincidence;
using tavlock::analysis::LetterCounts;
using tavlock::analysis::PeriodStats;
using tavlock::analysis::TextStats;

LetterCounts CountsOf(const std::string& letters) {
  LetterCounts counts{};
  for (const char ch : letters) ++counts[static_cast<std::size_t>(ch - 'A')];
  return counts;
}

struct IcCase {
  const char* name;
  std::string letters;
  std::optional<double> ic;
};

class Coincidence : public ::testing::TestWithParam<IcCase> {};

TEST_P(Coincidence, IsTheShareOfMatchingPairs) {
  const std::optional<double> ic = IndexOfCoincidence(CountsOf(GetParam().letters));
  ASSERT_EQ(ic.has_value(), GetParam().ic.has_value());
  if (ic) {
    EXPECT_NEAR(*ic, *GetParam().ic, 1e-12);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stats, Coincidence,
    ::testing::Values(IcCase{"NoLetters", "", std::nullopt}, IcCase{"OneLetter", "Q", std::nullopt},
                      IcCase{"AllTheSame", "EEEE", 1.0}, IcCase{"AllDifferent", "ABCD", 0.0},
                      // 2 of the 6 pairs of AABB match.
                      IcCase{"TwoPairs", "AABB", 2.0 / 6},
                      // Each letter once: no pair matches; twice: 26 of 51*26 pairs.
                      IcCase{"EvenSpread", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ",
                             26.0 * 2 / (52.0 * 51)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Stats, CountsLettersInEitherCaseAndEachPeriodApart) {
  // 60 letters: two whole periods of 25 and a last one of 10, with
  // non-letters (UTF-8 among them) that count as other bytes only.
  const std::string period1 = "AAAAAAAAAAAAAAAAAAAAAAAAA";  // ic 1
  const std::string period2 = "abcdefghijklmnopqrstuvwxy";  // ic 0
  const std::string period3 = "ZZzzz, Yyyyy";               // 5 Z, 5 Y
  const std::string text = period1 + "\r\n" + period2 + " \xc3\xa9 " + period3;

  std::vector<PeriodStats> periods;
  TextStats stats;
  // Fed a byte at a time: the counts do not depend on where pieces end.
  for (const char ch : text) stats.Feed(std::string_view(&ch, 1), periods);

  EXPECT_EQ(stats.letters(), 60u);
  EXPECT_EQ(stats.other_bytes(), text.size() - 60);
  EXPECT_EQ(stats.counts()[0], 26u);  // 25 A and one a
  EXPECT_EQ(stats.counts()[25], 5u);  // Z
  EXPECT_EQ(stats.counts()[24], 6u);  // y and 5 Y
  ASSERT_EQ(periods.size(), 2u);
  EXPECT_EQ(periods[0].period, 1u);
  EXPECT_EQ(periods[0].letters, 25u);
  EXPECT_DOUBLE_EQ(*periods[0].ic, 1.0);
  EXPECT_EQ(periods[1].period, 2u);
  EXPECT_DOUBLE_EQ(*periods[1].ic, 0.0);
  const std::optional<PeriodStats> last = stats.Finish();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->period, 3u);
  EXPECT_EQ(last->letters, 10u);
  // 5 Y and 5 Z: 2 * 5*4 matching of 10*9 pairs.
  EXPECT_NEAR(*last->ic, 40.0 / 90, 1e-12);
}

TEST(Stats, WholePeriodsLeaveNoLastPeriod) {
  std::vector<PeriodStats> periods;
  TextStats stats;
  stats.Feed(std::string(50, 'k'), periods);
  EXPECT_EQ(periods.size(), 2u);
  EXPECT_FALSE(stats.Finish());
  TextStats empty;
  EXPECT_FALSE(empty.Finish());
}

}  // namespace
