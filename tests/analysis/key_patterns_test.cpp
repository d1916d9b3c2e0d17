// KeysBetween finds every key length whose keys derive one alphabet from
// another, with the letters each key position may take.
#include "tavlock/analysis/key_patterns.h"

#include <gtest/gtest.h>

#include "analysis_test_support.h"

namespace {

using namespace tavlock::analysis;
using tavlock::Alphabet;

class KeysBetweenByLength : public testing::TestWithParam<std::size_t> {};

TEST_P(KeysBetweenByLength, HoldsTheTrueKeyAndOnlyKeysThatFit) {
  std::mt19937 rng(static_cast<unsigned>(GetParam()) * 7 + 1);
  tavlock::NullAlphabetLog log;
  for (int trial = 0; trial < 40; ++trial) {
    const std::string key = analysis_test::RandomKey(rng, GetParam());
    const Alphabet from = analysis_test::RandomAlphabet(rng);
    const Alphabet to = tavlock::MixAlphabet(key, from.view(), log);
    const std::vector<KeyPattern> patterns = KeysBetween(from, to);
    ASSERT_FALSE(patterns.empty());
    ASSERT_LE(patterns.size(), 26u);
    int holding = 0;
    for (const KeyPattern& pattern : patterns) {
      holding += pattern.Matches(key) ? 1 : 0;
      // The first and the last letter of every position both fit.
      std::string last;
      for (const std::string& choices : pattern.letters) last.push_back(choices.back());
      EXPECT_EQ(tavlock::MixAlphabet(pattern.First(), from.view(), log), to);
      EXPECT_EQ(tavlock::MixAlphabet(last, from.view(), log), to);
      EXPECT_TRUE(EquivalentKeys(pattern.First(), last));
    }
    EXPECT_EQ(holding, 1) << key;
  }
}

INSTANTIATE_TEST_SUITE_P(KeyLengths, KeysBetweenByLength,
                         testing::Values<std::size_t>(1, 2, 3, 9, 13, 24, 25, 26, 27, 30));

TEST(KeyPattern, CountsAndMatchesTheLettersOfEachPosition) {
  const KeyPattern pattern{{"a", "bcd", "ef"}};
  EXPECT_EQ(pattern.Length(), 3u);
  EXPECT_EQ(pattern.First(), "abe");
  EXPECT_EQ(pattern.Count(), 6u);
  EXPECT_TRUE(pattern.Matches("adf"));
  EXPECT_FALSE(pattern.Matches("aaf"));
  EXPECT_FALSE(pattern.Matches("ad"));
  const KeyPattern wide{std::vector<std::string>(26, "abcdefghijklmnopqrstuvwxyz")};
  EXPECT_EQ(wide.Count(), UINT64_MAX);              // 26^26 does not fit
  EXPECT_TRUE(wide.Matches(std::string(40, 'q')));  // past 26 letters nothing is read
}

TEST(KeysBetween, ATwentyFiveLetterKeyHasTwentySixLetterEquivalents) {
  std::mt19937 rng(11);
  tavlock::NullAlphabetLog log;
  for (int trial = 0; trial < 20; ++trial) {
    const std::string key = analysis_test::RandomKey(rng, 25);
    const Alphabet from = analysis_test::RandomAlphabet(rng);
    const std::vector<KeyPattern> patterns =
        KeysBetween(from, tavlock::MixAlphabet(key, from.view(), log));
    ASSERT_GE(patterns.size(), 2u);
    EXPECT_EQ(patterns.back().Length(), 26u);
    EXPECT_TRUE(EquivalentKeys(key, patterns.back().First()));
    // ... and the equivalence holds on any other alphabet.
    const Alphabet other = analysis_test::RandomAlphabet(rng);
    EXPECT_EQ(tavlock::MixAlphabet(key, other.view(), log),
              tavlock::MixAlphabet(patterns.back().First(), other.view(), log));
  }
}

TEST(EquivalentKeys, TellsKeysThatDifferOnlyInASteppedOverRunFromOthers) {
  // "aa": the second turn starts on the first turn's position and steps on.
  EXPECT_TRUE(EquivalentKeys("aa", "ab"));
  EXPECT_FALSE(EquivalentKeys("aa", "ac"));
  EXPECT_TRUE(EquivalentKeys("Secret!", "secret"));
  EXPECT_TRUE(EquivalentKeys(std::string(26, 'k') + "xyz", std::string(26, 'k')));
  EXPECT_FALSE(EquivalentKeys("secret", "secrets"));
  EXPECT_FALSE(EquivalentKeys("", "a"));
  EXPECT_FALSE(EquivalentKeys("a", "123"));
  // Two keys without letters derive nothing: alike in that.
  EXPECT_TRUE(EquivalentKeys("", "-- 42 --"));
}

}  // namespace
