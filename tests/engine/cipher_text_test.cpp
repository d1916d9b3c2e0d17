/*
 * Runs whole texts through the engine's cipher and checks the output together with the alphabets
 * logged on the way. The log matters as much as the text, because it shows when a re-mix happened
 * and what it gave. Expected results come from hand-worked values, from the reference model, or
 * from properties such as one direction undoing the other. Most tests are parameterized by
 * direction and run the same body for enciphering and deciphering. The CipherPass fixture gathers
 * alphabets from successive calls in one log, so tests that compare a single call's alphabets use
 * a collector of their own or reset the shared one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference_model.h"
#include "tavlock/cipher.h"
#include "test_support.h"

namespace {

using tavlock::AlphabetCollector;
using tavlock::PlainAlphabet;
using tavlock_test::Direction;
using tavlock_test::Widen;

// A std::string copy of the view, since tests below cut it, append to it and hand it to the model.
const std::string kPlain(PlainAlphabet);

Direction Opposite(Direction dir) {
  return dir == Direction::Encipher ? Direction::Decipher : Direction::Encipher;
}

TEST(CipherText, HandCheckedValues) {
  // Key "a" on A-Z gives BNZLXJVHTFRDPAMYKWIUGSEQCO. First letter: shift
  // B-65 = 1; A (1) moves back one, cyclically, to 26; A[26] is O. Second
  // letter: shift N-65 = 13; 1 moves back to 14; A[14] is A.
  AlphabetCollector log;
  EXPECT_EQ(tavlock::EncipherText("A, a", "a", kPlain, log), "O, a");
  EXPECT_EQ(tavlock::EncipherText("a", "a", kPlain, log), "o");
  // Deciphering moves forward by the same shifts: O stands at 26, and 26 + 1 wraps to 1, which is
  // A; the second letter goes from 14 by 13 to 27, again 1.
  EXPECT_EQ(tavlock::DecipherText("O, a", "a", kPlain, log), "A, a");
  EXPECT_EQ(tavlock::EncipherText(u"A, a", u"a", kPlain, log), u"O, a");
  // One alphabet for each of the four calls; with at most two letters apiece, none reaches the 25
  // that bring a re-mix.
  std::vector<std::string> logged(4, "BNZLXJVHTFRDPAMYKWIUGSEQCO");
  EXPECT_EQ(log.alphabets(), logged);
}

class CipherPass : public testing::TestWithParam<Direction> {
 protected:
  Direction dir() const { return GetParam(); }
  // Adds the call's alphabets to log_, so a second call in the same test finds the first one's
  // still there.
  std::string Run(std::string_view text, std::string_view key,
                  std::string_view prekey = PlainAlphabet) {
    return tavlock_test::Pass(dir(), text, key, prekey, log_);
  }
  std::u16string Run(std::u16string_view text, std::u16string_view key,
                     std::string_view prekey = PlainAlphabet) {
    return tavlock_test::Pass(dir(), text, key, prekey, log_);
  }
  // Starts empty in each test, as gtest builds a new fixture object for every one.
  AlphabetCollector log_;
};

INSTANTIATE_TEST_SUITE_P(Directions, CipherPass,
                         testing::Values(Direction::Encipher, Direction::Decipher),
                         [](const testing::TestParamInfo<Direction>& info) {
                           return std::string(tavlock_test::Name(info.param));
                         });

TEST_P(CipherPass, MatchesReferenceModelOverRandomTexts) {
  tavlock_test::Random rng(dir() == Direction::Encipher ? 0xE0C : 0xDEC);
  for (int i = 0; i < 400; ++i) {
    std::string key = rng.ByteKey();
    std::string prekey = rng.OneIn(4) ? kPlain : rng.Permutation();
    // The argument counts letters, not bytes, as PassLogCount asserts below; noise comes on top.
    // Texts of this size go through up to five re-mixes.
    std::string text = rng.ByteText(rng.Below(130));
    // A new collector for each case, because the model's list holds just this case's alphabets.
    AlphabetCollector log;
    std::string got = tavlock_test::Pass(dir(), text, key, prekey, log);
    std::vector<std::string> want_log;
    ASSERT_EQ(got, refmodel::Pass(dir(), text, key, prekey, want_log))
        << "case " << i << " key \"" << key << "\" prekey " << prekey;
    ASSERT_EQ(log.alphabets(), want_log) << "case " << i;

    std::u16string key16 = rng.UnitKey();
    std::u16string text16 = rng.UnitText(rng.Below(130));
    AlphabetCollector log16;
    std::u16string got16 = tavlock_test::Pass(dir(), text16, key16, prekey, log16);
    std::vector<std::string> want_log16;
    ASSERT_EQ(got16, refmodel::Pass(dir(), text16, key16, prekey, want_log16)) << "case " << i;
    ASSERT_EQ(log16.alphabets(), want_log16) << "case " << i;
  }
}

// The pass may work through a text in fixed-size blocks, so a period that
// ends right at, just before or just after a block edge must still re-mix at
// once. Runs of letters of every length up to three periods, each after
// every offset up to two blocks of non-letters, against the model.
TEST_P(CipherPass, PeriodEndsWhereverTheLettersFall) {
  for (std::size_t lead = 0; lead <= 64; ++lead) {
    for (std::size_t letters = 1; letters <= 75; ++letters) {
      // Without a tail the text stops at its last letter. For 25 letters the second alphabet must
      // be logged even then, though no letter is left to use it.
      for (const std::size_t tail : {std::size_t{0}, std::size_t{7}}) {
        const std::string text =
            std::string(lead, ' ') + std::string(letters, 'q') + std::string(tail, '.');
        AlphabetCollector log;
        const std::string got = tavlock_test::Pass(dir(), text, "k", kPlain, log);
        std::vector<std::string> want_log;
        ASSERT_EQ(got, refmodel::Pass(dir(), text, std::string("k"), kPlain, want_log))
            << lead << " blanks, " << letters << " letters, " << tail << " dots";
        ASSERT_EQ(log.alphabets(), want_log)
            << lead << " blanks, " << letters << " letters, " << tail << " dots";
      }
    }
  }
}

// Properties that hold whatever the alphabets are; checked on the engine
// alone so they do not lean on the model.
TEST_P(CipherPass, KeepsLengthNonLettersAndCaseAndIgnoresWhatLiesBetweenLetters) {
  tavlock_test::Random rng(0xCA5E);
  for (int i = 0; i < 300; ++i) {
    std::string key = rng.ByteKey();
    std::string prekey = rng.Permutation();
    std::string text = rng.ByteText(rng.Below(80));
    std::string out = Run(text, key, prekey);
    ASSERT_EQ(out.size(), text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
      // Goes through unsigned char because a plain char may be negative from 0x80 up and would
      // turn into a huge unsigned value.
      unsigned in_code = static_cast<unsigned char>(text[k]);
      unsigned out_code = static_cast<unsigned char>(out[k]);
      if (!tavlock_test::IsAsciiLetter(in_code)) {
        ASSERT_EQ(out_code, in_code) << "non-letter changed at " << k;
      } else {
        ASSERT_TRUE(tavlock_test::IsAsciiLetter(out_code)) << "at " << k;
        // Both codes are known to be ASCII letters here, so being below 'a' (97) means upper case,
        // which ends at 90.
        ASSERT_EQ(in_code < 'a', out_code < 'a') << "case changed at " << k;
      }
    }
    // The letters' result depends on the letters alone.
    ASSERT_EQ(tavlock_test::LettersOnly(out), Run(tavlock_test::LettersOnly(text), key, prekey));
    // Case is carried through, never consulted.
    ASSERT_EQ(Run(tavlock_test::AsciiUpper(text), key, prekey), tavlock_test::AsciiUpper(out));
    // Both text types agree on ASCII text.
    std::string letters = tavlock_test::LettersOnly(text);
    // Uses the letters alone, so that the two text types are given the same ASCII characters.
    ASSERT_EQ(Run(Widen(letters), Widen(key), prekey), Widen(Run(letters, key, prekey)));
  }
}

// Works with the same key and pre-key alphabet because re-mixes depend on the number of letters
// passed, not on which letters they are. The Decipher instance checks the less usual order,
// deciphering first and enciphering the result.
TEST_P(CipherPass, IsUndoneByTheOtherDirection) {
  tavlock_test::Random rng(0x0DD);
  for (int i = 0; i < 300; ++i) {
    std::string key = rng.ByteKey();
    std::string prekey = rng.Permutation();
    std::string text = rng.ByteText(rng.Below(140));
    std::string there = Run(text, key, prekey);
    std::string back = tavlock_test::Pass(Opposite(dir()), there, key, prekey, log_);
    ASSERT_EQ(back, text) << "key \"" << key << "\"";

    std::u16string text16 = rng.UnitText(rng.Below(140));
    std::u16string key16 = rng.UnitKey();
    std::u16string there16 = Run(text16, key16, prekey);
    ASSERT_EQ(tavlock_test::Pass(Opposite(dir()), there16, key16, prekey, log_), text16);
  }
}

TEST_P(CipherPass, EmptyTextGivesEmptyTextAndLogsTheFirstAlphabet) {
  EXPECT_EQ(Run("", "mintgrove"), "");
  EXPECT_EQ(Run(u"", u"mintgrove"), u"");
  // Only serves as the log MixAlphabet has to be given, keeping the expected value's derivation
  // out of log_.
  AlphabetCollector mixed;
  std::string first = tavlock::MixAlphabet("mintgrove", kPlain, mixed).str();
  // Two entries, one from each call of Run above, and equal because key and pre-key alphabet are
  // the same.
  EXPECT_EQ(log_.alphabets(), (std::vector<std::string>{first, first}));
}

TEST_P(CipherPass, TextWithoutLettersIsReturnedUnchanged) {
  // Covers the ASCII non-letters, UTF-8 sequences and bare bytes from 0x80 up. The last entry
  // gives its length, since a plain literal would end at the NUL.
  const std::string texts[] = {" ",
                               "0123456789",
                               "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
                               "\r\n\r\n",
                               "\t \xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
                               "\xc1\xe1\xda\xfa\x80\xff",
                               std::string("\0\x7f", 2)};
  for (const std::string& text : texts) {
    // Emptied for each text, so the count of two below belongs to this text's two calls.
    log_ = AlphabetCollector{};
    EXPECT_EQ(Run(text, "mintgrove"), text);
    EXPECT_EQ(Run(Widen(text), u"mintgrove"), Widen(text));
    EXPECT_EQ(log_.size(), 2u) << "one alphabet per call";
  }
  // Several of these would turn into letters if handled carelessly: U+0141 and U+0161 have the low
  // bytes of A and a, while U+017F and U+212A case-map to s and k.
  std::u16string units = u"\u00e9\u0141\u0161\u017f\u212a\uff21\U0001F600";
  units += char16_t{0xD841};  // unpaired halves, each standing alone
  // The dash keeps the halves apart; side by side they would form a valid surrogate pair.
  units += u"-";
  units += char16_t{0xDC41};
  log_ = AlphabetCollector{};
  EXPECT_EQ(Run(units, u"mintgrove"), units);
  EXPECT_EQ(log_.size(), 1u);
}

// --- Log counts around multiples of 25 ----------------------------------------

struct CountCase {
  Direction dir;
  // Letters in the text, not its length; the noise between them comes in addition.
  std::size_t letters;
};

class PassLogCount : public testing::TestWithParam<CountCase> {};

TEST_P(PassLogCount, LogsOneAlphabetPlusOnePerTwentyFiveLetters) {
  const CountCase& c = GetParam();
  // Integer division counts full periods only: 24 letters give 1 alphabet, 25 and 49 give 2, 50
  // give 3 and 250 give 11.
  const std::size_t want = 1 + c.letters / 25;
  tavlock_test::Random rng(c.letters);
  // Noise between the letters must not count.
  std::string text = rng.ByteText(c.letters);
  // Checks the test's own premise, because the expected count means nothing if the generated text
  // has another number of letters.
  ASSERT_EQ(tavlock_test::CountLetters(text), c.letters);
  AlphabetCollector log;
  tavlock_test::Pass(c.dir, text, "mintgrove", kPlain, log);
  EXPECT_EQ(log.size(), want);

  std::u16string text16 = rng.UnitText(c.letters);
  AlphabetCollector log16;
  tavlock_test::Pass(c.dir, text16, u"mintgrove", kPlain, log16);
  EXPECT_EQ(log16.size(), want);

  // Each alphabet is derived from the one before it.
  for (std::size_t k = 1; k < log.size(); ++k) {
    // A separate log for the check, so that `log` stays as the pass left it while its entries are
    // read.
    AlphabetCollector scratch;
    EXPECT_EQ(tavlock::MixAlphabet("mintgrove", log.alphabets()[k - 1], scratch).view(),
              log.alphabets()[k]);
  }
}

std::vector<CountCase> CountCases() {
  std::vector<CountCase> cases;
  for (Direction dir : {Direction::Encipher, Direction::Decipher}) {
    // Takes the counts just below, at and just above one and two periods, then no letters at all
    // and a run of ten periods.
    for (std::size_t n : {0, 1, 24, 25, 26, 49, 50, 51, 250}) cases.push_back({dir, n});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Counts, PassLogCount, testing::ValuesIn(CountCases()),
                         [](const testing::TestParamInfo<CountCase>& info) {
                           // Direction and count together make each name unique, which gtest
                           // requires within a suite.
                           return std::string(tavlock_test::Name(info.param.dir)) + "_" +
                                  std::to_string(info.param.letters);
                         });

// A pass cut after 25 m letters continues exactly as a fresh pass that starts
// from the m-th alphabet logged: so the 26th letter uses the second alphabet,
// with that alphabet's first letter as its shift.
TEST_P(CipherPass, AfterEachPeriodContinuesFromTheNextAlphabet) {
  tavlock_test::Random rng(0x26);
  for (std::size_t periods : {1u, 2u, 3u}) {
    for (int i = 0; i < 20; ++i) {
      std::string key = rng.ByteKey();
      // Exactly full periods, so the head's last letter brings a re-mix and the head's log ends
      // with an alphabet that no head letter has used.
      std::string head = rng.ByteText(25 * periods);
      std::string tail = rng.ByteText(1 + rng.Below(60));

      AlphabetCollector whole_log;
      std::string whole = tavlock_test::Pass(dir(), head + tail, key, kPlain, whole_log);
      AlphabetCollector head_log;
      std::string head_out = tavlock_test::Pass(dir(), head, key, kPlain, head_log);
      ASSERT_EQ(head_log.size(), periods + 1);
      AlphabetCollector tail_log;
      // A fresh pass mixes its pre-key alphabet before the first letter, so it is given the last
      // alphabet but one. For two periods the head logs entries 0, 1 and 2; the tail starts from 1
      // and derives 2 itself. Given entry 2, it would be one re-mix ahead.
      std::string tail_out =
          tavlock_test::Pass(dir(), tail, key, head_log.alphabets()[periods - 1], tail_log);

      ASSERT_EQ(whole, head_out + tail_out) << "key \"" << key << "\"";
      // Leaves out the head's last alphabet, because the tail logs the same one as its first and
      // it would otherwise be in the list twice.
      std::vector<std::string> joined(head_log.alphabets().begin(), head_log.alphabets().end() - 1);
      joined.insert(joined.end(), tail_log.alphabets().begin(), tail_log.alphabets().end());
      ASSERT_EQ(whole_log.alphabets(), joined);
    }
  }
}

TEST(CipherText, DecipheringTheGroupedFormGivesTheGroupedPlainLetters) {
  tavlock_test::Random rng(0x6A0);
  AlphabetCollector log;
  for (int i = 0; i < 100; ++i) {
    std::string key = rng.ByteKey();
    std::string prekey = rng.Permutation();
    std::string text = rng.ByteText(rng.Below(120));
    // Grouping and deciphering must give the same result in either order. This needs the grouping
    // to keep the letters in sequence and the pass not to count what stands between them.
    std::string grouped = tavlock::FormatCipherText(tavlock::EncipherText(text, key, prekey, log));
    ASSERT_EQ(tavlock::DecipherText(grouped, key, prekey, log), tavlock::FormatCipherText(text));
  }
}

// --- Characters that are not ASCII letters ------------------------------------

struct NoiseCase {
  const char* name;
  // Held as a std::string rather than a pointer, so that a NUL byte can be a case.
  std::string bytes;
};

class PassNoise : public testing::TestWithParam<NoiseCase> {};

TEST_P(PassNoise, PassesUnchangedAndDoesNotCount) {
  const std::string& noise = GetParam().bytes;
  // 30 letters, so a miscount would also move the re-mix.
  const std::string letters = "ThequickbrownfoxjumpsoverTHELA";
  std::string text;
  // Noise goes before each letter. If a single noise byte counted as a letter, the 25th count
  // would come right after the 12th letter and the re-mix would move far forward.
  for (char ch : letters) text += noise + ch;
  text += noise;
  for (Direction dir : {Direction::Encipher, Direction::Decipher}) {
    AlphabetCollector log_letters;
    // The expected text is built from the engine's own result for the bare letters, so this test
    // does not need the model.
    std::string plain_out = tavlock_test::Pass(dir, letters, "mintgrove", kPlain, log_letters);
    AlphabetCollector log;
    std::string out = tavlock_test::Pass(dir, text, "mintgrove", kPlain, log);
    std::string want;
    for (char ch : plain_out) want += noise + ch;
    want += noise;
    EXPECT_EQ(out, want) << tavlock_test::Name(dir);
    EXPECT_EQ(log.alphabets(), log_letters.alphabets());
  }
}

// LongS, Kelvin and DotlessI are the UTF-8 forms of characters that Unicode case mapping turns
// into s, k and I. LetterNeighbours holds the codes directly outside A-Z and a-z.
INSTANTIATE_TEST_SUITE_P(
    Cases, PassNoise,
    testing::Values(NoiseCase{"EAcute", "\xc3\xa9"}, NoiseCase{"Euro", "\xe2\x82\xac"},
                    NoiseCase{"Emoji", "\xf0\x9f\x98\x80"}, NoiseCase{"LongS", "\xc5\xbf"},
                    NoiseCase{"Kelvin", "\xe2\x84\xaa"}, NoiseCase{"DotlessI", "\xc4\xb1"},
                    // Latin-1 letters; low five bits and block 6 or 7.
                    NoiseCase{"HighBytes", "\xc1\xe1\xda\xfa"},
                    NoiseCase{"LoneContinuation", "\x80\xbf"},
                    NoiseCase{"Nul", std::string(1, '\0')}, NoiseCase{"CrLf", "\r\n"},
                    NoiseCase{"LetterNeighbours", "@[`{"}),
    [](const testing::TestParamInfo<NoiseCase>& info) { return std::string(info.param.name); });

struct NoiseCase16 {
  const char* name;
  std::u16string units;
};

class PassNoise16 : public testing::TestWithParam<NoiseCase16> {};

TEST_P(PassNoise16, PassesUnchangedAndDoesNotCount) {
  const std::u16string& noise = GetParam().units;
  const std::u16string letters = u"ThequickbrownfoxjumpsoverTHELA";
  std::u16string text;
  // An ASCII letter follows each piece of noise, so the lone halves never meet and stay unpaired.
  for (char16_t ch : letters) text += noise + ch;
  for (Direction dir : {Direction::Encipher, Direction::Decipher}) {
    AlphabetCollector log_letters;
    std::u16string plain_out = tavlock_test::Pass(dir, letters, u"mintgrove", kPlain, log_letters);
    AlphabetCollector log;
    std::u16string out = tavlock_test::Pass(dir, text, u"mintgrove", kPlain, log);
    std::u16string want;
    for (char16_t ch : plain_out) want += noise + ch;
    EXPECT_EQ(out, want) << tavlock_test::Name(dir);
    EXPECT_EQ(log.alphabets(), log_letters.alphabets());
  }
}

// The lone halves also have low bytes that are letters, 0x41 and 0x61, so cutting a unit down to a
// byte would show there too.
INSTANTIATE_TEST_SUITE_P(
    Cases, PassNoise16,
    testing::Values(NoiseCase16{"SurrogatePair", u"\U0001F600"},
                    NoiseCase16{"LoneHigh", std::u16string(1, char16_t{0xD841})},
                    NoiseCase16{"LoneLow", std::u16string(1, char16_t{0xDC61})},
                    // Low byte is an ASCII letter: must not be narrowed.
                    NoiseCase16{"LowByteLetter", u"\u0141\u0161\u4161"},
                    NoiseCase16{"LatinOne", u"\u00c1\u00e1"},
                    NoiseCase16{"CaseMapsToAscii", u"\u017f\u212a\u0131"},
                    NoiseCase16{"Fullwidth", u"\uff21\uff41"},
                    NoiseCase16{"Nul", std::u16string(1, char16_t{0})}),
    [](const testing::TestParamInfo<NoiseCase16>& info) { return std::string(info.param.name); });

// --- Refusals -----------------------------------------------------------------

TEST_P(CipherPass, KeyWithoutLettersIsRefusedBeforeAnythingIsLogged) {
  for (const std::string key : {"", "  ", "42!\r\n", "\xc5\xbf\xe2\x84\xaa\xc4\xb1", "\xc1\xe1"}) {
    EXPECT_THROW(Run("Some text", key), tavlock::EmptyKeyError);
    // An empty text is no excuse: the key is refused even when there is nothing to encipher.
    EXPECT_THROW(Run("", key), tavlock::EmptyKeyError);
    EXPECT_THROW(Run(u"Some text", Widen(key)), tavlock::EmptyKeyError);
  }
  // Widen makes one unit of each byte and does not decode UTF-8, so the real characters are tried
  // here. The check accepts std::invalid_argument or a type derived from it, so callers can catch
  // the refusal under that standard type.
  EXPECT_THROW(Run(u"Some text", u"\u017f\u212a\u0131\uff21"), std::invalid_argument);
  // Covers each call above, since they share log_: a refused pass must not leave even its first
  // alphabet behind.
  EXPECT_EQ(log_.size(), 0u);
}

TEST_P(CipherPass, BadPreKeyAlphabetIsRefusedBeforeAnythingIsLogged) {
  // In order: empty, one letter short, one too many, A twice with Z absent, lower case, and the
  // right length with a non-letter in place of Z.
  for (const std::string& prekey :
       {std::string(), kPlain.substr(1), kPlain + "A", std::string("ABCDEFGHIJKLMNOPQRSTUVWXYA"),
        std::string("abcdefghijklmnopqrstuvwxyz"), std::string("ABCDEFGHIJKLMNOPQRSTUVWXY[")}) {
    EXPECT_THROW(Run("Some text", "mintgrove", prekey), tavlock::InvalidAlphabetError);
    EXPECT_THROW(Run(u"Some text", u"mintgrove", prekey), tavlock::InvalidAlphabetError);
  }
  EXPECT_EQ(log_.size(), 0u);
}

// Holds because a derivation has 26 turns and each is driven by one letter, taken from the key
// first and then from the letters already chosen. Key letters after the 26th are therefore never
// reached.
TEST_P(CipherPass, MegabyteKeyActsAsItsFirstTwentySixLetters) {
  tavlock_test::Random rng(0x1AB);
  std::string key;
  while (key.size() < (1u << 20)) key += rng.ByteText(100);
  // The key is full of noise, so it is cleaned before the cut; its first 26 bytes would hold fewer
  // than 26 letters wherever noise falls among them.
  std::string first26 = refmodel::CleanKey(key).substr(0, 26);
  std::string text = rng.ByteText(200);

  AlphabetCollector long_log;
  std::string long_out = tavlock_test::Pass(dir(), text, key, kPlain, long_log);
  AlphabetCollector short_log;
  EXPECT_EQ(long_out, tavlock_test::Pass(dir(), text, first26, kPlain, short_log));
  EXPECT_EQ(long_log.alphabets(), short_log.alphabets());

  // A megabyte of noise before a single letter: the letter must still be
  // found, wherever it lies.
  std::string noise_then_q(1u << 20, '.');
  // Upper case here against "q" below, so the test also shows that the key's case makes no
  // difference.
  noise_then_q += "Q";
  AlphabetCollector q_log;
  AlphabetCollector one_log;
  EXPECT_EQ(tavlock_test::Pass(dir(), text, noise_then_q, kPlain, q_log),
            tavlock_test::Pass(dir(), text, "q", kPlain, one_log));
  EXPECT_EQ(q_log.alphabets(), one_log.alphabets());

  std::u16string key16 = Widen(key);
  std::u16string text16 = Widen(text);
  AlphabetCollector log16;
  // Widening keeps each byte's value, so the 16-bit pass must give the byte result unit for unit,
  // noise included.
  EXPECT_EQ(tavlock_test::Pass(dir(), text16, key16, kPlain, log16), Widen(long_out));
}

}  // namespace
