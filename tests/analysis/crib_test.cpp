// The crib attack's verdicts: a key it gives deciphers the whole text, a
// true crib is never called contradicted, a contradiction is proved, and a
// crib that leaves the key open says so.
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

tavlock::Alphabet PrekeyAlphabet(std::string_view prekey) {
  tavlock::NullAlphabetLog log;
  return tavlock::PreKeyAlphabet(prekey, log);
}

std::string Encipher(const std::string& plain, std::string_view key, std::string_view prekey) {
  tavlock::NullAlphabetLog log;
  return tavlock::EncipherText(plain, key, PrekeyAlphabet(prekey).view(), log);
}

bool Deciphers(const std::string& cipher, const CribSolution& solution, const std::string& plain) {
  tavlock::NullAlphabetLog log;
  return tavlock::DecipherText(cipher, solution.key, solution.prekey_alphabet.view(), log) == plain;
}

// A query that tries keys of up to three letters from a pinned period: the
// tests that do not need the whole search run in milliseconds.
CribQuery Query(const std::string& cipher, const std::string& crib,
                std::optional<std::uint64_t> at = std::nullopt) {
  CribQuery query;
  query.cipher_text = cipher;
  query.crib = crib;
  query.at = at;
  query.longest_searched_key = 3;
  return query;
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
  const std::string cipher = Encipher(plain, key, prekey.text);
  // The crib as a person would type it: lower case, spaced.
  std::string crib;
  for (const char ch : analysis_test::LettersOf(plain).substr(offset, crib_length)) {
    crib += static_cast<char>(ch | 0x20);
    crib += ' ';
  }
  const std::vector<std::string> words = {"lantern", "HARBOUR", "harbour", "123"};

  for (const bool offset_known : {true, false}) {
    CribQuery query = Query(cipher, crib, offset_known ? std::optional(offset) : std::nullopt);
    query.prekey_words = words;
    const CribResult result = SolveCrib(query);
    ASSERT_TRUE(result.solution) << "key " << key << (offset_known ? ", offset given" : "");
    const CribSolution& solution = *result.solution;
    EXPECT_EQ(solution.offset, offset);
    // A 75-letter crib reaches into a third period, which tells keys of
    // up to 9 letters apart.
    if (crib_length == 75 && length <= 9) {
      EXPECT_EQ(result.verdict, CribVerdict::Determined);
    }
    EXPECT_TRUE(Deciphers(cipher, solution, plain));
    // Near 25 letters, a key of another length can derive the same alphabets
    // along the whole text without being equivalent; it deciphers the text
    // just as well, and the shorter one is named.
    if (length < 24) {
      EXPECT_TRUE(EquivalentKeys(solution.key, key)) << solution.key << " for " << key;
    }
    for (const KeyPattern& pattern : solution.keys) {
      EXPECT_TRUE(pattern.Matches(solution.key) || EquivalentKeys(pattern.First(), solution.key));
    }
    EXPECT_LE(solution.key.size(), std::min<std::size_t>(length, 26));
    EXPECT_GE(solution.equivalent_keys, 1u);
    EXPECT_EQ(solution.prekey_alphabet, prekey_alphabet);
    EXPECT_EQ(solution.prekey_empty, tavlock::CleanKey(prekey.text).empty());
    tavlock::NullAlphabetLog log;
    for (const KeyPattern& pattern : solution.prekeys) {
      EXPECT_EQ(tavlock::MixAlphabet(pattern.First(), tavlock::PlainAlphabet, log),
                prekey_alphabet);
    }
    if (!solution.prekey_empty) {
      ASSERT_FALSE(solution.prekeys.empty());
      EXPECT_EQ(solution.prekey_words, std::vector<std::string>{"harbour"});
    }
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

// Whatever the key, the pre-key and the crib's length, a true crib at its
// true offset is never called contradicted, and a key the attack gives
// deciphers the whole text exactly.
TEST(CribVerdicts, ATrueCribIsNeverContradictedAndEveryKeyGivenIsRight) {
  std::mt19937 rng(41);
  const std::string& plain = analysis_test::Prose();
  const std::string letters = analysis_test::LettersOf(plain);
  int given = 0;
  for (int trial = 0; trial < 150; ++trial) {
    const std::string key = analysis_test::RandomKey(rng, 1 + rng() % 30);
    const std::string prekey = analysis_test::RandomKey(rng, rng() % 13);
    const std::string cipher = Encipher(plain, key, prekey);
    const std::size_t length = 1 + rng() % 100;
    const std::size_t offset = rng() % (letters.size() - length + 1);
    const CribResult result = SolveCrib(Query(cipher, letters.substr(offset, length), offset));
    ASSERT_NE(result.verdict, CribVerdict::Contradicted)
        << "key " << key << ", pre-key " << prekey << ", " << length << " letters at " << offset;
    EXPECT_EQ(result.consistent_offsets, 1u);
    if (result.solution) {
      ++given;
      EXPECT_TRUE(Deciphers(cipher, *result.solution, plain))
          << "key " << key << " given as " << result.solution->key << ", " << length
          << " letters at " << offset;
      EXPECT_TRUE(result.verdict == CribVerdict::Determined ||
                  result.verdict == CribVerdict::Confirmed);
    } else {
      EXPECT_EQ(result.verdict, CribVerdict::Undetermined);
      ASSERT_TRUE(result.coverage);
      EXPECT_EQ(result.coverage->offset, offset);
    }
  }
  EXPECT_GT(given, 20);  // the property says something
}

// A splice of two cipher texts: its first two periods from one key and
// pre-key, the rest from others.
struct Splice {
  std::string plain;
  std::string cipher;
};

Splice SplicedText() {
  const std::string& prose = analysis_test::Prose();
  const std::string one = Encipher(prose, "lantern", "harbour");
  const std::string two = Encipher(prose, "beacon", "");
  // The byte where the letter of offset 50 begins.
  std::size_t cut = 0;
  for (std::size_t letters = 0; letters < 50; ++cut) {
    letters += tavlock::CleanKey(std::string_view(&prose[cut], 1)).size();
  }
  return {prose, one.substr(0, cut) + two.substr(cut)};
}

// Each way a crib is proved not to fit.
TEST(CribVerdicts, AContradictionIsProvedAndSaysWhy) {
  const std::string& plain = analysis_test::Prose();
  const std::string letters = analysis_test::LettersOf(plain);
  const std::string cipher = Encipher(plain, "lantern", "harbour");
  const std::string cipher_letters = analysis_test::LettersOf(cipher);

  // Two places of period 0 with one cipher letter, given one plain letter.
  std::size_t a = 0;
  std::size_t b = 0;
  for (std::size_t i = 0; i < 25 && !b; ++i) {
    for (std::size_t j = i + 1; j < 25 && !b; ++j) {
      if ((cipher_letters[i] | 0x20) == (cipher_letters[j] | 0x20)) {
        a = i;
        b = j;
      }
    }
  }
  ASSERT_NE(b, 0u);
  std::string repeated = letters.substr(0, 25);
  repeated[b] = repeated[a];
  CribResult result = SolveCrib(Query(cipher, repeated, 0));
  EXPECT_EQ(result.verdict, CribVerdict::Contradicted);
  ASSERT_TRUE(result.contradiction);
  EXPECT_EQ(result.contradiction->kind, CribContradiction::Kind::RepeatedPair);
  EXPECT_EQ(result.contradiction->period, 0u);
  EXPECT_EQ(result.contradiction->place, a);
  EXPECT_EQ(result.contradiction->other_place, b);
  EXPECT_FALSE(result.solution);

  // A whole period of other words: no alphabet gives its pairs.
  result = SolveCrib(Query(cipher, letters.substr(100, 25), 25));
  EXPECT_EQ(result.verdict, CribVerdict::Contradicted);
  ASSERT_TRUE(result.contradiction);
  EXPECT_EQ(result.contradiction->kind, CribContradiction::Kind::NoAlphabet);
  EXPECT_EQ(result.contradiction->period, 1u);

  // Each period fits an alphabet, but no key leads from one to the next and
  // on to the crib's letters of a third: a key of 25 or 26 letters can lead
  // from any alphabet to any, never on to a third alphabet at random.
  const Splice splice = SplicedText();
  result = SolveCrib(Query(splice.cipher, letters.substr(25, 60), 25));
  EXPECT_EQ(result.verdict, CribVerdict::Contradicted);
  ASSERT_TRUE(result.contradiction);
  EXPECT_EQ(result.contradiction->kind, CribContradiction::Kind::NoKey);
  EXPECT_EQ(result.contradiction->period, 1u);

  // Made-up words fit nowhere in the text.
  result = SolveCrib(Query(cipher, std::string(60, 'q')));
  EXPECT_EQ(result.verdict, CribVerdict::Contradicted);
  EXPECT_EQ(result.consistent_offsets, 0u);
}

// A short word that stands in the text twice fits wherever it stands, and
// the attack says so rather than naming one place.
TEST(CribVerdicts, AShortWordIsConsistentAtManyOffsetsAndFoundAtNone) {
  const std::string& plain = analysis_test::Prose();
  const std::string cipher = Encipher(plain, "lantern", "harbour");
  const std::string letters = analysis_test::LettersOf(plain);
  const std::size_t first = letters.find("children");
  ASSERT_NE(letters.find("children", first + 1), std::string::npos);
  const CribResult result = SolveCrib(Query(cipher, "children"));
  EXPECT_EQ(result.verdict, CribVerdict::Undetermined);
  EXPECT_FALSE(result.solution);
  EXPECT_GT(result.consistent_offsets, 100u);
  EXPECT_EQ(result.first_consistent.size(), 5u);
  EXPECT_FALSE(result.coverage);
  // At its place, it is consistent and leaves the key open.
  const CribResult at = SolveCrib(Query(cipher, "children", first));
  EXPECT_EQ(at.verdict, CribVerdict::Undetermined);
  EXPECT_EQ(at.consistent_offsets, 1u);
}

// How far an undetermined crib is from two whole consecutive periods.
struct CoverageCase {
  std::uint64_t offset;
  std::size_t length;
  std::vector<CribCoverage::Part> parts;
  std::optional<std::uint64_t> before;
  std::optional<std::uint64_t> after;
  std::uint64_t both;
};

class CribCoverageTable : public testing::TestWithParam<CoverageCase> {};

TEST_P(CribCoverageTable, SaysWhichPeriodsTheCribCoversAndWhatIsMissing) {
  const CoverageCase& c = GetParam();
  const std::string& plain = analysis_test::Prose();
  const std::string cipher = Encipher(plain, "lanternsandbeacons", "harbour");
  const std::string crib = analysis_test::LettersOf(plain).substr(c.offset, c.length);
  const CribResult result = SolveCrib(Query(cipher, crib, c.offset));
  ASSERT_EQ(result.verdict, CribVerdict::Undetermined);
  ASSERT_TRUE(result.coverage);
  const CribCoverage& coverage = *result.coverage;
  ASSERT_EQ(coverage.parts.size(), c.parts.size());
  for (std::size_t i = 0; i < c.parts.size(); ++i) {
    EXPECT_EQ(coverage.parts[i].period, c.parts[i].period);
    EXPECT_EQ(coverage.parts[i].first_place, c.parts[i].first_place);
    EXPECT_EQ(coverage.parts[i].letters, c.parts[i].letters);
  }
  EXPECT_EQ(coverage.more_before, c.before);
  EXPECT_EQ(coverage.more_after, c.after);
  EXPECT_EQ(coverage.more_both, c.both);
}

INSTANTIATE_TEST_SUITE_P(Stretches, CribCoverageTable,
                         testing::Values(
                             // 35 letters from place 22 of period 13: 3, 25 and 7 letters; 18 more
                             // after, or 22 before.
                             CoverageCase{
                                 347, 35, {{13, 22, 3}, {14, 0, 25}, {15, 0, 7}}, 22, 18, 18},
                             // Inside one period: the period before and this one, with 27 more
                             // before and 13 after.
                             CoverageCase{52, 10, {{2, 2, 10}}, 52, 63, 40},
                             // From a period's first letter: 40 more after.
                             CoverageCase{50, 10, {{2, 0, 10}}, 50, 40, 40},
                             // 30 letters of the text's first period and the next.
                             CoverageCase{0, 30, {{0, 0, 25}, {1, 0, 5}}, std::nullopt, 20, 20}),
                         [](const testing::TestParamInfo<CoverageCase>& info) {
                           return "At" + std::to_string(info.param.offset) + "Len" +
                                  std::to_string(info.param.length);
                         });

// The keys of a list are tried from a period the crib pins down, whatever
// their length, and the solution names the entries equivalent to its key.
TEST(CribKeySearch, AKeyOfTheListIsFoundFromOneWholePeriodAndNamed) {
  const std::string& plain = analysis_test::Prose();
  const std::string cipher = Encipher(plain, "blackbird", "harbour");
  const std::string letters = analysis_test::LettersOf(plain);
  const std::vector<std::string> words = {"lantern", "Blackbird", "blackbird", "beacon", "!"};
  const std::string crib = letters.substr(200, 35);  // one whole period, 10 more letters
  CribQuery query = Query(cipher, crib);
  query.key_words = words;
  const CribResult result = SolveCrib(query);
  ASSERT_TRUE(result.solution);
  EXPECT_EQ(result.verdict, CribVerdict::Confirmed);
  EXPECT_EQ(result.solution->offset, 200u);
  EXPECT_TRUE(Deciphers(cipher, *result.solution, plain));
  EXPECT_EQ(result.solution->key_words, std::vector<std::string>{"blackbird"});
  EXPECT_GE(result.search.list_keys, 3u);
  // Without the list, a 9-letter key is beyond the search of short keys.
  const CribResult without = SolveCrib(Query(cipher, crib));
  EXPECT_EQ(without.verdict, CribVerdict::Undetermined);
  EXPECT_FALSE(without.solution);
}

// Every short key is tried, from one whole period, with crib letters in the
// neighbours to check (a 35-letter crib from place 23: 2, 25 and 8 letters)
// or none (25 letters, exactly one period): then the rest of the text
// chooses.
using ShortKeyCase = std::tuple<std::size_t, std::size_t>;  // key length, crib letters

class CribShortKeys : public testing::TestWithParam<ShortKeyCase> {};

TEST_P(CribShortKeys, AreFoundFromOneWholePeriod) {
  const auto [length, crib_letters] = GetParam();
  std::mt19937 rng(static_cast<unsigned>(length) * 7 + 1);
  const std::string key = analysis_test::RandomKey(rng, length);
  const std::string& plain = analysis_test::Prose();
  const std::string cipher = Encipher(plain, key, "ferry");
  const std::uint64_t offset = crib_letters == 25 ? 500 : 498;
  const std::string crib = analysis_test::LettersOf(plain).substr(offset, crib_letters);
  const CribResult result = SolveCrib(Query(cipher, crib, offset));
  ASSERT_TRUE(result.solution) << key;
  EXPECT_EQ(result.verdict, CribVerdict::Confirmed);
  EXPECT_TRUE(Deciphers(cipher, *result.solution, plain));
  EXPECT_TRUE(EquivalentKeys(result.solution->key, key));
  EXPECT_EQ(result.search.longest_exhaustive, 3u);
  EXPECT_GE(result.solution->outside_letters, CribNeededLetters(result.search.fitting_keys));
}

INSTANTIATE_TEST_SUITE_P(Lengths, CribShortKeys,
                         testing::Combine(testing::Values<std::size_t>(1, 2, 3),
                                          testing::Values<std::size_t>(25, 35)));

// The search of every short key misses none: from exactly one known period
// (the rest of the text chooses), every key of one and two letters, and of
// three letters every first two letters with a third, each over one of a few
// texts, is found, or one equivalent to it. A case for each first letter.
class CribEveryShortKey : public testing::TestWithParam<char> {};

TEST_P(CribEveryShortKey, IsFoundFromOnePeriod) {
  struct Text {
    std::uint64_t offset;  // a period's first letter
    const char* prekey;
  };
  constexpr Text Texts[] = {{200, "ferry"}, {500, ""}, {775, "Harbour"}};
  const std::string& plain = analysis_test::Prose();
  const std::string letters = analysis_test::LettersOf(plain);
  std::mt19937 rng(static_cast<unsigned>(GetParam()));
  std::vector<std::string> keys = {std::string(1, GetParam())};
  for (char second = 'a'; second <= 'z'; ++second) {
    keys.push_back({GetParam(), second});
    keys.push_back({GetParam(), second, static_cast<char>('a' + rng() % 26)});
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string& key = keys[i];
    const Text& text = Texts[i % std::size(Texts)];
    const std::string cipher = Encipher(plain, key, text.prekey);
    const std::string crib = letters.substr(text.offset, 25);
    CribQuery query = Query(cipher, crib, text.offset);
    query.longest_searched_key = static_cast<unsigned>(key.size());
    query.threads = 1;
    const CribResult result = SolveCrib(query);
    ASSERT_TRUE(result.solution) << key << " at " << text.offset << ": " << NoKeyReason(result);
    EXPECT_TRUE(EquivalentKeys(result.solution->key, key))
        << key << " at " << text.offset << ": " << result.solution->key;
    EXPECT_EQ(result.search.longest_exhaustive, key.size());
  }
}

INSTANTIATE_TEST_SUITE_P(FirstLetters, CribEveryShortKey, testing::Range('a', char('z' + 1)),
                         [](const testing::TestParamInfo<char>& info) {
                           return std::string(1, info.param);
                         });

// Every entry of a key list is tried, on each side of the boundary between
// the list's blocks of work, and counted once among the keys that fit: with
// the neighbours' crib letters pinning the key, only it fits.
class CribListBlocks : public testing::TestWithParam<std::size_t> {};

TEST_P(CribListBlocks, TryEveryEntryAndCountTheFittingOnce) {
  const std::size_t place = GetParam();
  std::mt19937 rng(11);
  std::vector<std::string> words;
  for (std::size_t i = 0; i < 2100; ++i) words.push_back(analysis_test::RandomKey(rng, 9));
  words[place] = "blackbird";
  const std::string& plain = analysis_test::Prose();
  const std::string cipher = Encipher(plain, "blackbird", "harbour");
  // A whole period and 10 letters of the next.
  const std::string crib = analysis_test::LettersOf(plain).substr(200, 35);
  CribQuery query = Query(cipher, crib, 200);
  query.longest_searched_key = 1;
  query.key_words = words;
  const CribResult result = SolveCrib(query);
  ASSERT_TRUE(result.solution) << "entry " << place;
  EXPECT_EQ(result.solution->key_words, std::vector<std::string>{"blackbird"});
  // The whole list from each alphabet the period leaves.
  EXPECT_GE(result.search.list_keys, words.size());
  EXPECT_EQ(result.search.list_keys % words.size(), 0u);
  EXPECT_EQ(result.search.fitting_keys, 1u);
}

INSTANTIATE_TEST_SUITE_P(Entries, CribListBlocks,
                         testing::Values<std::size_t>(0, 1022, 1023, 1024, 1025, 2047, 2048, 2099));

// A crib that covers one whole period and 18 letters of the next leaves the
// key open: keys found from the whole period fit the crib but decipher the
// rest of the text as random letters, and the true key (7 letters) is
// beyond the search. Such a key is not a solution.
TEST(CribVerdicts, AKeyTheCribLeavesOpenMustMakeTheRestReadAsEnglish) {
  const std::string plain =
      "It was a bright cold day in April, and the clocks were striking thirteen. Winston "
      "Smith, his chin nuzzled into his breast in an effort to escape the vile wind, slipped "
      "quickly through the glass doors of Victory Mansions, though not quickly enough to "
      "prevent a swirl of gritty dust from entering along with him. The hallway smelt of "
      "boiled cabbage and old rag mats.\n";
  const std::string crib = "the hallway smelt of boiled cabbage and old rag mats";
  const std::string cipher = Encipher(plain, "lantern", "harbour");
  ASSERT_EQ(analysis_test::LettersOf(plain).size(), 293u);
  for (const std::optional<std::uint64_t> at :
       {std::optional<std::uint64_t>(250), std::optional<std::uint64_t>()}) {
    const CribResult result = SolveCrib(Query(cipher, crib, at));
    EXPECT_FALSE(result.solution) << result.solution->key;
    EXPECT_EQ(result.verdict, CribVerdict::Undetermined);
  }
}

// A crib that determines the key needs no English around it: a puzzle's
// plain text may be codes. Two whole periods alone give their alphabets, but
// keys of several lengths derive one from the other, and codes cannot tell
// them apart; a third period's letters can.
TEST(CribVerdicts, AKeyTheCribDeterminesNeedsNoEnglishAroundIt) {
  std::mt19937 rng(29);
  std::string plain;
  for (int i = 0; i < 300; ++i) plain += static_cast<char>('a' + rng() % 26);
  const std::string crib = analysis_test::LettersOf(analysis_test::Prose()).substr(0, 60);
  plain.replace(100, crib.size(), crib);
  ASSERT_LT(EnglishScore(plain.substr(0, 100) + plain.substr(160)), CribConfirmingScore);
  const std::string cipher = Encipher(plain, "lantern", "harbour");

  const CribResult result = SolveCrib(Query(cipher, crib));
  ASSERT_TRUE(result.solution);
  EXPECT_EQ(result.verdict, CribVerdict::Determined);
  const CribSolution& solution = *result.solution;
  EXPECT_EQ(solution.offset, 100u);
  EXPECT_TRUE(EquivalentKeys(solution.key, "lantern")) << solution.key;
  EXPECT_EQ(solution.prekey_alphabet, PrekeyAlphabet("harbour"));
  EXPECT_EQ(solution.outside_letters, 240u);
  EXPECT_LT(solution.outside_score, CribConfirmingScore);
  EXPECT_TRUE(Deciphers(cipher, solution, plain));

  // The first 50 letters of the crib alone: the alphabets, not the key.
  const CribResult two_periods = SolveCrib(Query(cipher, crib.substr(0, 50)));
  EXPECT_FALSE(two_periods.solution) << two_periods.solution->key;
  EXPECT_EQ(two_periods.verdict, CribVerdict::Undetermined);
  EXPECT_GT(two_periods.unconfirmed_keys, 1u);
  EXPECT_EQ(two_periods.consistent_offsets, 1u);
}

TEST(CribVerdicts, NeededLettersGrowWithTheSearch) {
  EXPECT_EQ(CribNeededLetters(1), 25u);
  EXPECT_EQ(CribNeededLetters(12), 26u);
  EXPECT_EQ(CribNeededLetters(10'000), 42u);
  // Every key of up to 6 letters.
  EXPECT_EQ(CribNeededLetters(174'034'276), 66u);
}

TEST(Crib, RefusesACribWithoutLettersOrLongerThanTheText) {
  const std::string cipher = "Xkcd qwer tyui opas dfgh jklz";
  EXPECT_THROW((void)SolveCrib(Query(cipher, "1234 !?")), CribError);
  EXPECT_THROW((void)SolveCrib(Query(cipher, "")), CribError);
  EXPECT_THROW((void)SolveCrib(Query(cipher, std::string(30, 'e'))), CribError);
  EXPECT_THROW((void)SolveCrib(Query(cipher, "abcdefghij", 20)), CribError);
  try {
    (void)SolveCrib(Query(cipher, "1234"));
  } catch (const std::invalid_argument& error) {
    EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos);
  }
}

}  // namespace
