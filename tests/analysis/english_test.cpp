// The English model: frequencies, the n-gram score and the chi-squared
// distance tell English from cipher text.
#include "tavlock/analysis/english.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "analysis_test_support.h"

namespace {

using namespace tavlock::analysis;

std::array<std::uint64_t, 26> Counts(std::string_view text) {
  std::array<std::uint64_t, 26> counts{};
  for (const char ch : analysis_test::LettersOf(text)) ++counts[(ch | 0x20) - 'a'];
  return counts;
}

TEST(EnglishModel, LetterFrequenciesAreSharesWithEFirst) {
  const auto& frequencies = EnglishLetterFrequencies();
  EXPECT_NEAR(std::accumulate(frequencies.begin(), frequencies.end(), 0.0), 1.0, 1e-4);
  EXPECT_EQ(std::max_element(frequencies.begin(), frequencies.end()) - frequencies.begin(),
            'e' - 'a');
  for (const double share : frequencies) EXPECT_GT(share, 0.0);
}

TEST(EnglishModel, ScoreRanksProseAboveItsCipherTextAndShuffledLetters) {
  const std::string& prose = analysis_test::Prose();
  tavlock::NullAlphabetLog log;
  const std::string cipher = tavlock::EncipherText(prose, "lantern", tavlock::PlainAlphabet, log);
  std::string shuffled = analysis_test::LettersOf(prose);
  std::mt19937 rng(5);
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  const double english = EnglishScore(prose);
  EXPECT_GT(english, -5.0);
  EXPECT_GT(english, EnglishScore(shuffled) + 1.0);
  EXPECT_GT(english, EnglishScore(cipher) + 1.0);
  EXPECT_GE(EnglishScore(cipher), EnglishScoreFloor());
}

TEST(EnglishModel, ScoreIgnoresCaseAndEverythingButLetters) {
  EXPECT_DOUBLE_EQ(EnglishScore("The quick, brown fox!"), EnglishScore("THEQUICKBROWNFOX"));
  EXPECT_DOUBLE_EQ(EnglishScore("caf\xC3\xA9 au lait 42"), EnglishScore("cafaulait"));
  EXPECT_DOUBLE_EQ(EnglishScore("abc"), EnglishScoreFloor());
  EXPECT_DOUBLE_EQ(EnglishScore(""), EnglishScoreFloor());
  EXPECT_GT(EnglishScore("tion"), EnglishScoreFloor());
}

TEST(EnglishModel, ChiSquaredIsSmallForEnglishAndLargeForCipherText) {
  tavlock::NullAlphabetLog log;
  const std::string& prose = analysis_test::Prose();
  const std::string cipher = tavlock::EncipherText(prose, "lantern", tavlock::PlainAlphabet, log);
  const double english = ChiSquaredFromEnglish(Counts(prose));
  EXPECT_LT(english, 100.0);
  EXPECT_GT(ChiSquaredFromEnglish(Counts(cipher)), 3 * english);
  EXPECT_EQ(ChiSquaredFromEnglish({}), 0.0);
  // Counts in exactly the English shares are at distance 0.
  std::array<std::uint64_t, 26> ideal{};
  for (std::size_t i = 0; i < 26; ++i) {
    ideal[i] = static_cast<std::uint64_t>(EnglishLetterFrequencies()[i] * 1e9);
  }
  EXPECT_LT(ChiSquaredFromEnglish(ideal), 1.0);
}

}  // namespace
