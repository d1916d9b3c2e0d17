/*
 * Checks that a pass fed in pieces gives the same text and the same series of alphabets as a pass
 * over the whole text. PieceCases pairs each direction with each way of feeding, CheckEveryCut
 * chooses the cuts, and RunInPieces drives one RunningAlphabet across them. The pass carries its
 * alphabet and letter count from piece to piece, so pieces must go in text order. The last test
 * checks that a bad key or alphabet is refused before anything is logged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavlock/cipher.h"
#include "test_support.h"

namespace {

using tavlock::AlphabetCollector;
using tavlock::PlainAlphabet;
using tavlock::RunningAlphabet;
using tavlock_test::Direction;

// How a pass is fed its pieces.
enum class Feeding { Feed, TransformInPlace, TransformCopy };

const char* Name(Feeding f) {
  switch (f) {
    case Feeding::Feed:
      return "Feed";
    case Feeding::TransformInPlace:
      return "TransformInPlace";
    case Feeding::TransformCopy:
      return "TransformCopy";
  }
  // Reached only by a value outside the enumerators; it gives that path a return value too.
  return "?";
}

// Runs one pass over `text` cut at `cuts` (ascending offsets), checking the
// letter count after every piece.
template <typename CharT>
std::basic_string<CharT> RunInPieces(Direction dir, Feeding feeding,
                                     const std::basic_string<CharT>& text,
                                     const std::basic_string<CharT>& key,
                                     const std::vector<std::size_t>& cuts,
                                     std::vector<std::string>& log_out) {
  AlphabetCollector log;
  RunningAlphabet pass(tavlock_test::ToEngine(dir), key, PlainAlphabet, log);
  EXPECT_EQ(log.size(), 1u) << "the first alphabet is derived at the start";
  std::basic_string<CharT> out;
  // Only the in-place way writes to this copy. The original text stays whole for the other ways
  // and for the letter count below.
  std::basic_string<CharT> buffer = text;
  std::size_t begin = 0;
  std::vector<std::size_t> ends = cuts;
  ends.push_back(text.size());
  for (std::size_t end : ends) {
    std::basic_string_view<CharT> piece(text.data() + begin, end - begin);
    switch (feeding) {
      case Feeding::Feed:
        out += pass.Feed(piece);
        break;
      case Feeding::TransformInPlace: {
        CharT* at = buffer.data() + begin;
        // Source and target are the same memory, so a unit must be read before it is overwritten.
        // Starting at begin leaves the finished pieces alone.
        pass.Transform(std::basic_string_view<CharT>(at, end - begin), at);
        break;
      }
      case Feeding::TransformCopy: {
        // Transform writes through a bare pointer, so the target must already have the piece's
        // length. The "#" filler is not a letter and would show up wherever a unit was left
        // unwritten.
        std::basic_string<CharT> target(end - begin, CharT{'#'});
        pass.Transform(piece, target.data());
        out += target;
        break;
      }
    }
    // The count runs from the start of the pass, not of the piece, so it is compared with the
    // letters in the text up to end.
    EXPECT_EQ(pass.LettersHandled(),
              tavlock_test::CountLetters(std::basic_string<CharT>(text, 0, end)));
    begin = end;
  }
  EXPECT_EQ(std::string_view(pass.CurrentAlphabet()), log.alphabets().back());
  log_out = log.alphabets();
  // In place, the result is in buffer and out has stayed empty.
  return feeding == Feeding::TransformInPlace ? buffer : out;
}

struct PieceCase {
  Direction dir;
  Feeding feeding;
};

class RunningAlphabetPieces : public testing::TestWithParam<PieceCase> {};

template <typename CharT>
void CheckEveryCut(const PieceCase& c, const std::basic_string<CharT>& text,
                   const std::basic_string<CharT>& key, tavlock_test::Random& rng) {
  // The uncut pass is the yardstick, so this shows that cuts make no difference, not that the
  // cipher itself is right.
  AlphabetCollector whole_log;
  std::basic_string<CharT> whole = tavlock_test::Pass(c.dir, text, key, PlainAlphabet, whole_log);

  // Pieces of every fixed size.
  for (std::size_t size = 1; size <= text.size(); ++size) {
    std::vector<std::size_t> cuts;
    // Size 50 on 110 units cuts at 50 and 100, giving pieces of 50, 50 and 10; the full size gives
    // no cut at all.
    for (std::size_t at = size; at < text.size(); at += size) cuts.push_back(at);
    std::vector<std::string> log;
    ASSERT_EQ(RunInPieces(c.dir, c.feeding, text, key, cuts, log), whole) << "size " << size;
    // The logs are compared as well, because a re-mix missed or doubled after the last letter
    // would not change the text.
    ASSERT_EQ(log, whole_log.alphabets()) << "size " << size;
  }
  // Random cuts, empty pieces included.
  for (int trial = 0; trial < 100; ++trial) {
    std::vector<std::size_t> cuts;
    for (std::size_t at = 0; at <= text.size(); at += rng.Below(12)) {
      cuts.push_back(at);
      if (rng.OneIn(8)) cuts.push_back(at);
    }
    std::vector<std::string> log;
    ASSERT_EQ(RunInPieces(c.dir, c.feeding, text, key, cuts, log), whole) << "trial " << trial;
    ASSERT_EQ(log, whole_log.alphabets()) << "trial " << trial;
  }
}

TEST_P(RunningAlphabetPieces, AnyCutGivesTheWholeTextResult) {
  // The seed depends on the way of feeding but not on the direction, so both directions work on
  // the same random texts.
  tavlock_test::Random rng(0x9EC + static_cast<int>(GetParam().feeding));
  std::string text = rng.ByteText(110);  // several re-mixes, cut everywhere
  CheckEveryCut(GetParam(), text, std::string("Mint grove"), rng);
  std::u16string text16 = rng.UnitText(110);
  CheckEveryCut(GetParam(), text16, std::u16string(u"Mint grove"), rng);
}

// Two directions times three ways of feeding give six cases.
std::vector<PieceCase> PieceCases() {
  std::vector<PieceCase> cases;
  for (Direction dir : {Direction::Encipher, Direction::Decipher}) {
    for (Feeding f : {Feeding::Feed, Feeding::TransformInPlace, Feeding::TransformCopy}) {
      cases.push_back({dir, f});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, RunningAlphabetPieces, testing::ValuesIn(PieceCases()),
                         [](const testing::TestParamInfo<PieceCase>& info) {
                           return std::string(tavlock_test::Name(info.param.dir)) + "_" +
                                  Name(info.param.feeding);
                         });

TEST(RunningAlphabet, RefusesBeforeLogging) {
  AlphabetCollector log;
  for (auto dir : {tavlock::CipherDirection::Encipher, tavlock::CipherDirection::Decipher}) {
    EXPECT_THROW(RunningAlphabet(dir, std::string_view("12 !"), PlainAlphabet, log),
                 tavlock::EmptyKeyError);
    // U+212A, the Kelvin sign, lower-cases to "k" in Unicode, but only ASCII letters count in a
    // key, so this key is empty.
    EXPECT_THROW(RunningAlphabet(dir, std::u16string_view(u"\u212a"), PlainAlphabet, log),
                 tavlock::EmptyKeyError);
    EXPECT_THROW(RunningAlphabet(dir, std::string_view("key"), "ABC", log),
                 tavlock::InvalidAlphabetError);
    EXPECT_THROW(RunningAlphabet(dir, std::u16string_view(u"key"), "ABC", log),
                 tavlock::InvalidAlphabetError);
  }
  // One log is shared by all eight refused constructions, so a single entry from any of them fails
  // here.
  EXPECT_EQ(log.size(), 0u);
}

}  // namespace
