// tavlock-cli's trace, stats, crib and crack, run as the built binary. The
// expected steps and texts come from the engine, so these check that what the
// tool shows is what the cipher does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "json.h"
#include "process.h"
#include "tavlock/analysis/english.h"
#include "tavlock/analysis/stats.h"
#include "tavlock/cipher.h"
#include "terminal_run.h"
#include "tool_test.h"

namespace {

namespace fs = std::filesystem;
using clitest::Args;
using clitest::ExpectOneLineError;
using clitest::Json;
using clitest::LettersOf;
using clitest::ParseJson;
using clitest::PrintTo;
using clitest::ProcessOptions;
using clitest::ProcessResult;

// Several tests are tied to this exact text: the crib cases quote stretches of it, others expect
// its opening words, and an interrupted search expects a fixed score for it.
const std::string kPlain = clitest::kLighthouse;

const std::string kKey = "mintgrove";

// A pre-key without letters leaves the plain alphabet and logs nothing. With letters, the mixed
// alphabet is logged through `log`, which is why callers that compare logs must call this before
// enciphering or deciphering with the same log.
std::string PrekeyAlphabet(const std::string& prekey, tavlock::AlphabetLog& log) {
  if (tavlock::CleanKey(prekey).empty()) return std::string(tavlock::PlainAlphabet);
  return tavlock::MixAlphabet(prekey, tavlock::PlainAlphabet, log).str();
}

// For tests that need the cipher text and not the steps, so the log is one that is dropped. The
// pre-key's alphabet is derived first, because the engine takes the alphabet and not the word.
std::string Encipher(const std::string& text, const std::string& key, const std::string& prekey) {
  tavlock::NullAlphabetLog log;
  return tavlock::EncipherText(text, key, PrekeyAlphabet(prekey, log), log);
}

// One JSON value per line, in the order written. The checks are EXPECT ones because gtest's ASSERT
// macros need a function returning void. A line that does not parse is reported and left out, so
// later counts come up short as well.
std::vector<Json> JsonLines(const std::string& out) {
  std::vector<Json> lines;
  std::istringstream stream(out);
  std::string line;
  while (std::getline(stream, line)) {
    std::optional<Json> json = ParseJson(line);
    EXPECT_TRUE(json && json->IsObject()) << "not a JSON object: " << line;
    if (json) lines.push_back(std::move(*json));
  }
  return lines;
}

class StudyTest : public clitest::ToolTest {};

void ExpectSuccess(const ProcessResult& result) {
  EXPECT_TRUE(result.Exited(0)) << "exit " << result.exit_code << ", signal " << result.signal
                                << ", stderr: " << result.err;
}

// ---------------------------------------------------------------------------
// trace

struct TraceCase {
  // Becomes the end of the test's name, so it must be unique in its list and hold letters and
  // digits.
  const char* name;
  std::string prekey;
  std::string text;
  // When set, the text is taken as cipher text. The case below passes ordinary prose for it, which
  // works because the expected output is deciphered from the same prose.
  bool decrypt;
  bool mix;
};

class TraceJson : public StudyTest, public ::testing::WithParamInterface<TraceCase> {};

// Runs the same text through the tool and through the engine, then walks the tool's events in
// order. The alphabets read so far are kept, so that the last of them is the one in force for each
// letter event that follows.
TEST_P(TraceJson, AgreesWithTheEngineLetterForLetter) {
  const TraceCase& param = GetParam();
  Write("in.txt", param.text);
  Args args{"trace", "--json", "-k", kKey, "in.txt"};
  if (!param.prekey.empty()) args.insert(args.end(), {"-p", param.prekey});
  if (param.decrypt) args.push_back("--decrypt");
  if (param.mix) args.push_back("--mix");
  const ProcessResult result = Run(args);
  ExpectSuccess(result);
  EXPECT_EQ(result.err, "");

  // Collects the engine's alphabets in the order they are derived: the pre-key's first, if there
  // is one, then those of the text. The two calls below must keep this order for the comparison by
  // position to hold.
  tavlock::AlphabetCollector log;
  const std::string prekey_alphabet = PrekeyAlphabet(param.prekey, log);
  const std::string expected = param.decrypt
                                   ? tavlock::DecipherText(param.text, kKey, prekey_alphabet, log)
                                   : tavlock::EncipherText(param.text, kKey, prekey_alphabet, log);
  const std::string in_letters = LettersOf(param.text);
  const std::string out_letters = LettersOf(expected);

  std::vector<std::string> alphabets;  // by index, as the trace names them
  std::size_t letters = 0;
  for (const Json& event : JsonLines(result.out)) {
    const std::string kind = event["event"].String();
    if (kind == "alphabet") {
      const auto index = static_cast<std::size_t>(event["index"].Number());
      const std::string alphabet = event["alphabet"].String();
      // The log's alphabets, in order: index 0 only for a pre-key.
      const std::size_t logged = alphabets.size();
      // Stops the test before an alphabet beyond the engine's last is looked up.
      ASSERT_LT(logged, log.size());
      EXPECT_EQ(alphabet, log.alphabets()[logged]);
      // With a pre-key the first alphabet has index 0 and the next 1. Without one nothing is
      // logged for index 0, so the first logged entry, at position 0, must be named 1.
      EXPECT_EQ(index, param.prekey.empty() ? logged + 1 : logged);
      EXPECT_EQ(event["from"].String(),
                logged == 0 ? std::string(tavlock::PlainAlphabet) : alphabets.back());
      if (param.mix) {
        // The pieces of the chosen letters, joined last first, are the alphabet.
        const auto& turns = event["turns"].Array();
        ASSERT_EQ(turns.size(), 26u);
        std::string chosen;
        for (const Json& turn : turns) chosen += turn["letter"].String();
        std::string joined;
        std::string pieces;
        // If the pieces were "QR" and "ST", appending would give "QRST", the order in which the
        // letters were chosen, and prepending would give "STQR", the new alphabet. Both strings
        // are built in one pass.
        for (const Json& piece : event["pieces"].Array()) {
          joined = piece.String() + joined;
          pieces += piece.String();
        }
        EXPECT_EQ(pieces, chosen);
        EXPECT_EQ(joined, alphabet);
      } else {
        EXPECT_FALSE(event.Has("turns"));
      }
      alphabets.push_back(alphabet);
    } else {
      ASSERT_EQ(kind, "letter");
      ASSERT_LT(letters, in_letters.size());
      SCOPED_TRACE("letter " + std::to_string(letters + 1));
      EXPECT_EQ(event["count"].Number(), static_cast<double>(letters + 1));
      // `letters` counts from 0 and the trace from 1. The 25th letter has 24 before it, giving
      // period 1 and j 25; the 26th has 25 before it, giving period 2 and j 1.
      EXPECT_EQ(event["period"].Number(), static_cast<double>(letters / 25 + 1));
      const auto j = static_cast<std::size_t>(event["j"].Number());
      EXPECT_EQ(j, letters % 25 + 1);
      EXPECT_EQ(event["in"].String(), std::string(1, in_letters[letters]));
      EXPECT_EQ(event["out"].String(), std::string(1, out_letters[letters]));
      // The shift is the j-th letter of the alphabet derived last.
      ASSERT_FALSE(alphabets.empty());
      EXPECT_EQ(event["shift"].String(), std::string(1, alphabets.back()[j - 1]));
      const auto position = static_cast<std::size_t>(event["position"].Number());
      ASSERT_TRUE(position >= 1 && position <= 26);
      // The position refers to the cipher letter in either direction, and that letter is the input
      // when deciphering and the output when enciphering.
      const char cipher = param.decrypt ? in_letters[letters] : out_letters[letters];
      // Clearing bit 32 turns a small ASCII letter into its capital, 'q' (0x71) into 'Q' (0x51),
      // and leaves capitals alone. The alphabets are in capitals while the text keeps its case.
      EXPECT_EQ(alphabets.back()[position - 1], cipher & ~32);
      ++letters;
    }
  }
  // The loop checks just the events that came, so output cut short would pass it. These two totals
  // make sure that no letter and no alphabet is left out.
  EXPECT_EQ(letters, in_letters.size());
  EXPECT_EQ(alphabets.size(), log.size());
}

// The 25 equal letters fill one period to its end, where an alphabet derived once too often would
// show in the count. The empty text must agree with the engine too, with no letter events at all.
INSTANTIATE_TEST_SUITE_P(
    Trace, TraceJson,
    ::testing::Values(TraceCase{"Empty", "", "", false, false},
                      TraceCase{"Prose", "", kPlain, false, false},
                      TraceCase{"ProseWithPrekey", "harbour", kPlain, false, false},
                      TraceCase{"ExactlyOnePeriod", "harbour", std::string(25, 'q'), false, false},
                      TraceCase{"Utf8AndCrLf", "", "Grüße aus Köln!\r\nZoë, ½ € ✓ x", false, true},
                      TraceCase{"Deciphering", "harbour", kPlain, true, false},
                      TraceCase{"MixDetail", "harbour", kPlain.substr(0, 200), false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StudyTest, TraceTableHasOneBlockPerPeriodEndingInTheCipherLetters) {
  Write("in.txt", kPlain);
  const ProcessResult result = Run({"trace", "-k", kKey, "-p", "harbour", "in.txt"});
  ExpectSuccess(result);
  // The rows' last column, in order, is the cipher text's letters.
  std::istringstream table(result.out);
  std::string line;
  std::string last_column;
  std::size_t blocks = 0;
  while (std::getline(table, line)) {
    if (line.starts_with("Period ")) ++blocks;
    std::istringstream row(line);
    // Splits the row at white space. A data row is known by its seven cells, a fourth one in
    // brackets and a first one starting with a digit, which keeps headings and blank lines out.
    // The size is tested first, so the cells looked at exist.
    std::vector<std::string> cells{std::istream_iterator<std::string>(row), {}};
    // count j shift (distance) in position out
    if (cells.size() == 7 && cells[3].starts_with('(') &&
        std::isdigit(static_cast<unsigned char>(cells[0][0]))) {
      last_column += cells[6];
    }
  }
  const std::size_t letters = LettersOf(kPlain).size();
  // Division rounded up: 25 letters give (25 + 24) / 25 = 1 block and 26 give 2.
  EXPECT_EQ(blocks, (letters + 24) / 25);
  EXPECT_EQ(last_column, LettersOf(Encipher(kPlain, kKey, "harbour")));
}

TEST_F(StudyTest, TraceWritesToTheOutputFile) {
  const ProcessResult result =
      Run({"trace", "-k", kKey, "--json", "-o", "trace.jsonl"}, std::string("Abc"));
  ExpectSuccess(result);
  EXPECT_EQ(result.out, "");
  const std::optional<std::string> written = Read("trace.jsonl");
  ASSERT_TRUE(written);
  EXPECT_EQ(JsonLines(*written).size(), 4u);  // one alphabet, three letters
}

// A big input through a pipe, with every step written: the trace streams,
// so its peak memory does not grow with the input.
TEST_F(StudyTest, TraceMemoryStaysFlatThroughAPipe) {
#ifdef TAVLOCK_CLI_SANITIZED
  GTEST_SKIP() << "the sanitizers' shadow memory and quarantine dwarf the tool's own";
#endif
  // Six rounds of 1 MiB make 6 MiB of input while the test itself holds one chunk.
  constexpr std::size_t kChunk = 1024 * 1024;
  constexpr std::size_t kRounds = 6;
  std::string chunk;
  while (chunk.size() < kChunk) chunk += kPlain;
  chunk.resize(kChunk);
  ProcessOptions options;
  options.input = chunk;
  // RunProcess samples memory when the rounds left are a multiple of 16 and once more when feeding
  // ends. With six rounds just the last sample is taken, and it suffices because VmHWM is the peak
  // up to that moment.
  options.input_repeat = kRounds;
  // The output runs to more than 60 MiB, so it is counted and not kept.
  options.discard_stdout = true;
  options.timeout = std::chrono::seconds(120);

  const ProcessResult result = Run({"trace", "-k", kKey, "-p", "harbour", "--mix"}, options);

  ExpectSuccess(result);
  // Requires over ten bytes of trace for each byte of input, 62,914,560 in all, as proof that the
  // steps were really written. That amount is far above the 16 MiB allowed below, so a tool that
  // gathered its trace in memory would exceed the bound.
  EXPECT_GT(result.out_size, kChunk * kRounds * 10);
  ASSERT_GT(result.peak_rss_kib, 0u) << "no sample of the running tool";
  EXPECT_LT(result.peak_rss_kib, 16u * 1024) << "peak RSS in KiB";
  RecordProperty("peak_rss_kib", std::to_string(result.peak_rss_kib));
}

// ---------------------------------------------------------------------------
// stats

TEST_F(StudyTest, StatsJsonGivesCountsCoincidenceAndDistance) {
  // 30 letters, so a whole period and a last one of 5: E five times, T
  // four, the rest spread; a line break and UTF-8 bytes that are no letters.
  const std::string text = "eeeee TTTT aaa ooo iii nnn sss hh rr\nd l \xc3\xa9";
  Write("in.txt", text);
  const ProcessResult result = Run({"stats", "--json", "in.txt"});
  ExpectSuccess(result);
  const std::optional<Json> json = ParseJson(result.out);
  ASSERT_TRUE(json && json->IsObject()) << result.out;

  tavlock::analysis::LetterCounts counts{};
  // Maps a letter of either case to 0 to 25: 'e' becomes 'E', and 'E' - 'A' is 4.
  for (const char ch : LettersOf(text)) ++counts[static_cast<std::size_t>((ch & ~32) - 'A')];
  EXPECT_EQ((*json)["letters"].Number(), 30);
  // The size is in bytes, so the accented letter at the end counts as two other bytes, along with
  // the blanks and the line break.
  EXPECT_EQ((*json)["other_bytes"].Number(), static_cast<double>(text.size() - 30));
  for (std::size_t i = 0; i < 26; ++i) {
    const std::string letter(1, static_cast<char>('A' + i));
    EXPECT_EQ((*json)["counts"][letter].Number(), static_cast<double>(counts[i])) << letter;
    EXPECT_NEAR((*json)["frequencies"][letter].Number(), counts[i] / 30.0, 1e-6) << letter;
  }
  // E 5, T 4, A O I N S 3 each, H R 2 each, D L 1 each.
  const double pairs = 5 * 4 + 4 * 3 + 5 * (3 * 2) + 2 * (2 * 1);
  // The ordered pairs of equal letters are 20 + 12 + 30 + 4 = 66, out of 30 * 29 = 870, so about
  // 0.0759.
  EXPECT_NEAR((*json)["ic"].Number(), pairs / (30 * 29), 1e-4);
  EXPECT_NEAR((*json)["chi_squared"].Number(), tavlock::analysis::ChiSquaredFromEnglish(counts),
              1e-3);
  const auto& periods = (*json)["periods"].Array();
  ASSERT_EQ(periods.size(), 2u);
  EXPECT_EQ(periods[0]["letters"].Number(), 25);
  EXPECT_EQ(periods[1]["period"].Number(), 2);
  EXPECT_EQ(periods[1]["letters"].Number(), 5);
  // The last five letters, "rrdl" and one h: only the two r match.
  EXPECT_NEAR(periods[1]["ic"].Number(), 2.0 / 20, 1e-4);
}

TEST_F(StudyTest, StatsChartIsPlainAsciiOffATerminal) {
  const ProcessResult result = Run({"stats"}, kPlain);
  ExpectSuccess(result);
  EXPECT_NE(result.out.find("Index of coincidence:"), std::string::npos);
  EXPECT_NE(result.out.find("Chi-squared from English letter frequencies:"), std::string::npos);
  EXPECT_NE(result.out.find("#####"), std::string::npos);
  // The UTF-8 forms of the block characters start with these two bytes (the full block is e2 96
  // 88), so the search finds a bar of partial width as well as a full one.
  EXPECT_EQ(result.out.find("\xe2\x96"), std::string::npos) << "a Unicode block off a terminal";
  // One row per letter.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // The blanks on both sides keep the letter from being found inside a word of the report.
    EXPECT_NE(result.out.find(std::string("     ") + letter + " "), std::string::npos) << letter;
  }
}

// Everything the tool writes on a new pseudo-terminal, until it closes it.
std::string RunOnTerminal(const std::string& dir, const std::vector<std::string>& args,
                          const char* lang) {
  // If the run cannot start, the empty text returned fails the caller's search for a bar, so a
  // missing terminal does not pass unnoticed.
  clitest::TerminalRun run(args, {.working_directory = dir, .lang = lang});
  if (!run.started()) return {};
  run.ReadToEnd(std::chrono::seconds(30));
  return run.shown();
}

TEST_F(StudyTest, StatsChartUsesBlocksOnAUtf8TerminalOnly) {
  Write("in.txt", kPlain);
  // The same command runs under two locales, and each run is searched for both kinds of bar. That
  // shows the locale decides, and that one chart does not mix the two.
  const std::string utf8 = RunOnTerminal(dir_.string(), {"stats", "in.txt"}, "C.UTF-8");
  EXPECT_NE(utf8.find("\u2588"), std::string::npos) << utf8;
  EXPECT_EQ(utf8.find("###"), std::string::npos) << utf8;
  const std::string ascii = RunOnTerminal(dir_.string(), {"stats", "in.txt"}, "C");
  EXPECT_NE(ascii.find("###"), std::string::npos) << ascii;
  EXPECT_EQ(ascii.find("\xe2\x96"), std::string::npos) << ascii;
}

TEST_F(StudyTest, StatsOfAnEmptyTextIsStillAReport) {
  const ProcessResult result = Run({"stats", "--json"}, std::string());
  ExpectSuccess(result);
  const std::optional<Json> json = ParseJson(result.out);
  ASSERT_TRUE(json) << result.out;
  EXPECT_EQ((*json)["letters"].Number(), 0);
  // Without letters the number of pairs, n * (n - 1), is 0 and the ratio has no value, so the
  // field must be null and not a number.
  EXPECT_TRUE((*json)["ic"].IsNull());
  EXPECT_TRUE((*json)["periods"].Array().empty());
}

// ---------------------------------------------------------------------------
// crib

std::size_t OffsetOf(const std::string& letters, const std::string& crib) {
  // Counts letters from 0, skipping blanks and punctuation on both sides, while the tool counts
  // from 1. That is why the callers add one. A crib not found gives npos, which the test must
  // refuse before adding.
  return letters.find(LettersOf(crib));
}

struct CribCase {
  const char* name;
  std::string key;
  std::string prekey;
  // It must hold enough letters to cover two whole periods. Fifty suffice if it starts a period,
  // but if it starts on a period's second letter, the 24 letters left of that period come first
  // and 74 are needed.
  std::string crib;  // a stretch of kPlain
  bool give_offset;
};

class Crib : public StudyTest, public ::testing::WithParamInterface<CribCase> {};

TEST_P(Crib, RecoversKeysThatDecipherTheWholeText) {
  const CribCase& param = GetParam();
  Write("cipher.txt", Encipher(kPlain, param.key, param.prekey));
  // The list holds a blank line, an entry without letters and the same word in two spellings, and
  // then the case's own pre-key again. For "harbour" that makes three entries which must come out
  // as one word; for the empty pre-key it adds another blank line.
  Write("words.txt", "castle\n\nHarbour\nharbour\nlantern\n1234\n" + param.prekey + "\n");
  const std::size_t offset = OffsetOf(LettersOf(kPlain), param.crib);
  ASSERT_NE(offset, std::string::npos);
  Args args{"crib",   "--crib", param.crib,  "--prekeys", "words.txt",
            "--json", "-o",     "plain.txt", "cipher.txt"};
  if (param.give_offset) args.push_back("--at=" + std::to_string(offset + 1));

  const ProcessResult result = Run(args);
  ExpectSuccess(result);
  const std::optional<Json> json = ParseJson(result.out);
  ASSERT_TRUE(json && json->IsObject()) << result.out;

  EXPECT_EQ((*json)["letter"].Number(), static_cast<double>(offset + 1));
  // The key found need not be the one used, since several keys can act alike. The test therefore
  // deciphers with it and compares the text, whereas the pre-key's alphabet has to match exactly.
  const std::string key = (*json)["key"].String();
  const std::string prekey_alphabet = (*json)["prekey_alphabet"].String();
  // What was found deciphers the whole text exactly.
  tavlock::NullAlphabetLog log;
  EXPECT_EQ(
      tavlock::DecipherText(Encipher(kPlain, param.key, param.prekey), key, prekey_alphabet, log),
      kPlain);
  EXPECT_EQ(prekey_alphabet, PrekeyAlphabet(param.prekey, log));
  EXPECT_EQ((*json)["plaintext"].String(), kPlain);
  EXPECT_EQ(Read("plain.txt"), kPlain);
  EXPECT_GE((*json)["equivalent_keys"].Number(), 1);
  // Every crib of the table covers two whole periods.
  EXPECT_EQ((*json)["verdict"].String(), "determined");
  // The letters of the text that the crib does not cover. They are the evidence for the key that
  // does not come from the crib itself.
  EXPECT_EQ((*json)["outside_letters"].Number(),
            static_cast<double>(LettersOf(kPlain).size() - LettersOf(param.crib).size()));
  // The pre-key words that give the alphabet, once each.
  std::vector<std::string> words;
  for (const Json& word : (*json)["prekey_words"].Array()) words.push_back(word.String());
  // An empty pre-key has no word to list, so it is reported by a flag of its own.
  if (param.prekey.empty()) {
    EXPECT_TRUE((*json)["prekey_empty"].Bool());
  } else {
    EXPECT_EQ(words, std::vector<std::string>{tavlock::CleanKey(param.prekey)});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Study, Crib,
    ::testing::Values(
        CribCase{"WordKeysOffsetGiven", "lanternfish", "harbour",
                 "every skipper along the coast by the sound of his engine. When the great "
                 "storm came in the autumn",
                 true},
        CribCase{"WordKeysOffsetSearched", "lanternfish", "harbour",
                 "every skipper along the coast by the sound of his engine. When the great "
                 "storm came in the autumn",
                 false},
        CribCase{"OneLetterKeyNoPrekey", "q", "",
                 "His daughter learned to read the flags and the lamps of the larger vessels long "
                 "before she could",
                 false},
        CribCase{"ThirtyLetterKey", "thequickbrownfoxjumpsoverthelazydog", "zebra",
                 "kept a careful log of every ship that passed the headland. On calm evenings he "
                 "would climb",
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StudyTest, CribReportNamesWhatItFound) {
  Write("cipher.txt", Encipher(kPlain, "lanternfish", "harbour"));
  Write("words.txt", "castle\nharbour\n");
  const ProcessResult result =
      Run({"crib", "--crib-file", "-", "--prekeys", "words.txt", "cipher.txt"},
          std::string("every skipper along the coast by the sound of his engine. When the great "
                      "storm came in the autumn"));
  ExpectSuccess(result);
  // These strings belong to this key, pre-key and text. Changing any of the three means working
  // out the alphabet and the short pre-keys again.
  for (const char* part :
       {"Crib found at letter ", "Key: ", "Pre-key alphabet: NYZABXRHSKLMJDTEQWUVOFPCIG",
        "Shortest pre-keys: har[ab]ou[rs]", "Pre-keys in the list: harbour",
        "Plain text begins:\n  The lighthouse keeper"}) {
    EXPECT_NE(result.out.find(part), std::string::npos) << part << "\n" << result.out;
  }
}

TEST_F(StudyTest, CribThatFitsNowhereIsARunTimeFailure) {
  Write("cipher.txt", Encipher(kPlain, "lanternfish", "harbour"));
  // A crib of four whole periods that the text does not hold at its start.
  const ProcessResult result =
      Run({"crib", "--at", "1", "--crib", std::string(100, 'e'), "-o", "plain.txt", "cipher.txt"});
  // A well-formed command whose search fails exits with 1, unlike the status 2 expected for a crib
  // without letters or one longer than the text.
  EXPECT_TRUE(result.Exited(1)) << result.err;
  EXPECT_TRUE(result.out.starts_with("Verdict: contradicted.")) << result.out;
  EXPECT_EQ(result.err, "tavlock-cli: contradicted: the crib does not fit at letter 1\n");
  // The output file was asked for with -o, but without a key there is no plain text to put in it,
  // so it must not exist.
  EXPECT_FALSE(Read("plain.txt"));
}

// A crib of one whole period and 18 letters of the next: keys that fit it
// exist, but none found reads the rest of the text as English, and none is
// reported as the key.
TEST_F(StudyTest, CribThatLeavesTheKeyOpenIsARunTimeFailure) {
  const std::string plain =
      "It was a bright cold day in April, and the clocks were striking thirteen. Winston "
      "Smith, his chin nuzzled into his breast in an effort to escape the vile wind, slipped "
      "quickly through the glass doors of Victory Mansions, though not quickly enough to "
      "prevent a swirl of gritty dust from entering along with him. The hallway smelt of "
      "boiled cabbage and old rag mats.\n";
  Write("cipher.txt", Encipher(plain, "lantern", "harbour"));
  // Both forms of the report must reach the same verdict, exit status and message on standard
  // error. What differs is how each leaves out the key.
  for (const bool json : {false, true}) {
    // The crib begins with a small letter where the text has "The", so the fit must not depend on
    // case.
    Args args{"crib", "--crib",    "the hallway smelt of boiled cabbage and old rag mats",
              "-o",   "plain.txt", "cipher.txt"};
    if (json) args.push_back("--json");
    // The search of every short key takes a second or two here, far longer
    // under the sanitizers.
    ProcessOptions options;
    options.timeout = std::chrono::seconds(900);
    const ProcessResult result = Run(args, options);
    EXPECT_TRUE(result.Exited(1)) << result.err;
    EXPECT_TRUE(result.err.starts_with("tavlock-cli: undetermined: the crib fits at "))
        << result.err;
    // The first line break is also the last character, so the message is one complete line.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    if (json) {
      const std::optional<Json> object = ParseJson(result.out);
      ASSERT_TRUE(object && object->IsObject()) << result.out;
      EXPECT_EQ((*object)["verdict"].String(), "undetermined");
      EXPECT_FALSE(object->Has("key"));
    } else {
      EXPECT_TRUE(result.out.starts_with("Verdict: undetermined.")) << result.out;
      EXPECT_EQ(result.out.find("Key: "), std::string::npos) << result.out;
    }
    EXPECT_FALSE(Read("plain.txt"));
  }
}

// ---------------------------------------------------------------------------
// crack

std::string Decoys(std::size_t count, unsigned seed) {
  // Pronounceable nonsense, so that no decoy is the planted word.
  static const std::string kConsonants = "bcdfghjklmnpqrstvwxz";
  static const std::string kVowels = "aeiou";
  std::string list;
  // The list depends on the seed alone, so each run searches the same words. The calls use
  // different seeds so that their lists differ.
  unsigned state = seed;
  // A linear congruential generator whose unsigned arithmetic wraps at 2^32 where unsigned has 32
  // bits. The upper bits are returned because the lower ones repeat after a short cycle, which the
  // remainders taken below would bring out.
  const auto next = [&] { return state = state * 1103515245u + 12345u, state >> 16; };
  for (std::size_t i = 0; i < count; ++i) {
    // Four to nine letters.
    const std::size_t length = 4 + next() % 6;
    for (std::size_t k = 0; k < length; ++k) {
      // Consonants stand at even places and vowels at odd ones. A word with two consonants in a
      // row, such as "lantern" or "harbour", therefore cannot come up by chance.
      list += k % 2 ? kVowels[next() % kVowels.size()] : kConsonants[next() % kConsonants.size()];
    }
    list += '\n';
  }
  return list;
}

TEST_F(StudyTest, CrackRanksThePlantedPairFirst) {
  Write("cipher.txt", Encipher(kPlain, "lantern", "Harbour"));
  // Blank lines, repeats after cleaning and letterless entries are skipped.
  Write("keys.txt", Decoys(60, 1) + "\nLantern\nlan-tern\n 42 \n" + Decoys(60, 2));
  Write("prekeys.txt", Decoys(30, 3) + "harbour\n\n" + Decoys(10, 4));

  const ProcessResult result =
      Run({"crack", "--keys", "keys.txt", "--prekeys", "prekeys.txt", "--top", "3", "-j", "2",
           "--json", "-o", "plain.txt", "cipher.txt"});
  ExpectSuccess(result);
  EXPECT_EQ(result.err, "") << "progress shown off a terminal";
  const std::optional<Json> json = ParseJson(result.out);
  ASSERT_TRUE(json && json->IsObject()) << result.out;
  const auto& candidates = (*json)["candidates"].Array();
  ASSERT_EQ(candidates.size(), 3u);
  // Names are reported as they are after cleaning: the text was enciphered with "Harbour" and the
  // key list has "Lantern" before "lan-tern", yet both come back in small letters without the
  // hyphen.
  EXPECT_EQ(candidates[0]["prekey"].String(), "harbour");
  EXPECT_EQ(candidates[0]["key"].String(), "lantern");
  for (std::size_t i = 1; i < candidates.size(); ++i) {
    // Equal scores are allowed, so this checks the order and not that the candidates differ.
    EXPECT_LE(candidates[i]["score"].Number(), candidates[i - 1]["score"].Number());
  }
  EXPECT_EQ(Read("plain.txt"), kPlain);
}

TEST_F(StudyTest, CrackWithoutPrekeysTriesTheEmptyPrekey) {
  Write("cipher.txt", Encipher(kPlain, "lantern", ""));
  Write("keys.txt", Decoys(200, 5) + "lantern\n");
  const ProcessResult result = Run({"crack", "--keys", "keys.txt", "--top", "2", "cipher.txt"});
  ExpectSuccess(result);
  std::istringstream table(result.out);
  std::string verdict, header, first;
  // The verdict takes one line and the column heads another, so the third is the best candidate's
  // row.
  std::getline(table, verdict);
  std::getline(table, header);
  std::getline(table, first);
  EXPECT_TRUE(verdict.starts_with("Solved: ")) << result.out;
  std::istringstream row(first);
  std::vector<std::string> cells{std::istream_iterator<std::string>(row), {}};
  ASSERT_GE(cells.size(), 5u) << result.out;
  EXPECT_EQ(cells[0], "1");
  // The dash keeps the column filled; an empty cell would vanish when the row is split at white
  // space and shift the cells after it.
  EXPECT_EQ(cells[2], "-");  // the empty pre-key
  EXPECT_EQ(cells[3], "lantern");
  EXPECT_EQ(cells[4], "The");
}

// Whether a running process has SIGINT blocked, from /proc.
bool BlocksInterrupt(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("SigBlk:")) {
      // The mask is hexadecimal, with signal n in bit n - 1. SIGINT is 2, so a mask of
      // 0000000000000002 shifted right by one leaves 1. stoull skips the tab after the label.
      return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1) & 1) != 0;
    }
  }
  return false;
}

// Ctrl+C during a long search: the best candidates so far are printed, and
// the tool then dies of the signal, as an interrupted program should. The
// first line says what was found so far and no more: the planted pair,
// in the search's first block, is found at once.
struct InterruptCase {
  const char* name;
  // Put ahead of the decoys so that the search meets them at the start. When both are empty, the
  // lists hold nothing but decoys.
  std::string keys_first;  // the lists' first entries
  std::string prekeys_first;
  std::string verdict;  // the first line's end
};

class CrackInterrupted : public StudyTest, public ::testing::WithParamInterface<InterruptCase> {};

// Starts the tool with its own fork because RunProcess returns after the child has ended, and here
// the child must be signalled while it runs.
TEST_P(CrackInterrupted, PrintsTheBestSoFarOnCtrlC) {
  Write("cipher.txt", Encipher(kPlain, "lantern", "harbour"));
  // 20,000 entries in each list make about 400 million pairs, so that the search is still running
  // when the signal arrives.
  Write("keys.txt", GetParam().keys_first + Decoys(20000, 6));
  Write("prekeys.txt", GetParam().prekeys_first + Decoys(20000, 7));
  const std::string out = PathOf("stdout.txt");
  const std::string err = PathOf("stderr.txt");

  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The files are opened before the change of directory, so their paths are still read from
    // where the test runs. Any failure ends the child with 126 and keeps it from going on as a
    // second copy of the test.
    if (!freopen("/dev/null", "r", stdin) || !freopen(out.c_str(), "w", stdout) ||
        !freopen(err.c_str(), "w", stderr) || chdir(dir_.c_str()) != 0) {
      _exit(126);
    }
    execl(TAVLOCK_CLI_PATH, TAVLOCK_CLI_PATH, "crack", "--keys", "keys.txt", "--prekeys",
          "prekeys.txt", "--top", "4", "-j", "2", "cipher.txt", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Once the tool holds SIGINT back, the search is about to start (or has);
  // a little later it is well under way.
  for (int i = 0; i < 400 && !BlocksInterrupt(pid); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(pid, SIGINT);
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 600 && !ended; ++i) {
    // With WNOHANG, waitpid returns 0 while the child runs, so the loop can give up after 600 * 50
    // ms = 30 s.
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!ended) {
    // The child is killed and reaped before FAIL leaves the function, so that a hung search does
    // not outlive the test.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "crack did not stop within 30 s of SIGINT";
  }
  ASSERT_TRUE(WIFSIGNALED(status))
      << "exit status " << WEXITSTATUS(status) << ": " << Read("stderr.txt").value_or("");
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  const std::string printed = Read("stdout.txt").value_or("");
  EXPECT_TRUE(printed.starts_with("Interrupted after ")) << printed;
  // Takes what stands before the table and joins its lines, because the verdict may be wrapped.
  // The cut falls on the line break before "rank", so the verdict's full stop is the last
  // character. If there is no table, the whole output is kept and the search for the heading below
  // fails.
  std::string first = printed.substr(0, printed.find("\nrank "));
  std::replace(first.begin(), first.end(), '\n', ' ');
  EXPECT_TRUE(first.ends_with(" pairs: " + GetParam().verdict)) << first;
  EXPECT_NE(printed.find("\nrank "), std::string::npos) << printed;
  // A row ranked 4 shows that the table was filled to the --top asked for, even though the search
  // was cut short.
  EXPECT_NE(printed.find("\n   4  "), std::string::npos) << printed;
  EXPECT_NE(printed.find(", interrupted.\n"), std::string::npos) << printed;
  const std::string message = Read("stderr.txt").value_or("");
  EXPECT_TRUE(message.starts_with("tavlock-cli: interrupted after ")) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Study, CrackInterrupted,
    ::testing::Values(
        InterruptCase{"PlantedPairFound", "lantern\n", "harbour\n",
                      "the best so far reads as English (score -4.218, -5.500 needed)."},
        InterruptCase{"NothingEnglishYet", "", "", "none so far reads as English."}),
    [](const auto& info) { return std::string(info.param.name); });

// On a terminal, crack reports its progress on standard error, rewriting one
// line, and erases it when it ends.
TEST_F(StudyTest, CrackShowsProgressOnATerminalAndErasesIt) {
  Write("cipher.txt", Encipher(kPlain, "lantern", "harbour"));
  Write("keys.txt", Decoys(20000, 8));
  Write("prekeys.txt", Decoys(20000, 9));
  // Standard output goes to a file, which leaves the terminal to the progress line and the
  // messages on standard error.
  clitest::TerminalRun run(
      {"crack", "--keys", "keys.txt", "--prekeys", "prekeys.txt", "-j", "2", "cipher.txt"},
      {.working_directory = dir_.string(), .standard_output = PathOf("stdout.txt")});
  ASSERT_TRUE(run.started());
  // Read the terminal until the progress shows, then interrupt the search.
  run.ReadUntil("pairs/s", std::chrono::seconds(30));
  // Noted now but asserted further down, after the run has been read to its end and waited for, so
  // that a failure does not leave the test early.
  const bool interrupted = run.found();
  if (interrupted) run.Signal(SIGINT);
  run.ReadToEnd(std::chrono::seconds(30));
  const int status = run.Wait(std::chrono::seconds(10)).value_or(-1);
  const std::string& shown = run.shown();
  ASSERT_TRUE(interrupted) << "no progress shown: " << shown;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
  EXPECT_NE(shown.find("M pairs, "), std::string::npos) << shown;
  // The erase sequence after each rewrite removes what is left of a longer line shown before it.
  EXPECT_NE(shown.find(" left\x1b[K"), std::string::npos) << shown;
  // The line is erased before the report of the interruption.
  const std::size_t erased = shown.find("\r\x1b[Ktavlock-cli: interrupted");
  EXPECT_NE(erased, std::string::npos) << shown;
}

// ---------------------------------------------------------------------------
// Refusals and failures of the four commands.

struct RefusalCase {
  const char* name;
  Args args;
  // Status 2 goes with arguments that cannot be used as given, 1 with a named file that cannot be
  // read or a key list without letters.
  int status;
};

class StudyRefusal : public StudyTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(StudyRefusal, ExitsWithOneLineAndWritesNothing) {
  Write("in.txt", Encipher(kPlain, kKey, ""));
  // Six letters: a crib of eight is too long for it, and one of three placed at letter 5 would
  // need a seventh.
  Write("short.txt", "abc def");
  Write("keys.txt", "\n  \n123\n");
  // Text is supplied on standard input in every case, so a command that names no input file is not
  // refused merely for having nothing to read.
  const ProcessResult result = Run(GetParam().args, kPlain);
  ExpectOneLineError(result, GetParam().status);
  // Matters for the cases that name out.txt: the refusal must come before the file is created, or
  // the file must be removed again.
  EXPECT_FALSE(Read("out.txt")) << "an output file was left";
}

// Two cases ask for standard input twice, as the crib or key list and, with no file named, as the
// text. The unreadable pre-key case uses in.txt as its key list, so that the missing file is the
// one thing wrong with it.
INSTANTIATE_TEST_SUITE_P(
    Study, StudyRefusal,
    ::testing::Values(
        RefusalCase{"TraceWithoutKeyOrTerminal", {"trace", "-o", "out.txt", "in.txt"}, 2},
        RefusalCase{"TraceLetterlessKey", {"trace", "-k", "12 !", "-o", "out.txt"}, 2},
        RefusalCase{"TraceLogOption", {"trace", "-k", kKey, "--log", "out.txt"}, 2},
        RefusalCase{"StatsKey", {"stats", "-k", kKey}, 2},
        RefusalCase{"StatsMix", {"stats", "--mix"}, 2},
        RefusalCase{"CribWithoutCrib", {"crib", "in.txt"}, 2},
        RefusalCase{"CribAndCribFile", {"crib", "--crib", "x", "--crib-file", "in.txt"}, 2},
        RefusalCase{"CribFileAndTextOnStdin", {"crib", "--crib-file", "-"}, 2},
        RefusalCase{"CribAtNotANumber", {"crib", "--crib", "the", "--at", "x", "in.txt"}, 2},
        RefusalCase{"CribAtNegative", {"crib", "--crib", "the", "--at=-1", "in.txt"}, 2},
        RefusalCase{
            "CribWithoutLetters", {"crib", "--crib", "12 34 !?", "-o", "out.txt", "in.txt"}, 2},
        RefusalCase{"CribLongerThanTheText",
                    {"crib", "--crib", "abcd efgh", "-o", "out.txt", "short.txt"},
                    2},
        RefusalCase{"CribPastTheEnd", {"crib", "--crib", "abc", "--at", "5", "short.txt"}, 2},
        RefusalCase{"CrackTopZero", {"crack", "--keys", "keys.txt", "--top", "0", "in.txt"}, 2},
        RefusalCase{"CrackJobsZero", {"crack", "--keys", "keys.txt", "-j0", "in.txt"}, 2},
        RefusalCase{"CrackKeysAndTextOnStdin", {"crack", "--keys", "-"}, 2},
        RefusalCase{"CrackKey", {"crack", "-k", kKey, "in.txt"}, 2},
        RefusalCase{"CrackUnreadableKeys", {"crack", "--keys", "missing.txt", "in.txt"}, 1},
        RefusalCase{
            "CrackUnreadablePrekeys",
            {"crack", "--keys", "in.txt", "--prekeys", "missing.txt", "-o", "out.txt", "in.txt"},
            1},
        RefusalCase{"CrackKeysWithoutLetters", {"crack", "--keys", "keys.txt", "in.txt"}, 1},
        RefusalCase{"CribUnreadablePrekeys",
                    {"crib", "--crib", "the", "--prekeys", "missing.txt", "in.txt"},
                    1},
        RefusalCase{"CribUnreadableText", {"crib", "--crib", "the", "missing.txt"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
