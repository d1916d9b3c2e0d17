// The dictionary attack finds a planted (pre-key, key) pair among decoys,
// on any number of threads, and stops when told to.
#include "tavlock/analysis/crack.h"

#include <gtest/gtest.h>

#include <atomic>

#include "analysis_test_support.h"

namespace {

using namespace tavlock::analysis;

class CrackFixture : public testing::Test {
 protected:
  void SetUp() override {
    std::mt19937 rng(21);
    std::uniform_int_distribution<std::size_t> length(3, 10);
    for (int i = 0; i < 400; ++i) keys_.push_back(analysis_test::RandomKey(rng, length(rng)));
    for (int i = 0; i < 30; ++i) prekeys_.push_back(analysis_test::RandomKey(rng, length(rng)));
    keys_.insert(keys_.begin() + 123, "Lighthouse");
    prekeys_.insert(prekeys_.begin() + 17, "ferry");
    tavlock::NullAlphabetLog log;
    const tavlock::Alphabet prekey_alphabet =
        tavlock::MixAlphabet("ferry", tavlock::PlainAlphabet, log);
    cipher_ = tavlock::EncipherText(analysis_test::Prose().substr(0, 260), "lighthouse",
                                    prekey_alphabet.view(), log);
  }
  std::vector<std::string> keys_;
  std::vector<std::string> prekeys_;
  std::string cipher_;
};

TEST_F(CrackFixture, FindsThePlantedPairFirstOnAnyNumberOfThreads) {
  for (const unsigned threads : {1u, 3u, 0u}) {
    CrackOptions options;
    options.top = 5;
    options.threads = threads;
    const CrackResult result = Crack(cipher_, keys_, prekeys_, options);
    ASSERT_EQ(result.candidates.size(), 5u);
    EXPECT_EQ(result.candidates[0].prekey, "ferry");
    EXPECT_EQ(result.candidates[0].key, "lighthouse");
    EXPECT_GT(result.candidates[0].score, result.candidates[1].score + 0.5);
    for (std::size_t i = 1; i < result.candidates.size(); ++i) {
      EXPECT_GE(result.candidates[i - 1].score, result.candidates[i].score);
    }
    EXPECT_EQ(result.pairs_total, keys_.size() * prekeys_.size());
    EXPECT_EQ(result.pairs_tried, result.pairs_total);
    EXPECT_FALSE(result.cancelled);
  }
}

// A long list of candidates, down to the decoys, is the same however many
// threads shared the work: which pairs are scored in full at the end must not
// depend on which thread met them.
TEST_F(CrackFixture, TheWholeRankingIsTheSameOnAnyNumberOfThreads) {
  const auto ranking = [&](unsigned threads) {
    CrackOptions options;
    options.top = 300;
    options.threads = threads;
    std::vector<std::string> ranked;
    for (const CrackCandidate& c : Crack(cipher_, keys_, prekeys_, options).candidates) {
      ranked.push_back(c.prekey + "/" + c.key + "/" + std::to_string(c.score));
    }
    return ranked;
  };
  const std::vector<std::string> alone = ranking(1);
  ASSERT_EQ(alone.size(), 300u);
  EXPECT_EQ(ranking(3), alone);
  EXPECT_EQ(ranking(7), alone);
}

TEST_F(CrackFixture, WithoutPrekeysTriesTheEmptyPrekeyAlone) {
  tavlock::NullAlphabetLog log;
  const std::string cipher = tavlock::EncipherText(analysis_test::Prose().substr(0, 260),
                                                   "lighthouse", tavlock::PlainAlphabet, log);
  const CrackResult result = Crack(cipher, keys_, {});
  EXPECT_EQ(result.pairs_total, keys_.size());
  ASSERT_FALSE(result.candidates.empty());
  EXPECT_EQ(result.candidates[0].prekey, "");
  EXPECT_EQ(result.candidates[0].key, "lighthouse");
}

TEST_F(CrackFixture, ReportsProgressAndStopsWhenCancelled) {
  std::atomic<bool> cancel{true};
  std::uint64_t last_done = 0;
  std::uint64_t last_total = 0;
  CrackOptions options;
  options.cancel = &cancel;
  options.progress = [&](std::uint64_t done, std::uint64_t total) {
    EXPECT_GE(done, last_done);
    last_done = done;
    last_total = total;
  };
  const CrackResult stopped = Crack(cipher_, keys_, prekeys_, options);
  EXPECT_TRUE(stopped.cancelled);
  EXPECT_LT(stopped.pairs_tried, stopped.pairs_total);
  EXPECT_EQ(last_total, stopped.pairs_total);

  cancel = false;
  const CrackResult whole = Crack(cipher_, keys_, prekeys_, options);
  EXPECT_FALSE(whole.cancelled);
  EXPECT_EQ(last_done, whole.pairs_total);
}

TEST(Crack, EmptyListsAndLetterlessTextsGiveNoFalseWinner) {
  int calls = 0;
  CrackOptions options;
  options.progress = [&](std::uint64_t done, std::uint64_t total) {
    ++calls;
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(total, 0u);
  };
  const CrackResult none = Crack("Xkcd qwer", std::vector<std::string>{"", "42"}, {}, options);
  EXPECT_TRUE(none.candidates.empty());
  EXPECT_EQ(none.pairs_total, 0u);
  EXPECT_EQ(calls, 1);
  // Without letters every pair scores alike.
  const CrackResult flat =
      Crack("1234 -- 5678", std::vector<std::string>{"one", "two", "three"}, {});
  ASSERT_EQ(flat.candidates.size(), 3u);
  EXPECT_EQ(flat.candidates.front().score, flat.candidates.back().score);
}

TEST(CleanCandidates, DropsLetterlessEntriesAndDuplicatesAfterCleaning) {
  const std::vector<std::string> entries = {"Apple", "", "apple", "it's", "123", "ITS", "pear\r"};
  EXPECT_EQ(CleanCandidates(entries), (std::vector<std::string>{"apple", "its", "pear"}));
  // Crack counts each pair once, however the lists repeat themselves; in the
  // pre-key list a letterless entry is the empty pre-key.
  const CrackResult result = Crack("Some cipher text here", entries, entries);
  EXPECT_EQ(result.pairs_total, 3u * 4u);
  const CrackResult with_empty =
      Crack("Some cipher text here", entries, std::vector<std::string>{"", "x"});
  EXPECT_EQ(with_empty.pairs_total, 6u);
}

}  // namespace
