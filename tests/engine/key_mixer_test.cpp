// KeyMixer derives what MixAlphabet derives, from any alphabet, for every
// key length, with one prepared key.
#include "tavlock/key_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <random>
#include <string>
#include <tuple>

#include "tavlock/cipher.h"
#include "tavlock/cipher_rules.h"

namespace {

using tavlock::Alphabet;
using tavlock::KeyMixer;

// Makes lower-case letters only, so the length asked for is also the number of letters left after
// cleaning.
std::string RandomKey(std::mt19937& rng, std::size_t length) {
  std::uniform_int_distribution<int> letter(0, 25);
  std::string key;
  for (std::size_t i = 0; i < length; ++i) key.push_back(static_cast<char>('a' + letter(rng)));
  return key;
}

class KeyMixerByLength : public testing::TestWithParam<std::size_t> {};

// Each mixer derives from unrelated alphabets and from its own results in
// turn, as the dictionary attack and a pass use it.
TEST_P(KeyMixerByLength, DerivesWhatMixAlphabetDerives) {
  // Seeded by the key length, so each length has its own keys and alphabets and a failing case can
  // be run again.
  std::mt19937 rng(static_cast<unsigned>(GetParam()));
  tavlock::NullAlphabetLog log;
  for (int trial = 0; trial < 50; ++trial) {
    const std::string key = RandomKey(rng, GetParam());
    // One mixer serves all 8 starting alphabets and 3 steps from each, so anything a call left
    // behind in it would spoil a later comparison.
    const KeyMixer mixer(key);
    for (int from_trial = 0; from_trial < 8; ++from_trial) {
      std::string letters(tavlock::PlainAlphabet);
      std::shuffle(letters.begin(), letters.end(), rng);
      Alphabet from(letters);
      for (int step = 0; step < 3; ++step) {
        const Alphabet want = tavlock::MixAlphabet(key, from.view(), log);
        ASSERT_EQ(mixer.Mix(from), want) << key << " from " << from.view();
        // And with each letter's position, as the attack asks for them.
        std::array<std::uint8_t, tavlock::AlphabetSize> positions{};
        ASSERT_EQ(mixer.Mix(from, positions), want) << key << " from " << from.view();
        ASSERT_EQ(positions, tavlock::PositionsOf(want)) << key << " from " << from.view();
        // The result becomes the next input, which chains three derivations as re-mixing in a pass
        // does.
        from = want;
      }
    }
  }
}

// Sixteen derivations at once, on each vector set, give each column what
// Mix gives, and each letter's place, read from the place bits by the
// letter's position in the alphabet derived from.
class KeyMixerColumns : public testing::TestWithParam<std::tuple<tavlock::VectorSet, std::size_t>> {
};

// Mix, checked against MixAlphabet by the tests above, is the yardstick here. Each column starts
// from its own shuffled alphabet, so results swapped between columns would be noticed.
TEST_P(KeyMixerColumns, MixesColumnsAsItMixesOne) {
  const auto [set, length] = GetParam();
  // Asking for a set that cannot run here is skipped, not failed, so the same list of cases serves
  // any processor.
  if (!KeyMixer::RunsColumns(set)) {
    GTEST_SKIP() << "this processor (or build) does not run " << tavlock::VectorSetName(set);
  }
  std::mt19937 rng(static_cast<unsigned>(100 + length));
  for (int trial = 0; trial < 20; ++trial) {
    const KeyMixer mixer(RandomKey(rng, length));
    std::array<Alphabet, KeyMixer::Columns> from;
    for (Alphabet& alphabet : from) {
      std::string letters(tavlock::PlainAlphabet);
      std::shuffle(letters.begin(), letters.end(), rng);
      alphabet = Alphabet(letters);
    }
    KeyMixer::MixedColumns mixed;
    mixer.MixColumns(from, mixed, set);
    for (std::size_t n = 0; n < KeyMixer::Columns; ++n) {
      std::array<std::uint8_t, tavlock::AlphabetSize> positions{};
      const Alphabet want = mixer.Mix(from[n], positions);
      ASSERT_EQ(mixed.Column(n), want) << "column " << n;
      for (std::size_t q = 0; q < tavlock::AlphabetSize; ++q) {
        unsigned place = 0;
        // Puts a place together from its binary digits. Word place_bits[b][n] holds digit b for
        // the whole of column n, with bit q belonging to the letter at position q. A place of 19,
        // for example, has digits 0, 1 and 4 set: 1 + 2 + 16.
        for (std::size_t b = 0; b < KeyMixer::PlaceBits; ++b) {
          place |= ((mixed.place_bits[b][n] >> q) & 1u) << b;
        }
        // The two results are indexed differently: place_bits by position in the source alphabet,
        // positions by letter. If from[n][q] is "D", the place is compared with positions[3].
        ASSERT_EQ(place, positions[static_cast<std::size_t>(from[n][q] - 'A')])
            << "column " << n << " position " << q;
      }
    }
  }
}

// Three sets times 30 lengths give 90 cases; those for a set that does not run are skipped.
INSTANTIATE_TEST_SUITE_P(EverySetAndKeyLength, KeyMixerColumns,
                         testing::Combine(testing::Values(tavlock::VectorSet::None,
                                                          tavlock::VectorSet::Avx2,
                                                          tavlock::VectorSet::Avx512),
                                          testing::Range<std::size_t>(1, 31)),
                         [](const auto& info) {
                           // GoogleTest names should hold only letters, digits and underscores, so
                           // other characters in the set's name are left out. The key length keeps
                           // the names of one set apart.
                           std::string name;
                           for (const char ch : tavlock::VectorSetName(std::get<0>(info.param))) {
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           }
                           return name + "_" + std::to_string(std::get<1>(info.param));
                         });

// The widest set the processor runs is the one MixColumns takes.
TEST(KeyMixerColumns, TakesTheWidestSetTheProcessorRuns) {
  const tavlock::VectorSet widest = KeyMixer::ColumnVectorSet();
  EXPECT_TRUE(KeyMixer::RunsColumns(widest));
  EXPECT_TRUE(KeyMixer::RunsColumns(tavlock::VectorSet::None));
  EXPECT_EQ(KeyMixer::ColumnsInVectors(), widest != tavlock::VectorSet::None);
  // Tried from the widest set down. If neither runs, the first check above has already ruled out
  // both as the answer.
  if (KeyMixer::RunsColumns(tavlock::VectorSet::Avx512)) {
    EXPECT_EQ(widest, tavlock::VectorSet::Avx512);
  } else if (KeyMixer::RunsColumns(tavlock::VectorSet::Avx2)) {
    EXPECT_EQ(widest, tavlock::VectorSet::Avx2);
  }
}

// The upper bound of Range is not included, so lengths run from 1 to 30, on both sides of the 26
// letters of an alphabet.
INSTANTIATE_TEST_SUITE_P(EveryKeyLength, KeyMixerByLength, testing::Range<std::size_t>(1, 31));

TEST(KeyMixer, CleansTheKeyAndRefusesAKeyWithoutLetters) {
  tavlock::NullAlphabetLog log;
  const Alphabet plain;
  // Cleaning keeps the letters in order and ignores their case, which leaves "secret".
  EXPECT_EQ(KeyMixer("s-E c.R e T!").Mix(plain), tavlock::MixAlphabet("secret", plain.view(), log));
  // The constructor itself throws, so no mixer ever exists without a key letter.
  EXPECT_THROW(KeyMixer("123 "), tavlock::EmptyKeyError);
  EXPECT_THROW(KeyMixer(""), tavlock::EmptyKeyError);
}

}  // namespace
