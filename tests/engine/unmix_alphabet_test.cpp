// UnmixAlphabet undoes MixAlphabet: for every key length, and for keys that
// step over many marked positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tavlock/cipher.h"

namespace {

using tavlock::Alphabet;

// Letters are drawn with replacement, so a long key repeats letters. The bounds 0 and 25 are both
// inclusive, which gives 'a' to 'z' and a key that needs no cleaning.
std::string RandomKey(std::mt19937& rng, std::size_t length) {
  std::uniform_int_distribution<int> letter(0, 25);
  std::string key;
  for (std::size_t i = 0; i < length; ++i) key.push_back(static_cast<char>('a' + letter(rng)));
  return key;
}

// Shuffling the plain alphabet keeps each letter exactly once. UnmixAlphabet throws on an alphabet
// with a repeated letter, so letters drawn one by one would not do here.
std::string RandomAlphabet(std::mt19937& rng) {
  std::string alphabet(tavlock::PlainAlphabet);
  std::shuffle(alphabet.begin(), alphabet.end(), rng);
  return alphabet;
}

class UnmixAlphabetByLength : public testing::TestWithParam<std::size_t> {};

TEST_P(UnmixAlphabetByLength, GivesBackTheAlphabetMixedFrom) {
  // The key length is the seed, so a failing length draws the same keys and alphabets when it is
  // run again alone.
  std::mt19937 rng(static_cast<unsigned>(GetParam()));
  tavlock::NullAlphabetLog log;
  for (int trial = 0; trial < 200; ++trial) {
    const std::string key = RandomKey(rng, GetParam());
    const std::string from = RandomAlphabet(rng);
    const Alphabet mixed = tavlock::MixAlphabet(key, from, log);
    // The key is printed on failure, and ASSERT ends this length at the first key that does not
    // return.
    ASSERT_EQ(tavlock::UnmixAlphabet(key, mixed.view()).view(), from) << key;
    // And the other way round: unmixing first, then mixing, returns.
    const Alphabet unmixed = tavlock::UnmixAlphabet(key, from);
    ASSERT_EQ(tavlock::MixAlphabet(key, unmixed.view(), log).view(), from) << key;
  }
}

// 1 to 30 letters: past 26 the extra letters are never read.
INSTANTIATE_TEST_SUITE_P(EveryKeyLength, UnmixAlphabetByLength, testing::Range<std::size_t>(1, 41));

TEST(UnmixAlphabet, KeysOfOneRepeatedLetterStepOverLongRuns) {
  tavlock::NullAlphabetLog log;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    // A repeated letter marks its neighbours one after another, up to 26 letters for a whole
    // alphabet.
    for (std::size_t length : {1u, 5u, 13u, 25u, 26u}) {
      const std::string key(length, letter);
      const Alphabet mixed = tavlock::MixAlphabet(key, tavlock::PlainAlphabet, log);
      EXPECT_EQ(tavlock::UnmixAlphabet(key, mixed.view()).view(), tavlock::PlainAlphabet) << key;
    }
  }
}

TEST(UnmixAlphabet, CleansTheKeyAndRefusesWhatMixAlphabetRefuses) {
  tavlock::NullAlphabetLog log;
  const Alphabet mixed = tavlock::MixAlphabet("Secret", tavlock::PlainAlphabet, log);
  // Blanks, punctuation and case drop out, which leaves the same six letters as "Secret".
  EXPECT_EQ(tavlock::UnmixAlphabet("s-E c.R e T!", mixed.view()).view(), tavlock::PlainAlphabet);
  EXPECT_THROW((void)tavlock::UnmixAlphabet("123 ", tavlock::PlainAlphabet),
               tavlock::EmptyKeyError);
  // Three letters fail on length. The next alphabet has 26 letters, but A stands twice and B is
  // absent.
  EXPECT_THROW((void)tavlock::UnmixAlphabet("key", "ABC"), tavlock::InvalidAlphabetError);
  EXPECT_THROW((void)tavlock::UnmixAlphabet("key", "AACDEFGHIJKLMNOPQRSTUVWXYZ"),
               tavlock::InvalidAlphabetError);
}

}  // namespace
