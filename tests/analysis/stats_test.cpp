// Letter statistics on small texts whose figures can be worked out by hand.
#include "tavlock/analysis/stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis_test_support.h"
#include "tavlock/cipher.h"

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
                      IcCase{"TwoTheSame", "AA", 1.0}, IcCase{"TwoDifferent", "AB", 0.0},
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
  // Each period counts its own letters only.
  EXPECT_EQ(periods[0].counts, CountsOf(std::string(25, 'A')));
  EXPECT_EQ(periods[1].counts, CountsOf("ABCDEFGHIJKLMNOPQRSTUVWXY"));
  const std::optional<PeriodStats> last = stats.Finish();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->period, 3u);
  EXPECT_EQ(last->letters, 10u);
  // 5 Y and 5 Z: 2 * 5*4 matching of 10*9 pairs.
  EXPECT_NEAR(*last->ic, 40.0 / 90, 1e-12);
  EXPECT_EQ(last->counts, CountsOf("ZZZZZYYYYY"));
}

TEST(Stats, SummarisesTheWholePeriodsAndTellsATooShortLastOne) {
  std::vector<PeriodStats> periods;
  TextStats stats;
  // Periods of index 1, 0, 1, 0 and a last period of 3 letters.
  stats.Feed(std::string(25, 'A') + "abcdefghijklmnopqrstuvwxy" + std::string(25, 'Q') +
                 "ABCDEFGHIJKLMNOPQRSTUVWXY" + "zzz",
             periods);
  const tavlock::analysis::PeriodSummary summary = stats.Summary();
  EXPECT_EQ(summary.periods, 4u);
  EXPECT_DOUBLE_EQ(summary.mean, 0.5);
  EXPECT_DOUBLE_EQ(summary.spread, 0.5);
  EXPECT_DOUBLE_EQ(summary.lowest, 0.0);
  EXPECT_DOUBLE_EQ(summary.highest, 1.0);
  ASSERT_TRUE(stats.Finish());
  EXPECT_TRUE(stats.Finish()->TooShort());
  EXPECT_FALSE(periods.front().TooShort());
  EXPECT_EQ(TextStats().Summary().periods, 0u);
}

// A text enciphered with a shift repeating every 5 letters (a Vigenere
// cipher) shows English's index at 5 and its multiples; the running
// alphabet's cipher text shows none, at any length or place.
TEST(Stats, IndexOfCoincidenceByTrialLengthAndByPlace) {
  std::string prose;
  for (int i = 0; i < 8; ++i) prose += analysis_test::Prose();
  const std::string letters = analysis_test::LettersOf(prose);
  std::string repeating;
  const std::string shifts = "lemon";
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const int letter = (letters[i] | 0x20) - 'a';
    repeating += static_cast<char>('a' + (letter + shifts[i % 5] - 'a') % 26);
  }
  std::vector<PeriodStats> periods;
  TextStats vigenere;
  vigenere.Feed(repeating, periods);
  const std::vector<std::optional<double>> by_length = vigenere.IcByLength();
  ASSERT_EQ(by_length.size(), tavlock::analysis::LongestTrialLength);
  double lowest_multiple = 1;
  double highest_other = 0;
  for (std::size_t length = 1; length <= by_length.size(); ++length) {
    ASSERT_TRUE(by_length[length - 1]);
    double& figure = length % 5 == 0 ? lowest_multiple : highest_other;
    figure = length % 5 == 0 ? std::min(figure, *by_length[length - 1])
                             : std::max(figure, *by_length[length - 1]);
  }
  EXPECT_GT(lowest_multiple, 0.06);
  EXPECT_GT(lowest_multiple, highest_other + 0.008);

  tavlock::NullAlphabetLog log;
  const std::string cipher = tavlock::EncipherText(prose, "lemon", tavlock::PlainAlphabet, log);
  TextStats running;
  running.Feed(cipher, periods);
  for (const auto& ics : {running.IcByLength(), running.IcByPlace()}) {
    for (const std::optional<double>& ic : ics) {
      ASSERT_TRUE(ic);
      EXPECT_LT(*ic, 0.05);
    }
  }
  EXPECT_EQ(running.IcByPlace().size(), tavlock::RekeyPeriod);
  // Every period the same: each place holds one letter.
  TextStats same;
  std::string alphabet_twice;
  for (int i = 0; i < 4; ++i) alphabet_twice += "ABCDEFGHIJKLMNOPQRSTUVWXY";
  same.Feed(alphabet_twice, periods);
  for (const std::optional<double>& ic : same.IcByPlace()) EXPECT_EQ(ic, std::optional(1.0));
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
