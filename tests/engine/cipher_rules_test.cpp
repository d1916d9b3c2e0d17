// The cipher's rules taken one step at a time (tavlock/cipher_rules.h), held
// against the reference model: a derivation replayed turn by turn from them,
// and one period deciphered letter by letter, give what the model gives.
#include "tavlock/cipher_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "reference_model.h"
#include "tavlock/cipher.h"

namespace {

using tavlock::Alphabet;

std::string RandomKey(std::mt19937& rng, std::size_t length) {
  std::string key;
  for (std::size_t i = 0; i < length; ++i) key.push_back(static_cast<char>('a' + rng() % 26));
  return key;
}

std::string RandomAlphabet(std::mt19937& rng) {
  std::string alphabet(tavlock::PlainAlphabet);
  std::shuffle(alphabet.begin(), alphabet.end(), rng);
  return alphabet;
}

class CipherRulesByKeyLength : public testing::TestWithParam<std::size_t> {};

// The turns replayed with StartPosition and Marks choose the model's G, the
// pieces joined by TurnAtPosition give its result, and ChosenOrder takes the
// result back to G.
TEST_P(CipherRulesByKeyLength, ReplayTheModelsDerivation) {
  const std::size_t length = GetParam();
  std::mt19937 rng(static_cast<unsigned>(length));
  for (int trial = 0; trial < 100; ++trial) {
    const std::string key = RandomKey(rng, length);
    const std::string from = RandomAlphabet(rng);
    const refmodel::Mix model = refmodel::MixAlphabet(key, from);

    std::string work;
    for (const char ch : key) work.push_back(static_cast<char>(ch - 'a' + 'A'));
    tavlock::Marks marks;
    for (std::size_t turn = 0; turn < tavlock::AlphabetSize; ++turn) {
      const auto driver = static_cast<unsigned>(work[turn] - 'A');
      work.push_back(from[marks.Take(tavlock::StartPosition(driver))]);
    }
    const std::string chosen = work.substr(key.size());
    ASSERT_EQ(chosen, model.g) << key << " " << from;

    const auto turn_at = tavlock::TurnAtPosition(length);
    const auto position_of = tavlock::PositionOfTurn(length);
    std::string joined;
    for (std::size_t pos = 0; pos < tavlock::AlphabetSize; ++pos) {
      joined.push_back(chosen[turn_at[pos]]);
      ASSERT_EQ(position_of[turn_at[pos]], pos);
    }
    ASSERT_EQ(joined, model.r) << key << " " << from;

    const auto back = tavlock::ChosenOrder(Alphabet(model.r), length);
    ASSERT_EQ(std::string(back.begin(), back.end()), model.g) << key << " " << from;
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, CipherRulesByKeyLength,
                         testing::Values(1, 2, 3, 5, 9, 12, 13, 24, 25, 26, 27, 40));

TEST(CipherRules, EveryLetterStartsAtItsOwnPosition) {
  // "A" (value 1) starts at position 15 counted from 1, "M" (13) at 27 - 26.
  EXPECT_EQ(tavlock::StartPosition(0), 14u);
  EXPECT_EQ(tavlock::StartPosition(12), 0u);
  std::vector<bool> seen(tavlock::AlphabetSize);
  for (unsigned letter = 0; letter < tavlock::AlphabetSize; ++letter) {
    const unsigned start = tavlock::StartPosition(letter);
    EXPECT_FALSE(seen[start]);
    seen[start] = true;
    EXPECT_EQ(tavlock::LetterStartingAt(start), letter);
  }
}

// Deciphering part of a period from any place, as a pass does.
TEST(CipherRules, DecipherPeriodUndoesThePass) {
  std::mt19937 rng(7);
  tavlock::NullAlphabetLog log;
  for (int trial = 0; trial < 200; ++trial) {
    const std::string key = RandomKey(rng, 1 + rng() % 12);
    const std::string prekey = RandomAlphabet(rng);
    std::string plain;
    for (std::size_t i = 0; i < tavlock::RekeyPeriod; ++i) plain.push_back('a' + rng() % 26);
    std::vector<std::string> alphabets;
    const std::string cipher =
        refmodel::Pass(refmodel::Direction::Encipher, plain, key, prekey, alphabets);
    const Alphabet alphabet(alphabets.front());
    const std::size_t first = rng() % tavlock::RekeyPeriod;
    const std::vector<std::uint8_t> numbers =
        tavlock::LetterNumbers(std::string_view(cipher).substr(first));
    std::vector<std::uint8_t> out(numbers.size());
    tavlock::DecipherPeriod(alphabet, first, numbers, out.data());
    ASSERT_EQ(out, tavlock::LetterNumbers(std::string_view(plain).substr(first)));
    const auto position = tavlock::PositionsOf(alphabet);
    for (std::size_t j = first; j < tavlock::RekeyPeriod; ++j) {
      ASSERT_EQ(tavlock::CipherPosition(static_cast<unsigned>(plain[j] - 'a'),
                                        tavlock::ShiftAt(alphabet, j)),
                position[static_cast<std::size_t>(cipher[j] - 'a')]);
    }
  }
}

TEST(CipherRules, LetterNumbersTakeTheAsciiLettersOnly) {
  // The characters next to the letters, and bytes whose low bits look like
  // letters: "\xC1" and "\xE1" (Á and á in Latin-1), a UTF-8 "é".
  EXPECT_EQ(tavlock::LetterNumbers("@A[`a{Zz\xC1\xE1\xC3\xA9 9-"),
            (std::vector<std::uint8_t>{0, 0, 25, 25}));
  EXPECT_EQ(tavlock::LetterNumber('m'), 12);
  EXPECT_EQ(tavlock::LetterNumber('\x8D'), -1);
}

}  // namespace
