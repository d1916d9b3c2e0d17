// The traced pass against the engine: every letter and every alphabet of a
// trace must be what EncipherText, DecipherText and MixAlphabet give.
#include "tavlock/analysis/trace.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tavlock/cipher.h"

namespace {

using tavlock::Alphabet;
using tavlock::CipherDirection;
using tavlock::analysis::AlphabetStep;
using tavlock::analysis::LetterStep;
using tavlock::analysis::MixTrace;
using tavlock::analysis::PassTracer;
using tavlock::analysis::TraceMix;

// Checks the step-by-step trace of the cipher against the engine itself. A recording sink keeps
// what the tracer reports, and the tests compare it with the engine's output text and its log of
// alphabets for the same keys, in both directions. A second test replays one derivation of an
// alphabet turn by turn from its rules. The records rely on order: alphabets and derivations are
// paired by index, and the letter at index i belongs to period i / 25, counted from 0.
struct Recorded {
  std::vector<AlphabetStep> alphabets;
  std::vector<MixTrace> mixes;
  std::vector<LetterStep> letters;
};

class Recorder final : public tavlock::analysis::TraceSink {
 public:
  void OnAlphabet(const AlphabetStep& step) override {
    AlphabetStep copy = step;
    // The derivation is copied out while the call lasts and the kept step's pointer is cleared, so
    // that no record points at an object the recorder does not own.
    if (step.mix != nullptr) recorded.mixes.push_back(*step.mix);
    copy.mix = nullptr;
    recorded.alphabets.push_back(copy);
  }
  void OnLetter(const LetterStep& step) override { recorded.letters.push_back(step); }
  Recorded recorded;
};

std::string LettersOf(const std::string& text) {
  std::string letters;
  for (const char ch : text) {
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) letters += ch;
  }
  return letters;
}

// A text of `count` letters with punctuation, line breaks and UTF-8 between.
std::string Prose(std::size_t count) {
  static const std::string kWords = "Meet me at the Old Mill, at noon; bring the map. Grüße! ";
  std::string text;
  std::size_t letters = 0;
  for (std::size_t i = 0; letters < count; ++i) {
    const char ch = kWords[i % kWords.size()];
    text += ch;
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) ++letters;
    if (i % 97 == 96) text += "\r\n";
  }
  return text;
}

struct TraceCase {
  const char* name;
  std::string key;
  std::string prekey;
  std::size_t letters;
  CipherDirection direction;
};

class TraceAgreesWithEngine : public ::testing::TestWithParam<TraceCase> {};

TEST_P(TraceAgreesWithEngine, LetterForLetterAndAlphabetForAlphabet) {
  const TraceCase& param = GetParam();
  const std::string text = Prose(param.letters);

  // One log serves both calls: the pre-key's alphabet, if there is one, goes in first and the pass
  // adds its own after it, which is the order the tracer must report.
  tavlock::AlphabetCollector log;
  const std::string prekey_alphabet =
      tavlock::CleanKey(param.prekey).empty()
          ? std::string(tavlock::PlainAlphabet)
          : tavlock::MixAlphabet(param.prekey, tavlock::PlainAlphabet, log).str();
  const std::string expected = param.direction == CipherDirection::Encipher
                                   ? tavlock::EncipherText(text, param.key, prekey_alphabet, log)
                                   : tavlock::DecipherText(text, param.key, prekey_alphabet, log);

  Recorder recorder;
  PassTracer tracer(param.direction, param.key, param.prekey, recorder, true);
  // In uneven pieces: the steps must not depend on where the text is cut.
  for (std::size_t at = 0, size = 1; at < text.size(); at += size, size = size * 3 % 41 + 1) {
    // The pieces are 1, 4, 13, 40, 39 and so on bytes long, never 0. An empty text is not fed at
    // all, so the alphabet read with front() below must come from the tracer's construction.
    tracer.Feed(std::string_view(text).substr(at, size));
  }
  const Recorded& got = recorder.recorded;

  // The alphabets are the log's, in order; index 0 only with a pre-key.
  ASSERT_EQ(got.alphabets.size(), log.size());
  const bool has_prekey = !tavlock::CleanKey(param.prekey).empty();
  for (std::size_t i = 0; i < got.alphabets.size(); ++i) {
    EXPECT_EQ(got.alphabets[i].alphabet.str(), log.alphabets()[i]) << "alphabet " << i;
    EXPECT_EQ(got.alphabets[i].index, has_prekey ? i : i + 1);
    // This pairing holds only if each alphabet came with its derivation; one without would shift
    // every later pair.
    EXPECT_EQ(got.mixes[i].result, got.alphabets[i].alphabet);
    if (i > 0) {
      EXPECT_EQ(got.alphabets[i].from, got.alphabets[i - 1].alphabet);
    }
  }
  EXPECT_EQ(got.alphabets.front().from, Alphabet{});
  // Each derivation with the key names the whole key's length.
  EXPECT_EQ(got.mixes.back().key_letters, tavlock::CleanKey(param.key).size());

  // Every letter: its count, period and place, its shift from that period's
  // alphabet, and the engine's output letter.
  const std::string in_letters = LettersOf(text);
  const std::string out_letters = LettersOf(expected);
  ASSERT_EQ(got.letters.size(), in_letters.size());
  // Steps past the pre-key's alphabet, which enciphers nothing. With a pre-key, letter 26 (i = 25)
  // is place 1 of period 2 and uses alphabets[2]; without one it uses alphabets[1].
  const std::size_t first_cipher = has_prekey ? 1 : 0;
  for (std::size_t i = 0; i < got.letters.size(); ++i) {
    const LetterStep& step = got.letters[i];
    SCOPED_TRACE("letter " + std::to_string(i + 1));
    EXPECT_EQ(step.count, i + 1);
    EXPECT_EQ(step.period, i / 25 + 1);
    EXPECT_EQ(step.j, i % 25 + 1);
    const Alphabet& alphabet = got.alphabets[first_cipher + i / 25].alphabet;
    // j stops at 25, so the 26th letter of an alphabet is never a shift.
    EXPECT_EQ(step.shift, alphabet[step.j - 1]);
    EXPECT_EQ(step.shift_value, static_cast<unsigned>(step.shift - 'A'));
    EXPECT_EQ(step.in, in_letters[i]);
    ASSERT_EQ(step.out, out_letters[i]);
    // The position looked up holds the cipher letter (in upper case).
    const char cipher = param.direction == CipherDirection::Encipher ? step.out : step.in;
    ASSERT_GE(step.position, 1u);
    ASSERT_LE(step.position, 26u);
    EXPECT_EQ(alphabet[step.position - 1], cipher & ~32);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Trace, TraceAgreesWithEngine,
    ::testing::Values(
        TraceCase{"Empty", "mintgrove", "", 0, CipherDirection::Encipher},
        TraceCase{"OnePeriod", "mintgrove", "", 25, CipherDirection::Encipher},
        TraceCase{"OneLetterKey", "q", "harbour", 60, CipherDirection::Encipher},
        TraceCase{"NineLetterKey", "Mint Grove!", "harbour", 130, CipherDirection::Encipher},
        TraceCase{"LetterlessPrekey", "mintgrove", "1234", 80, CipherDirection::Encipher},
        TraceCase{"TwentyFiveLetterKey", "abcdefghijklmnopqrstuvwxy", "", 75,
                  CipherDirection::Encipher},
        TraceCase{"ThirtyLetterKey", "thequickbrownfoxjumpsoverthelazydog", "zebra", 90,
                  CipherDirection::Encipher},
        TraceCase{"Deciphering", "mintgrove", "harbour", 130, CipherDirection::Decipher},
        TraceCase{"DecipheringOneLetterKey", "z", "", 51, CipherDirection::Decipher}),
    [](const auto& info) { return std::string(info.param.name); });

// The derivation's turns, pieces and join, for keys of every piece shape.
class MixTurns : public ::testing::TestWithParam<std::string> {};

// Replays the derivation beside the trace. `work` starts as the key's first 26 letters in upper
// case and gains the letter taken in each turn, so a short key drives the later turns with its own
// results: with "q", turn 2 is driven by the letter that turn 1 took.
TEST_P(MixTurns, FollowTheDerivationRules) {
  const std::string& key = GetParam();
  tavlock::NullAlphabetLog discard;
  const Alphabet from = tavlock::MixAlphabet("harbour", tavlock::PlainAlphabet, discard);
  const MixTrace trace = TraceMix(key, from);
  EXPECT_EQ(trace.result, tavlock::MixAlphabet(key, from.view(), discard));

  const std::string cleaned = tavlock::CleanKey(key);
  EXPECT_EQ(trace.key_letters, cleaned.size());
  std::string work;
  for (const char ch : cleaned.substr(0, 26)) work += static_cast<char>(ch - 32);
  std::set<unsigned> marked;
  for (std::size_t i = 0; i < 26; ++i) {
    const auto& turn = trace.turns[i];
    SCOPED_TRACE("turn " + std::to_string(i + 1));
    EXPECT_EQ(turn.driver, work[i]);
    // A counts as 1 and each letter is moved on by 14: Q gives 31, so 5; L gives 26 and stays; Z
    // gives 40, so 14. As 40 is the most, taking off 26 once is enough.
    const unsigned start = static_cast<unsigned>(turn.driver - 'A' + 1) + 14;
    EXPECT_EQ(turn.start, start > 26 ? start - 26 : start);
    // Each position stepped over was marked before; the one taken was not.
    unsigned expected_pos = turn.start;
    // With 26 times z each turn starts at 14; the last one steps over 14 to 26 and 1 to 12 and
    // takes 13.
    for (std::size_t k = 0; k < turn.stepped_count; ++k) {
      EXPECT_EQ(turn.stepped[k], expected_pos);
      EXPECT_TRUE(marked.count(expected_pos));
      expected_pos = expected_pos % 26 + 1;
    }
    EXPECT_EQ(turn.taken, expected_pos);
    EXPECT_FALSE(marked.count(turn.taken));
    marked.insert(turn.taken);
    EXPECT_EQ(turn.letter, from[turn.taken - 1]);
    work += turn.letter;
  }

  // Pieces of the key's length (one piece from 26 letters on), joined last first.
  const std::size_t length = std::min<std::size_t>(cleaned.size(), 26);
  EXPECT_EQ(trace.piece_length, length);
  std::string chosen(trace.chosen.begin(), trace.chosen.end());
  std::string joined;
  std::size_t pieces = 0;
  // Nine letters give pieces of 9, 9 and 8, and the 8 come first in the result. `length` must not
  // be 0 or the loop would not end; each key of the table has letters.
  for (std::size_t start = 0; start < 26; start += length, ++pieces) {
    EXPECT_EQ(trace.Piece(pieces), chosen.substr(start, length));
    joined = chosen.substr(start, length) + joined;
  }
  EXPECT_EQ(trace.PieceCount(), pieces);
  EXPECT_EQ(joined, trace.result.str());
}

INSTANTIATE_TEST_SUITE_P(Trace, MixTurns,
                         ::testing::Values("q", "mintgrove", "Mint-Grove 9",
                                           "abcdefghijklmnopqrstuvwxy",
                                           "zzzzzzzzzzzzzzzzzzzzzzzzzz",
                                           "thequickbrownfoxjumpsoverthelazydog"));

TEST(Trace, KeyWithoutLettersIsRefusedBeforeAnyStep) {
  Recorder recorder;
  // The pre-key is good, yet nothing may be recorded: the key has to be checked before the
  // pre-key's alphabet is reported.
  EXPECT_THROW(PassTracer(CipherDirection::Encipher, "12 ?!", "harbour", recorder),
               tavlock::EmptyKeyError);
  EXPECT_TRUE(recorder.recorded.alphabets.empty());
  EXPECT_THROW((void)TraceMix("", Alphabet{}), tavlock::EmptyKeyError);
}

}  // namespace
