// The assessment of a puzzle finds its keys in the lists, says whether a
// dictionary attack would rank them first, and how long a crib breaks it.
#include "tavlock/analysis/assess.h"

#include <gtest/gtest.h>

#include "analysis_test_support.h"
#include "tavlock/cipher.h"

namespace {

using namespace tavlock::analysis;

TEST(Assess, FindsTheKeysInTheListsAndTheCribsThatBreakTheText) {
  std::mt19937 rng(5);
  std::vector<std::string> words;
  for (int i = 0; i < 300; ++i) words.push_back(analysis_test::RandomKey(rng, 4 + rng() % 6));
  words.insert(words.begin() + 100, "Lantern");
  words.insert(words.begin() + 200, "harbour");
  const std::string plain = analysis_test::Prose().substr(0, 700);
  AssessQuery query;
  query.plain_text = plain;
  query.key = "lantern";
  query.prekey = "Harbour";
  query.key_words = words;
  query.prekey_words = words;
  std::vector<std::string> steps;
  query.progress = [&](std::string_view step, std::uint64_t, std::uint64_t) {
    if (steps.empty() || steps.back() != step) steps.emplace_back(step);
  };
  const Assessment assessment = Assess(query);

  tavlock::NullAlphabetLog log;
  EXPECT_EQ(
      assessment.cipher_text,
      tavlock::EncipherText(plain, "lantern", tavlock::PreKeyAlphabet("harbour", log).view(), log));
  const DictionaryAssessment& dictionary = assessment.dictionary;
  EXPECT_EQ(dictionary.key_entries, std::vector<std::string>{"lantern"});
  EXPECT_EQ(dictionary.prekey_entries, std::vector<std::string>{"harbour"});
  EXPECT_FALSE(dictionary.prekey_empty);
  EXPECT_EQ(dictionary.pairs, 302u * 302u);
  EXPECT_GT(dictionary.pairs_per_second, 0);
  EXPECT_GT(dictionary.seconds, 0);
  EXPECT_TRUE(dictionary.ranked_first);
  EXPECT_TRUE(dictionary.solved);

  const CribAssessment& crib = assessment.crib;
  ASSERT_TRUE(crib.at_start);
  ASSERT_TRUE(crib.anywhere);
  // Two whole periods are enough from the start; never fewer than one.
  EXPECT_LE(*crib.at_start, 50u);
  EXPECT_GE(*crib.at_start, 25u);
  EXPECT_GE(*crib.anywhere, *crib.at_start);
  EXPECT_LE(*crib.anywhere, 75u);
  EXPECT_LT(crib.worst_place, 25u);
  // One known period and the list (which holds the key) are enough.
  EXPECT_TRUE(crib.one_period_enough);

  EXPECT_LT(assessment.frequency.ic, 0.045);
  EXPECT_EQ(assessment.frequency.looks_english, std::optional(false));
  EXPECT_FALSE(assessment.cancelled);
  EXPECT_EQ(steps, (std::vector<std::string>{"dictionary attack", "cribs",
                                             "one period and the key search"}));
}

TEST(Assess, AKeyNotInTheListIsNotFoundThere) {
  const std::vector<std::string> words = {"beacon", "anchor", "sailor"};
  const std::string plain = analysis_test::Prose().substr(0, 400);
  AssessQuery query;
  query.plain_text = plain;
  query.key = "qzvxwkjpt";
  query.key_words = words;
  const Assessment assessment = Assess(query);
  EXPECT_TRUE(assessment.dictionary.key_entries.empty());
  EXPECT_TRUE(assessment.dictionary.prekey_empty);
  // Crack would still rank the true pair first, had the lists held it.
  EXPECT_TRUE(assessment.dictionary.ranked_first);
  EXPECT_EQ(assessment.dictionary.pairs, 3u);
  query.key = "1234";
  EXPECT_THROW((void)Assess(query), tavlock::EmptyKeyError);
}

}  // namespace
