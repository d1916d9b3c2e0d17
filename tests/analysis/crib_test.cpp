// The crib attack gives back a key and a pre-key alphabet that decipher the
// whole text, for every key length, every kind of pre-key, and cribs at and
// across period boundaries.
#include "tavlock/analysis/crib.h"

#include <gtest/gtest.h>

#include <tuple>

#include "analysis_test_support.h"
#include "tavlock/analysis/english.h"

namespace {

using namespace tavlock::analysis;

struct Prekey {
  const char* name;
  const char* text;
};
constexpr Prekey Prekeys[] = {{"Empty", ""}, {"Letterless", "42 -- !"}, {"Word", "Harbour"}};

// The pre-key alphabet a pass starts from, as the window derives it.
tavlock::Alphabet PrekeyAlphabet(std::string_view prekey) {
  tavlock::NullAlphabetLog log;
  if (tavlock::CleanKey(prekey).empty()) return tavlock::Alphabet{};
  return tavlock::MixAlphabet(prekey, tavlock::PlainAlphabet, log);
}

struct Stretch {
  std::uint64_t offset;
  std::size_t length;
};
// Two whole periods from the first, second and a late boundary; 75 letters
// from inside a period, so that two whole periods lie within; 47 letters from
// place 3, which leave the first period 22 known letters.
constexpr Stretch Stretches[] = {{0, 50}, {25, 50}, {1050, 50}, {10, 75}, {37, 75}, {3, 47}};

// Key length, pre-key, crib stretch.
using CribCase = std::tuple<std::size_t, Prekey, Stretch>;

class CribRecovery : public testing::TestWithParam<CribCase> {};

TEST_P(CribRecovery, RecoversAKeyAndPrekeyAlphabetThatDecipherTheWholeText) {
  const auto [length, prekey, stretch] = GetParam();
  const auto [offset, crib_length] = stretch;
  std::mt19937 rng(static_cast<unsigned>(length * 131 + offset));
  const std::string key = analysis_test::RandomKey(rng, length);
  const std::string& plain = analysis_test::Prose();
  const tavlock::Alphabet prekey_alphabet = PrekeyAlphabet(prekey.text);
  tavlock::NullAlphabetLog log;
  const std::string cipher = tavlock::EncipherText(plain, key, prekey_alphabet.view(), log);
  // The crib as a person would type it: lower case, spaced.
  std::string crib;
  for (const char ch : analysis_test::LettersOf(plain).substr(offset, crib_length)) {
    crib += static_cast<char>(ch | 0x20);
    crib += ' ';
  }
  const std::vector<std::string> words = {"lantern", "HARBOUR", "harbour", "123"};

  for (const bool offset_known : {true, false}) {
    CribQuery query{cipher, crib, std::nullopt, words};
    if (offset_known) query.at = offset;
    const std::optional<CribSolution> solution = SolveCrib(query).solution;
    ASSERT_TRUE(solution) << "key " << key << (offset_known ? ", offset given" : "");
    EXPECT_EQ(solution->offset, offset);
    // A 75-letter crib reaches into a third period, which tells keys of
    // up to 9 letters apart.
    if (crib_length == 75 && length <= 9) {
      EXPECT_TRUE(solution->determined);
    }
    EXPECT_EQ(tavlock::DecipherText(cipher, solution->key, solution->prekey_alphabet.view(), log),
              plain);
    // Near 25 letters, a key of another length can derive the same alphabets
    // along the whole text without being equivalent; it deciphers the text
    // just as well, and the shorter one is named.
    if (length < 24) {
      EXPECT_TRUE(EquivalentKeys(solution->key, key)) << solution->key << " for " << key;
    }
    for (const KeyPattern& pattern : solution->keys)
      EXPECT_TRUE(pattern.Matches(solution->key) || EquivalentKeys(pattern.First(), solution->key));
    EXPECT_LE(solution->key.size(), std::min<std::size_t>(length, 26));
    EXPECT_GE(solution->equivalent_keys, 1u);
    EXPECT_EQ(solution->prekey_alphabet, prekey_alphabet);
    EXPECT_EQ(solution->prekey_empty, tavlock::CleanKey(prekey.text).empty());
    for (const KeyPattern& pattern : solution->prekeys) {
      EXPECT_EQ(tavlock::MixAlphabet(pattern.First(), tavlock::PlainAlphabet, log),
                prekey_alphabet);
    }
    if (!solution->prekey_empty) {
      ASSERT_FALSE(solution->prekeys.empty());
      EXPECT_EQ(solution->prekey_words, std::vector<std::string>{"harbour"});
    }
    EXPECT_DOUBLE_EQ(solution->score, EnglishScore(plain));
  }
}

std::string CaseName(const testing::TestParamInfo<CribCase>& info) {
  const auto [length, prekey, stretch] = info.param;
  return "Key" + std::to_string(length) + prekey.name + "At" + std::to_string(stretch.offset) +
         "Len" + std::to_string(stretch.length);
}

INSTANTIATE_TEST_SUITE_P(KeyLengthsPrekeysAndOffsets, CribRecovery,
                         testing::Combine(testing::Values<std::size_t>(1, 2, 9, 24, 25, 26, 30),
                                          testing::ValuesIn(Prekeys), testing::ValuesIn(Stretches)),
                         CaseName);

// 50 letters from place 10 leave 15 and 10 known letters in the periods
// around the whole one: no two neighbours pin their alphabets down, and the
// search from the whole period into both finds short and long keys. (It
// gives up on most keys of 4 to 20 letters, and when more than six turns of
// a long key stay untied; see the crib table of analysis_bench.)
class CribAroundOneWholePeriod : public testing::TestWithParam<std::size_t> {};

TEST_P(CribAroundOneWholePeriod, FindsTheKeyFromTheNeighboursLetters) {
  std::mt19937 rng(static_cast<unsigned>(GetParam()) + 7);
  const std::string key = analysis_test::RandomKey(rng, GetParam());
  const tavlock::Alphabet prekey_alphabet = PrekeyAlphabet("Harbour");
  tavlock::NullAlphabetLog log;
  const std::string& plain = analysis_test::Prose();
  const std::string cipher = tavlock::EncipherText(plain, key, prekey_alphabet.view(), log);
  const std::string crib = analysis_test::LettersOf(plain).substr(110, 50);
  const std::optional<CribSolution> solution = SolveCrib({cipher, crib, std::nullopt, {}}).solution;
  ASSERT_TRUE(solution) << key;
  EXPECT_EQ(solution->offset, 110u);
  EXPECT_EQ(tavlock::DecipherText(cipher, solution->key, solution->prekey_alphabet.view(), log),
            plain);
  // The search found it; the prose around the crib confirmed it.
  EXPECT_FALSE(solution->determined);
  EXPECT_EQ(solution->outside_letters, analysis_test::LettersOf(plain).size() - 50);
  EXPECT_GE(solution->outside_score, CribConfirmingScore);
}

INSTANTIATE_TEST_SUITE_P(ShortAndLongKeys, CribAroundOneWholePeriod,
                         testing::Values<std::size_t>(1, 2, 3, 25, 26, 30));

TEST(Crib, ACribNotInTheTextHasNoSolution) {
  tavlock::NullAlphabetLog log;
  const std::string cipher =
      tavlock::EncipherText(analysis_test::Prose(), "lantern", tavlock::PlainAlphabet, log);
  const std::string crib(60, 'q');
  EXPECT_FALSE(SolveCrib({cipher, crib, std::nullopt, {}}).solution);
  // The right words at the wrong offset.
  const std::string right = analysis_test::LettersOf(analysis_test::Prose()).substr(0, 50);
  EXPECT_FALSE(SolveCrib({cipher, right, 3, {}}).solution);
  EXPECT_FALSE(SolveCrib({cipher, right, 3, {}}).unconfirmed);
  EXPECT_TRUE(SolveCrib({cipher, right, 0, {}}).solution);
}

TEST(Crib, ACribWithinOnePeriodCannotGiveTheKey) {
  tavlock::NullAlphabetLog log;
  const std::string cipher =
      tavlock::EncipherText(analysis_test::Prose(), "lantern", tavlock::PlainAlphabet, log);
  const std::string crib = analysis_test::LettersOf(analysis_test::Prose()).substr(25, 25);
  EXPECT_FALSE(SolveCrib({cipher, crib, 25, {}}).solution);
}

// A crib that covers one whole period and 18 letters of the next leaves the
// key open: the search into the partly known period finds keys that fit the
// crib (here of 25 letters), but they decipher the rest of the text as
// random letters, and the true key (7 letters) is beyond the search. Such a
// key is not a solution.
TEST(Crib, AKeyTheCribLeavesOpenMustMakeTheRestReadAsEnglish) {
  const std::string plain =
      "It was a bright cold day in April, and the clocks were striking thirteen. Winston "
      "Smith, his chin nuzzled into his breast in an effort to escape the vile wind, slipped "
      "quickly through the glass doors of Victory Mansions, though not quickly enough to "
      "prevent a swirl of gritty dust from entering along with him. The hallway smelt of "
      "boiled cabbage and old rag mats.\n";
  const std::string crib = "the hallway smelt of boiled cabbage and old rag mats";
  tavlock::NullAlphabetLog log;
  const std::string cipher =
      tavlock::EncipherText(plain, "lantern", PrekeyAlphabet("harbour").view(), log);
  ASSERT_EQ(analysis_test::LettersOf(plain).size(), 293u);
  for (const std::optional<std::uint64_t> at :
       {std::optional<std::uint64_t>(250), std::optional<std::uint64_t>()}) {
    const CribResult result = SolveCrib({cipher, crib, at, {}});
    EXPECT_FALSE(result.solution) << result.solution->key;
    ASSERT_TRUE(result.unconfirmed);
    EXPECT_EQ(result.unconfirmed->offset, 250u);
    EXPECT_EQ(result.unconfirmed->outside_letters, 250u);
  }
  // Too few letters around the crib to confirm anything: the search's keys
  // are not trusted even when one deciphers them right.
  const std::string tail = analysis_test::LettersOf(analysis_test::Prose()).substr(0, 80);
  const std::string short_cipher =
      tavlock::EncipherText(tail, "abc", PrekeyAlphabet("harbour").view(), log);
  const std::string short_crib = tail.substr(10, 50);
  const CribResult short_result = SolveCrib({short_cipher, short_crib, 10, {}});
  EXPECT_FALSE(short_result.solution);
  ASSERT_TRUE(short_result.unconfirmed);
  EXPECT_EQ(short_result.unconfirmed->needed_letters, CribConfirmingLetters);
  EXPECT_EQ(short_result.unconfirmed->outside_letters, 30u);
}

// A crib that determines the key needs no English around it: a puzzle's
// plain text may be codes. Two whole periods alone give their alphabets, but
// keys of several lengths derive one from the other, and codes cannot tell
// them apart; a third period's letters can.
TEST(Crib, AKeyTheCribDeterminesNeedsNoEnglishAroundIt) {
  std::mt19937 rng(29);
  std::string plain;
  for (int i = 0; i < 300; ++i) plain += static_cast<char>('a' + rng() % 26);
  const std::string crib = analysis_test::LettersOf(analysis_test::Prose()).substr(0, 60);
  plain.replace(100, crib.size(), crib);
  ASSERT_LT(EnglishScore(plain.substr(0, 100) + plain.substr(160)), CribConfirmingScore);
  tavlock::NullAlphabetLog log;
  const tavlock::Alphabet prekey_alphabet = PrekeyAlphabet("harbour");
  const std::string cipher = tavlock::EncipherText(plain, "lantern", prekey_alphabet.view(), log);

  const CribResult result = SolveCrib({cipher, crib, std::nullopt, {}});
  ASSERT_TRUE(result.solution);
  EXPECT_FALSE(result.unconfirmed);
  const CribSolution& solution = *result.solution;
  EXPECT_TRUE(solution.determined);
  EXPECT_EQ(solution.offset, 100u);
  EXPECT_TRUE(EquivalentKeys(solution.key, "lantern")) << solution.key;
  EXPECT_EQ(solution.prekey_alphabet, prekey_alphabet);
  EXPECT_EQ(solution.outside_letters, 240u);
  EXPECT_LT(solution.outside_score, CribConfirmingScore);
  EXPECT_EQ(tavlock::DecipherText(cipher, solution.key, solution.prekey_alphabet.view(), log),
            plain);

  // The first 50 letters of the crib alone: the alphabets, not the key.
  const CribResult two_periods = SolveCrib({cipher, crib.substr(0, 50), std::nullopt, {}});
  EXPECT_FALSE(two_periods.solution) << two_periods.solution->key;
  ASSERT_TRUE(two_periods.unconfirmed);
  EXPECT_EQ(two_periods.unconfirmed->offset, 100u);
  EXPECT_TRUE(two_periods.unconfirmed->alphabets_pinned);
  EXPECT_EQ(two_periods.unconfirmed->needed_letters, CribChoosingLetters);
}

TEST(Crib, RefusesACribWithoutLettersOrLongerThanTheText) {
  const std::string cipher = "Xkcd qwer tyui opas dfgh jklz";
  EXPECT_THROW(SolveCrib({cipher, "1234 !?", std::nullopt, {}}), CribError);
  EXPECT_THROW(SolveCrib({cipher, "", std::nullopt, {}}), CribError);
  EXPECT_THROW(SolveCrib({cipher, std::string(30, 'e'), std::nullopt, {}}), CribError);
  EXPECT_THROW(SolveCrib({cipher, "abcdefghij", 20, {}}), CribError);
  try {
    SolveCrib({cipher, "1234", std::nullopt, {}});
  } catch (const std::invalid_argument& error) {
    EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos);
  }
}

}  // namespace
