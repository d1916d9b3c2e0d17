// The English model: frequencies, the n-gram score and the chi-squared
// distance tell English from cipher text.
#include "tavlock/analysis/english.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "analysis_test_support.h"

namespace {

using namespace tavlock::analysis;

// Checks a statistical model of English on a prose text, on the same text enciphered and on its
// letters shuffled. It tries a score that depends on the order of the letters, then a chi-squared
// distance and a yes-or-no verdict with its figure in bits, which work from the 26 tallies built
// here. The verdict cases first cut the prose to a set number of letters, so that the same bounds
// are tried on short and very long texts.
std::array<std::uint64_t, 26> Counts(std::string_view text) {
  std::array<std::uint64_t, 26> counts{};
  // Setting bit 0x20 folds both cases together: 'T' becomes 't', index 19. LettersOf must leave
  // letters only, since another byte would index outside the 26 counts.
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
  // Shuffling keeps each letter's count, so the gap of 1.0 asked for below can come only from the
  // order of the letters.
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  const double english = EnglishScore(prose);
  EXPECT_GT(english, -5.0);
  EXPECT_GT(english, EnglishScore(shuffled) + 1.0);
  EXPECT_GT(english, EnglishScore(cipher) + 1.0);
  EXPECT_GE(EnglishScore(cipher), EnglishScoreFloor());
}

TEST(EnglishModel, ScoreIgnoresCaseAndEverythingButLetters) {
  EXPECT_DOUBLE_EQ(EnglishScore("The quick, brown fox!"), EnglishScore("THEQUICKBROWNFOX"));
  // The bytes C3 A9 are one accented letter in UTF-8. Both are skipped, as are spaces and digits,
  // and the letters on either side close up.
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
    // The cast cuts off less than one count per letter out of about 1e9 in all, so the distance
    // comes out near 0 but need not be exactly 0.
    ideal[i] = static_cast<std::uint64_t>(EnglishLetterFrequencies()[i] * 1e9);
  }
  EXPECT_LT(ChiSquaredFromEnglish(ideal), 1.0);
}

// The verdict holds at every length: English prose is English from 100
// letters to megabytes, and its cipher text never, while chi-squared grows
// with the text.
struct VerdictCase {
  const char* name;
  std::size_t letters;  // of the prose repeated and cut to this length
};

class EnglishVerdict : public testing::TestWithParam<VerdictCase> {};

TEST_P(EnglishVerdict, CallsProseEnglishAndItsCipherTextNot) {
  const std::string& prose = analysis_test::Prose();
  std::string text;
  std::size_t letters = 0;
  std::size_t at = 300;  // not the prose's first letters
  while (letters < GetParam().letters) {
    const char ch = prose[at++ % prose.size()];
    text += ch;
    // Bytes that are not letters are copied too but add 0, so the text may be longer than the
    // number of letters asked for.
    letters += (ch | 0x20) >= 'a' && (ch | 0x20) <= 'z';
  }
  tavlock::NullAlphabetLog log;
  const std::string cipher = tavlock::EncipherText(
      text, "lantern", tavlock::MixAlphabet("harbour", tavlock::PlainAlphabet, log).view(), log);
  EXPECT_EQ(LettersLookEnglish(Counts(text)), std::optional(true));
  EXPECT_EQ(LettersLookEnglish(Counts(cipher)), std::optional(false));
  EXPECT_GT(EnglishLetterBits(Counts(text)), 0.2);
  EXPECT_LT(EnglishLetterBits(Counts(cipher)), -0.1);
}

INSTANTIATE_TEST_SUITE_P(Lengths, EnglishVerdict,
                         testing::Values(VerdictCase{"Hundred", 100}, VerdictCase{"Thousand", 1000},
                                         VerdictCase{"TenThousand", 10'000},
                                         VerdictCase{"TenMillion", 10'000'000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnglishVerdict, NeedsAHundredLetters) {
  EXPECT_EQ(LettersLookEnglish(Counts(analysis_test::Prose().substr(0, 60))), std::nullopt);
  EXPECT_EQ(EnglishLetterBits({}), 0.0);
  // Every letter equally often is the even spread: log2(share x 26) summed
  // over the shares.
  std::array<std::uint64_t, 26> even{};
  // This makes 260 letters, enough for a verdict, so the answer below is false and not nullopt.
  even.fill(10);
  double bits = 0;
  for (const double share : EnglishLetterFrequencies()) bits += std::log2(share * 26) / 26;
  EXPECT_NEAR(EnglishLetterBits(even), bits, 1e-12);
  EXPECT_EQ(LettersLookEnglish(even), std::optional(false));
}

}  // namespace
