// The alphabet sequence derived apart from the text, and a pass fed by it:
// it must be indistinguishable from a pass that derives its alphabets itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reference_model.h"
#include "tavlock/cipher.h"
#include "test_support.h"

namespace {

using tavlock::AlphabetChain;
using tavlock::AlphabetCollector;
using tavlock::PlainAlphabet;
using tavlock::RunningAlphabet;
using tavlock_test::Direction;

// What a pass showed after each piece of a text.
template <typename CharT>
struct Trace {
  // Starts as a copy of the whole text and is overwritten piece by piece, so it has its full size
  // before the first piece is fed.
  std::basic_string<CharT> out;
  std::vector<std::string> log;
  std::vector<std::size_t> logged;     // log size after each piece
  std::vector<std::uint64_t> letters;  // LettersHandled after each piece
  bool operator==(const Trace&) const = default;
};

// Feeds `text` cut at `cuts` (ascending offsets), odd pieces in place and
// even ones into a separate buffer.
template <typename CharT>
Trace<CharT> Feed(RunningAlphabet& pass, const AlphabetCollector& log,
                  const std::basic_string<CharT>& text, std::vector<std::size_t> cuts) {
  Trace<CharT> trace;
  trace.out = text;
  // The end of the text closes the last piece, so an empty `cuts` means one piece. Pieces are
  // counted from zero, so a text fed whole goes through the separate buffer.
  cuts.push_back(text.size());
  std::size_t begin = 0;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    // Relies on ascending cuts, since a smaller one would wrap this unsigned difference. Cuts 3
    // and 3 in a text of 10 give pieces of 3, 0 and 7 units.
    const std::size_t size = cuts[i] - begin;
    CharT* const at = trace.out.data() + begin;
    if (i % 2) {
      pass.Transform(std::basic_string_view<CharT>(at, size), at);
    } else {
      // The units at `at` are still the original text, because earlier pieces wrote only to their
      // own ranges.
      const std::basic_string<CharT> piece(at, size);
      pass.Transform(std::basic_string_view<CharT>(piece), at);
    }
    // Taken after each piece, so a re-mix that comes a piece early or late shows even when the
    // final log is the same.
    trace.logged.push_back(log.size());
    trace.letters.push_back(pass.LettersHandled());
    begin = cuts[i];
  }
  trace.log = log.alphabets();
  return trace;
}

// The same text through a self-deriving pass and through a pass fed by a
// chain of the same key and pre-key alphabet.
template <typename CharT>
void ExpectSamePass(Direction dir, const std::basic_string<CharT>& text,
                    const std::basic_string<CharT>& key, const std::string& prekey,
                    const std::vector<std::size_t>& cuts) {
  const std::basic_string_view<CharT> key_view(key);
  AlphabetCollector self_log;
  RunningAlphabet self(tavlock_test::ToEngine(dir), key_view, prekey, self_log);
  const Trace<CharT> want = Feed(self, self_log, text, cuts);

  // Each call makes its own chain, because taking an alphabet moves the chain on to the next one.
  AlphabetChain chain(key_view, prekey);
  AlphabetCollector fed_log;
  RunningAlphabet fed(tavlock_test::ToEngine(dir), chain, fed_log);
  ASSERT_EQ(fed_log.size(), 1u) << "the first alphabet is logged at the start";
  const Trace<CharT> got = Feed(fed, fed_log, text, cuts);
  // Compares the output, the alphabets and both counts after each piece in one step. An assertion
  // that fails here leaves only this helper, hence the HasFatalFailure checks in the callers.
  ASSERT_TRUE(got == want) << "text of " << text.size() << " units, " << cuts.size() + 1
                           << " pieces, key of " << key.size() << " units";
  // The alphabet in use is the last one logged, even when the text ends with a full period: 25
  // letters leave two alphabets logged, and the second is current.
  ASSERT_EQ(std::string_view(fed.CurrentAlphabet()), got.log.back());
}

// Gives ascending offsets no greater than `size`, as Feed needs. There are none if the first draw
// is already past the end, and a cut at `size` itself makes the last piece empty.
std::vector<std::size_t> RandomCuts(tavlock_test::Random& rng, std::size_t size) {
  std::vector<std::size_t> cuts;
  for (std::size_t at = rng.Below(40); at <= size; at += rng.Below(70)) {
    cuts.push_back(at);
    if (rng.OneIn(8)) cuts.push_back(at);  // an empty piece
  }
  return cuts;
}

class ChainFedPass : public testing::TestWithParam<Direction> {
 protected:
  Direction dir() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Directions, ChainFedPass,
                         testing::Values(Direction::Encipher, Direction::Decipher),
                         [](const testing::TestParamInfo<Direction>& info) {
                           return std::string(tavlock_test::Name(info.param));
                         });

// Keys of every length that changes how a derivation runs, then random ones.
TEST_P(ChainFedPass, MatchesTheSelfDerivingPassOverRandomTextsKeysAndCuts) {
  // Fixed seeds make a failure repeatable, and each direction gets its own sequence of cases.
  tavlock_test::Random rng(dir() == Direction::Encipher ? 0xC4A1 : 0xC4A2);
  const std::vector<std::string> keys = {"q",
                                         "ab",
                                         "mintgrove",
                                         "keyword",
                                         "kkkkkkkkkkkkkkkkkkkkkkkk",
                                         "abcdefghijklmnopqrstuvwxy",
                                         "The quick brown fox jumps over the lazy dog"};
  for (int i = 0; i < 300; ++i) {
    // The seven listed keys take turns over the first 70 rounds, ten rounds each; the other 230
    // rounds draw random keys.
    const std::string key = i < static_cast<int>(keys.size()) * 10
                                ? keys[static_cast<std::size_t>(i) % keys.size()]
                                : rng.ByteKey();
    const std::string prekey = rng.OneIn(4) ? std::string(PlainAlphabet) : rng.Permutation();
    const std::string text = rng.ByteText(rng.Below(400));
    ExpectSamePass(dir(), text, key, prekey, RandomCuts(rng, text.size()));
    if (HasFatalFailure()) return;

    const std::u16string text16 = rng.UnitText(rng.Below(200));
    ExpectSamePass(dir(), text16, rng.UnitKey(), prekey, RandomCuts(rng, text16.size()));
    if (HasFatalFailure()) return;
  }
}

// As for the self-deriving pass: a period that ends anywhere in the pass's
// blocks of units, whole or cut in two.
TEST_P(ChainFedPass, MatchesTheSelfDerivingPassWhereverAPeriodEnds) {
  for (const std::string key : {"k", "mintgrove"}) {
    // The blanks slide the period's end through the text: after 10 blanks the 25th letter stands
    // at offset 34. Up to 75 letters cover three full periods.
    for (std::size_t lead = 0; lead <= 64; ++lead) {
      for (std::size_t letters = 1; letters <= 75; ++letters) {
        for (const std::size_t tail : {std::size_t{0}, std::size_t{7}}) {
          const std::string text =
              std::string(lead, ' ') + std::string(letters, 'q') + std::string(tail, '.');
          ExpectSamePass(dir(), text, key, std::string(PlainAlphabet), {});
          // The cut makes the second half an in-place piece. With 25 letters alone it falls at 12,
          // so the period starts in one piece and ends in the other.
          ExpectSamePass(dir(), text, key, std::string(PlainAlphabet), {text.size() / 2});
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

TEST(AlphabetChain, GivesTheFirstCipherAlphabetThenEachReMix) {
  tavlock_test::Random rng(0xC4A3);
  for (int i = 0; i < 100; ++i) {
    const std::string key = i == 0 ? "q" : rng.ByteKey();
    const std::string prekey = rng.Permutation();
    AlphabetChain chain(key, prekey);
    const std::u16string key16 = tavlock_test::Widen(key);
    AlphabetChain chain16(std::u16string_view(key16), prekey);
    // The first alphabet expected is already a mix of the pre-key alphabet, not that alphabet
    // itself; each later one is mixed from the one before.
    std::string want = refmodel::MixAlphabet(key, prekey).r;
    for (int n = 0; n < 60; ++n) {
      ASSERT_EQ(chain.Next().view(), want) << "alphabet " << n << " of key \"" << key << "\"";
      ASSERT_EQ(chain16.Next().view(), want) << "alphabet " << n;
      want = refmodel::MixAlphabet(key, want).r;
    }
  }
}

TEST(AlphabetChain, RefusesWhatThePassRefuses) {
  EXPECT_THROW(AlphabetChain(std::string_view("12 !"), PlainAlphabet), tavlock::EmptyKeyError);
  // U+212A, the Kelvin sign, maps to k in Unicode lower case but does not count as a key letter.
  EXPECT_THROW(AlphabetChain(std::u16string_view(u"\u212a"), PlainAlphabet),
               tavlock::EmptyKeyError);
  EXPECT_THROW(AlphabetChain(std::string_view("key"), "ABC"), tavlock::InvalidAlphabetError);
  // The length is right here, but A comes twice and Z is absent.
  EXPECT_THROW(AlphabetChain(std::string_view("key"), "ABCDEFGHIJKLMNOPQRSTUVWXYA"),
               tavlock::InvalidAlphabetError);
  EXPECT_THROW(AlphabetChain(std::u16string_view(u"key"), "abcdefghijklmnopqrstuvwxyz"),
               tavlock::InvalidAlphabetError);
}

}  // namespace
