// The dictionary attack finds a planted (pre-key, key) pair among decoys,
// on any number of threads, and stops when told to.
#include "tavlock/analysis/crack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <tuple>

#include "analysis_test_support.h"
#include "tavlock/analysis/crib.h"
#include "tavlock/analysis/english.h"
#include "tavlock/analysis/key_patterns.h"
#include "tavlock/cipher_rules.h"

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

// The parts of one search try every pair once between them, and their
// results merge into the single run's, whatever the number of parts.
TEST_F(CrackFixture, PartsCoverTheSearchOnceAndMergeIntoTheSingleRun) {
  CrackOptions options;
  options.top = 40;
  const CrackResult whole = Crack(cipher_, keys_, prekeys_, options);
  for (std::uint32_t count = 1; count <= 7; ++count) {
    std::vector<CrackResult> parts;
    std::uint64_t pairs = 0;
    for (std::uint32_t index = 0; index < count; ++index) {
      options.part = {index, count};
      options.threads = 1 + index % 3;
      parts.push_back(Crack(cipher_, keys_, prekeys_, options));
      pairs += parts.back().pairs_tried;
      EXPECT_EQ(parts.back().pairs_in_search, whole.pairs_total);
      EXPECT_EQ(parts.back().search, whole.search);
    }
    EXPECT_EQ(pairs, whole.pairs_total) << count << " parts";
    // Given in any order.
    std::reverse(parts.begin(), parts.end());
    const CrackResult merged = MergeCrackResults(parts);
    EXPECT_EQ(merged.candidates, whole.candidates) << count << " parts";
    EXPECT_EQ(merged.solved, whole.solved);
    EXPECT_EQ(merged.pairs_tried, whole.pairs_total);
  }
}

TEST_F(CrackFixture, MergingRefusesPartsMissingRepeatedOrOfAnotherSearch) {
  CrackOptions options;
  std::vector<CrackResult> parts;
  for (std::uint32_t index = 0; index < 4; ++index) {
    options.part = {index, 4};
    parts.push_back(Crack(cipher_, keys_, prekeys_, options));
  }
  const auto message = [](const std::vector<CrackResult>& given) -> std::string {
    try {
      (void)MergeCrackResults(given);
    } catch (const CrackMergeError& error) {
      return error.what();
    }
    return "merged";
  };
  EXPECT_EQ(message({parts[0], parts[2]}), "parts 2 and 4 of 4 are missing");
  EXPECT_EQ(message({parts[0], parts[1], parts[1], parts[2], parts[3]}),
            "part 2 of 4 is given twice");
  options.part = {3, 4};
  CrackResult other = Crack(cipher_, keys_, {}, options);  // another pre-key list
  EXPECT_EQ(message({parts[0], parts[1], parts[2], other}),
            "the parts are not of one search: their lists, texts or counts of candidates differ");
  EXPECT_EQ(message({parts[0], parts[1], parts[2], parts[3]}), "merged");
  // A search stopped early keeps what its finished parts found.
  const CrackResult some = MergeFinishedParts(std::vector<CrackResult>{parts[0], parts[2]});
  EXPECT_TRUE(some.cancelled);
  EXPECT_EQ(some.pairs_tried, parts[0].pairs_tried + parts[2].pairs_tried);
  EXPECT_FALSE(MergeFinishedParts(parts).cancelled);
  EXPECT_THROW((void)MergeFinishedParts(std::vector<CrackResult>{parts[1], other}),
               CrackMergeError);
  options.part = {4, 4};
  EXPECT_THROW((void)Crack(cipher_, keys_, prekeys_, options), std::invalid_argument);
}

// The verdict says solved only when the best pair reads as English beyond
// what chance gives among the pairs tried.
TEST_F(CrackFixture, IsSolvedOnlyWhenTheBestPairReadsAsEnglishBeyondChance) {
  const CrackResult found = Crack(cipher_, keys_, prekeys_);
  EXPECT_TRUE(found.solved);
  EXPECT_GE(found.candidates.front().score,
            CrackSolvedScore(found.scored_letters, found.pairs_in_search));
  // Without the key in the list, the best is garbage, and not solved.
  std::vector<std::string> without = keys_;
  without.erase(without.begin() + 123);
  const CrackResult lost = Crack(cipher_, without, prekeys_);
  ASSERT_FALSE(lost.candidates.empty());
  EXPECT_FALSE(lost.solved);
  // 25 letters are too few to tell English from chance among 12,000 pairs.
  tavlock::NullAlphabetLog log;
  const std::string short_cipher =
      tavlock::EncipherText(analysis_test::Prose().substr(0, 30), "lighthouse",
                            tavlock::MixAlphabet("ferry", tavlock::PlainAlphabet, log).view(), log);
  EXPECT_FALSE(Crack(short_cipher, keys_, prekeys_).solved);
  EXPECT_GT(CrackSolvedScore(25, 12000), -4.5);
  EXPECT_EQ(CrackSolvedScore(200, 12000), -5.5);
  EXPECT_EQ(CrackSolvedScore(24, 1), std::numeric_limits<double>::infinity());
}

// A text that opens with something other than prose (a subject line, a
// path) has its pair found from its second period.
TEST_F(CrackFixture, FindsThePairOfATextThatOpensWithoutProse) {
  tavlock::NullAlphabetLog log;
  const tavlock::Alphabet prekey_alphabet =
      tavlock::MixAlphabet("ferry", tavlock::PlainAlphabet, log);
  for (const char* opening : {"Re: Fwd: [PATCH v3 07/12] xfs: fix qgroup rbtree\n",
                              "/usr/share/doc/tavlock/README.gz\n"}) {
    const std::string cipher = tavlock::EncipherText(
        opening + analysis_test::Prose().substr(0, 260), "lighthouse", prekey_alphabet.view(), log);
    const CrackResult result = Crack(cipher, keys_, prekeys_);
    ASSERT_FALSE(result.candidates.empty());
    EXPECT_EQ(result.candidates[0].key, "lighthouse") << opening;
    EXPECT_EQ(result.candidates[0].prekey, "ferry") << opening;
    EXPECT_TRUE(result.solved) << opening;
  }
}

// Equivalent keys score alike; the earlier in the list ranks first.
TEST_F(CrackFixture, EqualScoresRankInListOrder) {
  // A key of the same pattern as "lighthouse": its turns take the same
  // positions.
  tavlock::NullAlphabetLog log;
  std::string twin;
  for (const KeyPattern& pattern : KeysBetween(
           tavlock::Alphabet{}, tavlock::MixAlphabet("lighthouse", tavlock::PlainAlphabet, log))) {
    if (pattern.Length() != 10) continue;
    twin = "lighthouse";
    for (std::size_t i = 0; i < 10 && twin == "lighthouse"; ++i) {
      for (const char letter : pattern.letters[i]) {
        if (letter != twin[i]) {
          twin[i] = letter;
          break;
        }
      }
    }
  }
  ASSERT_NE(twin, "lighthouse");
  ASSERT_TRUE(EquivalentKeys(twin, "lighthouse"));
  std::vector<std::string> keys = keys_;
  keys.insert(keys.begin() + 5, twin);
  CrackOptions options;
  options.top = 1;
  const CrackResult result = Crack(cipher_, keys, prekeys_, options);
  ASSERT_EQ(result.candidates.size(), 1u);
  EXPECT_EQ(result.candidates[0].key, twin);
}

TEST(CleanWordList, DropsThePossessivesOfOtherEntriesOnly) {
  // "Aaron's\r" is a possessive of Aaron even with its CR, as "Zeus's" is of
  // the Zeus after it; "o'clock", "Xerxes's" and "abbot's" have no stem in
  // the list.
  const std::vector<std::string> entries = {"Aaron's\r", "Aaron",  "o'clock", "Xerxes's",
                                            "zeuss",     "Zeus's", "Zeus",    "abbot's"};
  EXPECT_EQ(CleanWordList(entries),
            (std::vector<std::string>{"aaron", "oclock", "xerxess", "zeuss", "zeus", "abbots"}));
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

// The search's name, which a merge trusts to tell its parts apart: whatever
// makes two searches differ changes it (both lists and where one ends, the
// text as far as it is scored, the candidates kept), and nothing else does.
struct SearchCase {
  const char* name;
  std::vector<std::string> keys;
  std::vector<std::string> prekeys;
  std::string text;  // "" for the base text
  std::size_t top;
  CrackPart part;
  bool same;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class CrackSearchName : public testing::TestWithParam<SearchCase> {
 protected:
  static std::string Text() {
    tavlock::NullAlphabetLog log;
    return tavlock::EncipherText(analysis_test::Prose().substr(0, 300), "ab",
                                 tavlock::PlainAlphabet, log);
  }
};

TEST_P(CrackSearchName, ChangesWithWhatMakesTheSearch) {
  const SearchCase& c = GetParam();
  const std::string base_text = Text();
  ASSERT_GT(analysis_test::LettersOf(base_text).size(), CrackScoredLetters + 20);
  CrackOptions options;
  options.top = 10;
  const std::uint64_t base = Crack(base_text, std::vector<std::string>{"ab", "c"},
                                   std::vector<std::string>{"x", "yz"}, options)
                                 .search;
  options.top = c.top;
  options.part = c.part;
  const std::uint64_t other =
      Crack(c.text.empty() ? base_text : c.text, c.keys, c.prekeys, options).search;
  EXPECT_EQ(other == base, c.same);
}

// The base text with its byte at `at` replaced.
std::string BaseWith(std::size_t at, char ch) {
  tavlock::NullAlphabetLog log;
  std::string text = tavlock::EncipherText(analysis_test::Prose().substr(0, 300), "ab",
                                           tavlock::PlainAlphabet, log);
  text[at] = ch;
  return text;
}

// Where the base text's last scored letter ends.
std::size_t ScoredEnd() {
  tavlock::NullAlphabetLog log;
  const std::string text = tavlock::EncipherText(analysis_test::Prose().substr(0, 300), "ab",
                                                 tavlock::PlainAlphabet, log);
  std::size_t letters = 0;
  std::size_t end = 0;
  while (letters < CrackScoredLetters) letters += tavlock::LetterNumber(text[end++]) >= 0;
  return end;
}

const std::vector<std::string> kKeys = {"ab", "c"};
const std::vector<std::string> kPrekeys = {"x", "yz"};

INSTANTIATE_TEST_SUITE_P(
    Crack, CrackSearchName,
    testing::Values(
        SearchCase{"TheSameSearch", kKeys, kPrekeys, "", 10, {}, true},
        SearchCase{"KeysSpelledOtherwise", {"AB", "a-b", "c"}, {"X", "yz", "x"}, "", 10, {}, true},
        SearchCase{"AnotherPart", kKeys, kPrekeys, "", 10, {1, 2}, true},
        SearchCase{"TextBeyondTheScoredLetters",
                   kKeys,
                   kPrekeys,
                   BaseWith(ScoredEnd() + 1, 'Q'),
                   10,
                   {},
                   true},
        SearchCase{"KeysCutElsewhere", {"a", "bc"}, kPrekeys, "", 10, {}, false},
        SearchCase{"ListsCutElsewhere", {"ab", "c", "x"}, {"yz"}, "", 10, {}, false},
        SearchCase{"ListsSwapped", kPrekeys, kKeys, "", 10, {}, false},
        SearchCase{"AnotherTop", kKeys, kPrekeys, "", 11, {}, false},
        SearchCase{"ALetterChanged", kKeys, kPrekeys, BaseWith(0, 'Q'), 10, {}, false},
        SearchCase{
            "PunctuationChanged", kKeys, kPrekeys, BaseWith(ScoredEnd() - 2, '#'), 10, {}, false},
        SearchCase{
            "FewerLetters", kKeys, kPrekeys, BaseWith(0, '1').substr(0, 120), 10, {}, false}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// The score that counts as solved is where the chance model says random
// letters reach it once in 10,000 searches of the search's size, and never
// below -5.5.
class CrackSolvedBound : public testing::TestWithParam<std::tuple<std::uint64_t, std::uint64_t>> {};

TEST_P(CrackSolvedBound, IsWhereChanceFallsBelowOneInTenThousandSearches) {
  const auto [letters, pairs] = GetParam();
  const double needed = CrackSolvedScore(letters, pairs);
  const double chance = RandomLettersLog10Chance(letters, needed) + std::log10(double(pairs));
  if (needed > CribConfirmingScore) {
    EXPECT_NEAR(chance, -4, 1e-9) << needed;
  } else {
    EXPECT_EQ(needed, CribConfirmingScore);
    EXPECT_LE(chance, -4);
  }
}

INSTANTIATE_TEST_SUITE_P(Crack, CrackSolvedBound,
                         testing::Combine(testing::Values<std::uint64_t>(25, 35, 50, 100, 200),
                                          testing::Values<std::uint64_t>(1, 12'000, 10'000'000,
                                                                         10'000'000'000)));

}  // namespace
