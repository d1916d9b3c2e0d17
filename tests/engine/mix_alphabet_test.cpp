#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "reference_model.h"
#include "tavlock/cipher.h"
#include "test_support.h"

namespace {

using tavlock::AlphabetCollector;
using tavlock::MixAlphabet;
using tavlock::PlainAlphabet;

const std::string kPlain(PlainAlphabet);
const std::string kReversed = "ZYXWVUTSRQPONMLKJIHGFEDCBA";

std::string Mix(std::string_view key, std::string_view alphabet) {
  AlphabetCollector log;
  return MixAlphabet(key, alphabet, log).str();
}

// Values worked out by hand from the derivation, so that the engine and the
// reference model cannot agree on a wrong answer unnoticed.
struct HandCase {
  const char* name;
  std::string key;
  std::string alphabet;
  std::string expected;
};

class MixAlphabetByHand : public testing::TestWithParam<HandCase> {};

TEST_P(MixAlphabetByHand, EngineAndModelGiveTheHandValue) {
  const HandCase& c = GetParam();
  AlphabetCollector log;
  EXPECT_EQ(MixAlphabet(c.key, c.alphabet, log).view(), c.expected);
  EXPECT_EQ(log.alphabets(), std::vector<std::string>{c.expected});
  EXPECT_EQ(refmodel::MixAlphabet(c.key, c.alphabet).r, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MixAlphabetByHand,
    testing::Values(
        // "a" on A-Z: each chosen letter drives the next turn (A->15=O,
        // O->29-26=3=C, C->17=Q, ...; turn 14 finds 15 taken and steps to 16).
        // G = OCQESGUIWKYMAPDRFTHVJXLZNB; one-letter pieces, so R is G reversed.
        HandCase{"OneLetter", "a", kPlain, "BNZLXJVHTFRDPAMYKWIUGSEQCO"},
        // "a" on Z-A: turn 13 lands on 20 and steps over 21..26, wrapping to 1.
        // G = LAKBJCIDHEGFZMYNXOWPVQURTS, reversed.
        HandCase{"OneLetterStepsAndWraps", "a", kReversed, "STRUQVPWOXNYMZFGEHDICJBKAL"},
        // "ab" on A-Z: G = OP CD QR EF ST GH UV IJ WX KL YZ MN AB; the two-letter
        // pieces are reversed as blocks, each keeping its inner order.
        HandCase{"TwoLetterPieces", "AB", kPlain, "ABMNYZKLWXIJUVGHSTEFQRCDOP"},
        // 26 times "a": every turn asks for 15 and steps to the next free
        // position: G = O..Z then A..N, one piece, R = G.
        HandCase{"TwentySixLetters", std::string(26, 'a'), kPlain, "OPQRSTUVWXYZABCDEFGHIJKLMN"},
        // 25 times "a": the same G (turn 26 takes the one free position, 14);
        // pieces of 25 and 1, so N comes first.
        HandCase{"TwentyFiveLetters", std::string(25, 'a'), kPlain, "NOPQRSTUVWXYZABCDEFGHIJKLM"}),
    [](const testing::TestParamInfo<HandCase>& info) { return std::string(info.param.name); });

bool IsPermutationOfPlain(std::string s) {
  std::sort(s.begin(), s.end());
  return s == kPlain;
}

TEST(MixAlphabetSweep, MatchesModelAndLogsOnce) {
  tavlock_test::Random rng(0x5EED);
  for (int i = 0; i < 2000; ++i) {
    std::string alphabet = rng.OneIn(3) ? kPlain : rng.Permutation();
    std::string key = rng.ByteKey();
    AlphabetCollector log;
    std::string got = MixAlphabet(key, alphabet, log).str();
    std::string want = refmodel::MixAlphabet(key, alphabet).r;
    ASSERT_EQ(got, want) << "key \"" << key << "\" alphabet " << alphabet;
    ASSERT_TRUE(IsPermutationOfPlain(got)) << got;
    ASSERT_EQ(log.alphabets(), std::vector<std::string>{want});

    std::u16string key16 = rng.UnitKey();
    AlphabetCollector log16;
    std::string got16 = MixAlphabet(key16, alphabet, log16).str();
    ASSERT_EQ(got16, refmodel::MixAlphabet(key16, alphabet).r) << "case " << i;
    ASSERT_EQ(log16.size(), 1u);
  }
}

TEST(MixAlphabet, SameInputsGiveSameResultWhateverRanBetween) {
  std::string first = Mix("mintgrove", kPlain);
  Mix("zzz", kReversed);
  Mix(std::string(40, 'q'), first);
  EXPECT_EQ(Mix("mintgrove", kPlain), first);
}

TEST(MixAlphabet, CaseAndNonLettersInTheKeyMakeNoDifference) {
  std::string want = Mix("mintgrove", kReversed);
  for (const char* variant : {"MINTGROVE", "MiNtGrOvE", "mint grove", " m-i-n-t\r\ng.r.o.v.e 42 ",
                              "mint\xc3\xa9grove\xff"}) {
    EXPECT_EQ(Mix(variant, kReversed), want) << variant;
  }
  AlphabetCollector log;
  EXPECT_EQ(MixAlphabet(u"Mint\u00e9 \u017fGROVE\U0001F600", kReversed, log).view(), want);
}

TEST(MixAlphabet, RepeatedKeyLettersEachDriveATurn) {
  EXPECT_NE(Mix("aa", kPlain), Mix("a", kPlain));
  EXPECT_NE(Mix("abab", kPlain), Mix("ab", kPlain));
}

TEST(MixAlphabet, OneLetterKeyGivesGReversed) {
  tavlock_test::Random rng(1);
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    std::string alphabet = rng.Permutation();
    std::string key(1, letter);
    std::string g = refmodel::MixAlphabet(key, alphabet).g;
    EXPECT_EQ(Mix(key, alphabet), std::string(g.rbegin(), g.rend())) << key;
  }
}

TEST(MixAlphabet, NineLetterKeyPutsTheShortPieceFirst) {
  tavlock_test::Random rng(9);
  for (const std::string key : {"mintgrove", "AAAAAAAAA", "zyxwvutsr", "Q.u.i.c.k.f.o.x.y"}) {
    std::string alphabet = rng.Permutation();
    std::string g = refmodel::MixAlphabet(key, alphabet).g;
    // Pieces G[1..9], G[10..18], G[19..26]: the last (8 letters) comes first.
    std::string want = g.substr(18, 8) + g.substr(9, 9) + g.substr(0, 9);
    EXPECT_EQ(Mix(key, alphabet), want) << key;
  }
}

TEST(MixAlphabet, KeysOfTwentySixLettersOrMoreUseOnlyTheFirstTwentySix) {
  tavlock_test::Random rng(26);
  for (int i = 0; i < 200; ++i) {
    std::string key = rng.ByteText(26 + rng.Below(60));
    std::string first26 = refmodel::CleanKey(key).substr(0, 26);
    std::string alphabet = rng.Permutation();
    std::string got = Mix(key, alphabet);
    ASSERT_EQ(got, Mix(first26, alphabet)) << key;
    ASSERT_EQ(got, refmodel::MixAlphabet(key, alphabet).g) << "one piece: R is G";
  }
}

// For keys of 25 letters or more each turn's position depends on the key
// alone, so the derivation is one fixed rearrangement of positions.
TEST(MixAlphabet, LongKeysApplyAFixedRearrangementOfPositions) {
  tavlock_test::Random rng(25);
  for (std::size_t letters : {25u, 26u, 31u}) {
    std::string key = rng.ByteText(letters);
    // From A-Z, letter i of the result names the position it was taken from.
    std::string from_plain = Mix(key, kPlain);
    std::vector<std::size_t> perm;
    for (char ch : from_plain) perm.push_back(static_cast<std::size_t>(ch - 'A'));
    for (int i = 0; i < 50; ++i) {
      std::string alphabet = rng.Permutation();
      std::string want;
      for (std::size_t p : perm) want.push_back(alphabet[p]);
      ASSERT_EQ(Mix(key, alphabet), want) << key << " on " << alphabet;
    }

    // Re-mixing returns to the start after exactly the order of the
    // rearrangement (the lcm of its cycle lengths).
    std::size_t order = 1;
    std::vector<bool> seen(26, false);
    for (std::size_t s = 0; s < 26; ++s) {
      std::size_t len = 0;
      for (std::size_t p = s; !seen[p]; p = perm[p], ++len) seen[p] = true;
      if (len > 0) order = std::lcm(order, len);
    }
    std::string start = rng.Permutation();
    std::string a = start;
    for (std::size_t k = 1; k <= order; ++k) {
      a = Mix(key, a);
      if (k < order) {
        ASSERT_NE(a, start) << "returned early at " << k << " of " << order;
      }
    }
    EXPECT_EQ(a, start) << key << " order " << order;
  }
}

TEST(MixAlphabet, ShortKeysRearrangeDifferentlyPerAlphabet) {
  // The hand-checked pair above: "a" takes position 15 first on both
  // alphabets, but then the chosen letters steer the turns apart.
  std::string from_plain = Mix("a", kPlain);
  std::string fixed;
  for (char ch : from_plain) fixed.push_back(kReversed[static_cast<std::size_t>(ch - 'A')]);
  EXPECT_NE(Mix("a", kReversed), fixed);
}

TEST(MixAlphabet, OneToOneForAFixedKey) {
  tavlock_test::Random rng(121);
  for (const std::string& key :
       {std::string("a"), std::string("ab"), std::string("mintgrove"), std::string(25, 'k'),
        std::string("thequickbrownfoxjumpsoverthelazydog")}) {
    std::set<std::string> inputs;
    std::set<std::string> outputs;
    for (int i = 0; i < 3000; ++i) {
      std::string alphabet = rng.Permutation();
      if (inputs.insert(alphabet).second) outputs.insert(Mix(key, alphabet));
    }
    EXPECT_EQ(outputs.size(), inputs.size()) << key;
  }
}

// --- Refusals ---------------------------------------------------------------

struct EmptyKeyCase {
  const char* name;
  std::string key;
};

class MixAlphabetEmptyKey : public testing::TestWithParam<EmptyKeyCase> {};

TEST_P(MixAlphabetEmptyKey, ThrowsEmptyKeyErrorAndLogsNothing) {
  AlphabetCollector log;
  try {
    (void)MixAlphabet(GetParam().key, kPlain, log);
    ADD_FAILURE() << "no exception";
  } catch (const tavlock::EmptyKeyError& e) {
    const std::invalid_argument& base = e;  // the documented base class
    std::string what = base.what();
    EXPECT_NE(what.find("letter"), std::string::npos) << what;
    EXPECT_NE(what.find("A to Z"), std::string::npos) << what;
  }
  EXPECT_EQ(log.size(), 0u);

  AlphabetCollector log16;
  EXPECT_THROW((void)MixAlphabet(tavlock_test::Widen(GetParam().key), kPlain, log16),
               tavlock::EmptyKeyError);
  EXPECT_EQ(log16.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MixAlphabetEmptyKey,
    testing::Values(EmptyKeyCase{"Empty", ""}, EmptyKeyCase{"Blanks", "   "},
                    EmptyKeyCase{"DigitsAndPunctuation", "1234 !?.,;"},
                    EmptyKeyCase{"LineBreaks", "\r\n\r\n"},
                    EmptyKeyCase{"NeighboursOfLetters", "@[`{"},
                    EmptyKeyCase{"Utf8CaseMapsToAscii", "\xc5\xbf\xe2\x84\xaa\xc4\xb1"},
                    EmptyKeyCase{"HighBytes", "\xc1\xe1\xda\xfa"}),
    [](const testing::TestParamInfo<EmptyKeyCase>& info) { return std::string(info.param.name); });

TEST(MixAlphabet, Utf16KeyWithoutAsciiLettersIsRefused) {
  const std::u16string keys[] = {u"\u017f\u212a\u0131", u"\uff21\uff41", u"\u0141\u0161\u4161",
                                 u"\U0001F600", std::u16string(1, char16_t{0xD841})};
  for (const std::u16string& key : keys) {
    AlphabetCollector log;
    EXPECT_THROW((void)MixAlphabet(key, kPlain, log), tavlock::EmptyKeyError);
    EXPECT_EQ(log.size(), 0u);
  }
}

// --- The pre-key alphabet ---------------------------------------------------

struct PreKeyCase {
  const char* name;
  std::string prekey;
};

class PreKeyAlphabetOf : public testing::TestWithParam<PreKeyCase> {};

// A pre-key without letters gives PlainAlphabet and logs nothing; any other
// gives one mix of PlainAlphabet, logged once. Both text types agree.
TEST_P(PreKeyAlphabetOf, IsPlainWithoutLettersElseOneLoggedMix) {
  const std::string& prekey = GetParam().prekey;
  const bool letterless = refmodel::CleanKey(prekey).empty();
  const std::string want = letterless ? kPlain : refmodel::MixAlphabet(prekey, kPlain).r;
  const std::vector<std::string> want_log =
      letterless ? std::vector<std::string>{} : std::vector<std::string>{want};

  AlphabetCollector log;
  EXPECT_EQ(tavlock::PreKeyAlphabet(prekey, log).str(), want);
  EXPECT_EQ(log.alphabets(), want_log);

  AlphabetCollector log16;
  EXPECT_EQ(tavlock::PreKeyAlphabet(tavlock_test::Widen(prekey), log16).str(), want);
  EXPECT_EQ(log16.alphabets(), want_log);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreKeyAlphabetOf,
    testing::Values(PreKeyCase{"Empty", ""}, PreKeyCase{"Blanks", "   "},
                    PreKeyCase{"DigitsAndPunctuation", "1234 !?.,;"},
                    PreKeyCase{"HighBytes", "\xc1\xe1\xda\xfa"}, PreKeyCase{"OneLetter", "q"},
                    PreKeyCase{"LetterAmongNoise", "12 q !"},
                    PreKeyCase{"MixedCase", "Mint Grove!"},
                    PreKeyCase{"LongerThanTheAlphabet", "thequickbrownfoxjumpsoverthelazydog"}),
    [](const testing::TestParamInfo<PreKeyCase>& info) { return std::string(info.param.name); });

TEST(PreKeyAlphabet, Utf16PreKeyWithoutAsciiLettersGivesPlain) {
  AlphabetCollector log;
  EXPECT_EQ(tavlock::PreKeyAlphabet(u"\u017f\u212a\uff21\U0001F600", log).str(), kPlain);
  EXPECT_EQ(log.size(), 0u);
}

struct BadAlphabetCase {
  const char* name;
  std::string alphabet;
};

class MixAlphabetBadAlphabet : public testing::TestWithParam<BadAlphabetCase> {};

TEST_P(MixAlphabetBadAlphabet, ThrowsInvalidAlphabetErrorBeforeLogging) {
  const std::string& alphabet = GetParam().alphabet;
  AlphabetCollector log;
  EXPECT_THROW((void)MixAlphabet("mintgrove", alphabet, log), tavlock::InvalidAlphabetError);
  EXPECT_THROW((void)MixAlphabet(u"mintgrove", alphabet, log), tavlock::InvalidAlphabetError);
  EXPECT_THROW((void)MixAlphabet("mintgrove", alphabet, log), std::invalid_argument);
  EXPECT_EQ(log.size(), 0u);
  EXPECT_THROW(tavlock::Alphabet{alphabet}, tavlock::InvalidAlphabetError);
}

std::string PlainWith(std::size_t index, char ch) {
  std::string a = kPlain;
  a[index] = ch;
  return a;
}

INSTANTIATE_TEST_SUITE_P(Cases, MixAlphabetBadAlphabet,
                         testing::Values(BadAlphabetCase{"Empty", ""},
                                         BadAlphabetCase{"TwentyFive", kPlain.substr(0, 25)},
                                         BadAlphabetCase{"TwentySeven", kPlain + "A"},
                                         BadAlphabetCase{"TwiceOver", kPlain + kPlain},
                                         BadAlphabetCase{"Duplicate", PlainWith(1, 'A')},
                                         BadAlphabetCase{"AllOneLetter", std::string(26, 'Q')},
                                         BadAlphabetCase{"LowerCase", "abcdefghijklmnopqrstuvwxyz"},
                                         BadAlphabetCase{"OneLowerCase", PlainWith(25, 'z')},
                                         BadAlphabetCase{"At", PlainWith(0, '@')},
                                         BadAlphabetCase{"Bracket", PlainWith(25, '[')},
                                         BadAlphabetCase{"Digit", PlainWith(3, '4')},
                                         BadAlphabetCase{"Nul", PlainWith(7, '\0')},
                                         // 0xC1 has the low bits of "A".
                                         BadAlphabetCase{"HighByte", PlainWith(0, '\xc1')}),
                         [](const testing::TestParamInfo<BadAlphabetCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(Alphabet, AcceptsAnyPermutation) {
  tavlock_test::Random rng(7);
  std::string p = rng.Permutation();
  EXPECT_EQ(tavlock::Alphabet{p}.view(), p);
  EXPECT_EQ(tavlock::Alphabet{}.view(), kPlain);
}

}  // namespace
