// tavlock-cli's trace and stats as their users meet them, run as the built
// binary: the range a lesson asks trace for, the derivation as text, the
// parts and row labels of stats and its verdict on English, the files they
// refuse to write over, and the width of every line the study commands
// print.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"
#include "process.h"
#include "tavlock/analysis/english.h"
#include "tavlock/analysis/stats.h"
#include "tavlock/analysis/trace.h"
#include "tavlock/cipher.h"
#include "terminal_run.h"
#include "tool_test.h"

namespace {

using clitest::Args;
using clitest::ExpectOneLineError;
using clitest::Json;
using clitest::LettersOf;
using clitest::Lines;
using clitest::ParseJson;
using clitest::PrintTo;
using clitest::ProcessOptions;
using clitest::ProcessResult;

// The 518 letters split into periods of 25: twenty whole ones and a last, period 21, of 18
// letters. Ranges, periods and error texts further down have these figures written in, so another
// text means working them out again.
const std::string kPlain = clitest::kLighthouse;

// The endless-text script spells this key out again, and the legend test has the first alphabet
// derived from it written in as text. A change here has to be made in both places too.
const std::string kKey = "mintgrove";

// Makes cipher text through the library, not through the tool's own encrypt command, so a fault in
// that command cannot spoil the input of a trace, stats or crib test. The pre-key becomes the
// alphabet that EncipherText starts from; the log it asks for goes to a NullAlphabetLog.
std::string Encipher(const std::string& text, const std::string& key, const std::string& prekey) {
  tavlock::NullAlphabetLog log;
  const tavlock::Alphabet prekey_alphabet = tavlock::PreKeyAlphabet(prekey, log);
  return tavlock::EncipherText(text, key, prekey_alphabet.view(), log);
}

// The columns a line takes: one for each UTF-8 character.
std::size_t Columns(std::string_view line) {
  std::size_t columns = 0;
  // UTF-8 continuation bytes have the top bits 10, so masking with 0xc0 gives 0x80 for them and
  // they add nothing. An e with an acute accent is C3 A9: C3 masks to C0 and counts, A9 masks to
  // 80 and does not, which makes one column for two bytes.
  for (const char ch : line) columns += (static_cast<unsigned char>(ch) & 0xc0) != 0x80;
  return columns;
}

// Adds to the plain tool fixture a way to run the tool inside a shell script, for the tests that
// need a pipe, a redirection or a limit that an argument list cannot express.
class StudyCliTest : public clitest::ToolTest {
 protected:
  // With sh -c, the first argument after the script becomes $0, so scripts start the tool as "$0"
  // and need not know its path; the quotes keep a path with spaces in one piece. The script runs
  // in the test's own folder, so names such as c.tvl mean the files that Write made.
  ProcessResult Shell(const std::string& script) const {
    ProcessOptions options;
    options.working_directory = dir_.string();
    // A tool that kept reading an input without an end would otherwise hold the test up; the limit
    // turns that into a failure.
    options.timeout = std::chrono::seconds(30);
    return clitest::RunProcess("/bin/sh", {"-c", script, TAVLOCK_CLI_PATH}, options);
  }
};

// Uses EXPECT, so a test carries on after a bad exit and its later checks still report. Standard
// error is printed as a help on failure but is not itself required to be empty.
void ExpectSuccess(const ProcessResult& result) {
  EXPECT_TRUE(result.Exited(0)) << "exit " << result.exit_code << ", signal " << result.signal
                                << ", stderr: " << result.err;
}

// ---------------------------------------------------------------------------
// trace: a range of letters

struct RangeCase {
  // Goes into the test's name through the lambda at the end of the instantiation, so it has to be
  // letters and digits and differ from the other names of the suite.
  const char* name;
  // Appended to the arguments of the whole trace, after the input file's name.
  Args options;
  std::uint64_t first;  // the letters shown, from 1
  // Inclusive, and already cut to what the text holds: a request for 510-900 has 518 here.
  std::uint64_t last;
  // Letter n belongs to period (n - 1) / 25 + 1, whose alphabet has the same number: letter 77
  // gives 76 / 25 + 1 = 4. Alphabet 0 is listed just where alphabet 1 is, since that one is
  // derived from it.
  std::vector<std::uint64_t> alphabets;  // the alphabets shown, by index
};

class TraceRange : public StudyCliTest, public ::testing::WithParamInterface<RangeCase> {};

// The steps shown are exactly those of the whole trace that belong to the
// letters asked for and to the alphabets those letters use.
TEST_P(TraceRange, ShowsTheLettersAskedForAndTheirAlphabets) {
  // Runs the tool twice, first without a range and then with one, and builds the expected output
  // by filtering the first run's lines. The test therefore checks the choice of lines, not whether
  // the derivation is right.
  const RangeCase& param = GetParam();
  Write("in.txt", kPlain);
  const Args whole{"trace", "--json", "--mix", "-k", kKey, "-p", "harbour", "in.txt"};
  const ProcessResult all = Run(whole);
  ExpectSuccess(all);
  std::vector<std::string> expected;
  // Lines are kept as raw text in their first order, so the ranged run has to repeat them byte for
  // byte and in the same sequence.
  for (const std::string& line : Lines(all.out)) {
    const std::optional<Json> event = ParseJson(line);
    ASSERT_TRUE(event) << line;
    if ((*event)["event"].String() == "letter") {
      const auto count = static_cast<std::uint64_t>((*event)["count"].Number());
      // Letters count from 1 and both ends belong to the range: 3-12 keeps ten letters.
      if (count >= param.first && count <= param.last) expected.push_back(line);
    } else {
      // Anything that is not a letter event is taken as part of an alphabet's derivation and is
      // matched by the index of that alphabet; --mix adds such steps to the trace.
      const auto index = static_cast<std::uint64_t>((*event)["index"].Number());
      if (std::find(param.alphabets.begin(), param.alphabets.end(), index) !=
          param.alphabets.end()) {
        expected.push_back(line);
      }
    }
  }

  Args args = whole;
  args.insert(args.end(), param.options.begin(), param.options.end());
  const ProcessResult shown = Run(args);
  ExpectSuccess(shown);
  EXPECT_EQ(Lines(shown.out), expected);
}

// Built from kPlain while the program starts up, and objects in one source file are set up in the
// order they are written, so this has to stay below kPlain.
const std::uint64_t kPlainLetters = LettersOf(kPlain).size();

// Where --period and --letters are both given, the overlap is shown: period 3 is letters 51 to 75,
// so with 40-60 the letters 51 to 60 remain. The range 500- starts on the last letter of period
// 20, as 20 * 25 = 500, and so needs alphabets 20 and 21.
INSTANTIATE_TEST_SUITE_P(
    Trace, TraceRange,
    ::testing::Values(
        // Period 1's alphabet comes from the pre-key alphabet (alphabet 0).
        RangeCase{"TenLettersOfTheFirstPeriod", {"--letters", "3-12"}, 3, 12, {0, 1}},
        RangeCase{"AcrossTwoPeriods", {"--letters=20-30"}, 20, 30, {0, 1, 2}},
        RangeCase{"OneLetter", {"--letters", "77"}, 77, 77, {4}},
        RangeCase{"APeriod", {"--period", "2"}, 26, 50, {2}},
        RangeCase{"LettersWithinAPeriod", {"--period", "3", "--letters", "40-60"}, 51, 60, {3}},
        RangeCase{"ToTheEnd", {"--letters", "500-"}, 500, kPlainLetters, {20, 21}},
        RangeCase{"PastTheEnd", {"--letters", "510-900"}, 510, kPlainLetters, {21}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RangeRefusal {
  const char* name;
  Args options;
  // 2 where the options alone show the request to be impossible, 1 where the text has to be read
  // first to find that the range lies past its end.
  int status;
  // The text between the program's name and the line feed; the test adds both and compares the
  // whole line.
  std::string message;
};

class TraceRangeRefused : public StudyCliTest,
                          public ::testing::WithParamInterface<RangeRefusal> {};

// Names an output file as well, so that a refusal can be told from a run that fails after it has
// opened its output.
TEST_P(TraceRangeRefused, SaysWhyAndWritesNothing) {
  Write("in.txt", kPlain);
  Args args{"trace", "-k", kKey, "-o", "out.txt", "in.txt"};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  const ProcessResult result = Run(args);
  ExpectOneLineError(result, GetParam().status);
  EXPECT_EQ(result.err, "tavlock-cli: " + GetParam().message + "\n");
  // Read gives nullopt when the file cannot be opened, so even an empty out.txt left behind would
  // fail here.
  EXPECT_FALSE(Read("out.txt"));
}

// The second period is letters 26 to 50, which is why asking it for letters 1 to 10 is refused
// without a look at the text. 900-910 is well formed and fails against the 518 letters actually
// read.
INSTANTIATE_TEST_SUITE_P(
    Trace, TraceRangeRefused,
    ::testing::Values(
        RangeRefusal{"LettersFromZero",
                     {"--letters", "0-5"},
                     2,
                     "option --letters needs FROM-TO, FROM- or N, counting from 1 with TO not "
                     "below FROM, got '0-5' (see 'tavlock-cli --help')"},
        RangeRefusal{"LettersBackwards",
                     {"--letters", "9-3"},
                     2,
                     "option --letters needs FROM-TO, FROM- or N, counting from 1 with TO not "
                     "below FROM, got '9-3' (see 'tavlock-cli --help')"},
        RangeRefusal{"PeriodZero",
                     {"--period", "0"},
                     2,
                     "option --period needs a number from 1 to 737869762948382064"},
        RangeRefusal{"LettersOutsideThePeriod",
                     {"--period", "2", "--letters", "1-10"},
                     2,
                     "period 2 holds letters 26 to 50, none of letters 1 to 10"},
        RangeRefusal{"PastTheEndOfTheText",
                     {"--letters", "900-910"},
                     1,
                     "the text has 518 letters: letters 900 to 910 lie past its end"}),
    [](const auto& info) { return std::string(info.param.name); });

// Once past the letters asked for, trace reads no further: a text that
// never ends still gives its first letters.
TEST_F(StudyCliTest, TraceOfTheFirstLettersOfAnEndlessTextEnds) {
  // One line from yes has 3 + 10 + 6 = 19 letters, so letter 30 falls in the second line. When the
  // tool exits, yes is stopped by its broken pipe, and the pipeline's status is that of its last
  // command, the tool. Were trace to read on, the shell's time limit would end the run.
  const ProcessResult result =
      Shell("yes 'The lighthouse keeper' | \"$0\" trace -k mintgrove --letters 1-30");
  ExpectSuccess(result);
  // Letter numbers stand right-aligned in ten columns at the start of a row. Finding row 30 and no
  // row 31 shows that the range ends exactly where it was asked to.
  EXPECT_NE(result.out.find("\n        30  "), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("\n        31  "), std::string::npos) << result.out;
}

// ---------------------------------------------------------------------------
// trace: the derivation as text

struct MixCase {
  // A name that starts with "Long" also sets a demand: at least one turn of that case must have a
  // list long enough to be cut, or the test fails. Keep this in mind when renaming or adding a
  // case.
  const char* name;
  std::string key;
};

class TraceMixTable : public StudyCliTest, public ::testing::WithParamInterface<MixCase> {};

// The table of turns shows each turn as the derivation made it, a long list
// of stepped-over positions cut to its column, then the pieces and their
// join; a key of more than 26 letters says that only 26 are read.
TEST_P(TraceMixTable, ShowsEveryTurnThePiecesAndTheJoin) {
  // The expected table is rebuilt from the library's own TraceMix, starting from a default
  // Alphabet because the tool is run without a pre-key. The test thus checks how the tool lays the
  // derivation out, against the same derivation.
  const std::string& key = GetParam().key;
  Write("in.txt", "Hello");
  const ProcessResult result = Run({"trace", "--mix", "-k", key, "in.txt"});
  ExpectSuccess(result);
  const tavlock::analysis::MixTrace mix = tavlock::analysis::TraceMix(key, tavlock::Alphabet{});
  const std::vector<std::string> lines = Lines(result.out);

  // Gives the first line with this start, or lines.end() when there is none. The table's header
  // must be found before rows are addressed by their distance from it, hence the ASSERT that
  // follows.
  const auto find = [&](std::string_view start) {
    return std::find_if(lines.begin(), lines.end(),
                        [&](const std::string& line) { return line.starts_with(start); });
  };
  const auto header = find("    turn  reads  start  stepped over");
  ASSERT_NE(header, lines.end()) << result.out;
  bool cut = false;
  for (std::size_t i = 0; i < tavlock::AlphabetSize; ++i) {
    const tavlock::analysis::MixTurn& turn = mix.turns[i];
    std::string stepped;
    for (std::size_t k = 0; k < turn.stepped_count; ++k) {
      if (k > 0) stepped += ' ';
      stepped += std::to_string(turn.stepped[k]);
    }
    // A list of up to 32 characters is shown whole. Eleven two-digit positions take 22 digits and
    // 10 spaces, exactly 32, and stay; a twelfth makes 35, so the first 29 characters and three
    // dots are kept, 32 again. The column is 34 wide, which leaves two spaces after the longest
    // entry.
    if (stepped.size() > 32) {
      stepped = stepped.substr(0, 29) + "...";
      cut = true;
    }
    char row[128];
    // Whole rows are compared, so these widths are the table's layout and must change together
    // with the tool's. The driver is shown as a letter and as its number from 1: Q gives 17.
    std::snprintf(row, sizeof row, "%8zu  %c%3d%7d  %-34s%5d  %c", i + 1, turn.driver,
                  turn.driver - 'A' + 1, turn.start, stepped.c_str(), turn.taken, turn.letter);
    EXPECT_EQ(*(header + 1 + static_cast<std::ptrdiff_t>(i)), row);
  }
  std::string pieces("  pieces of ");
  pieces.append(std::to_string(mix.piece_length)).append(":");
  std::string joined = "  joined last piece first:";
  // One loop fills both lines, the pieces from first to last and the join from last to first: with
  // three pieces the indexes run 0, 1, 2 in one and 2, 1, 0 in the other.
  for (std::size_t i = 0; i < mix.PieceCount(); ++i) {
    pieces.append(" ").append(mix.Piece(i));
    joined.append(" ").append(mix.Piece(mix.PieceCount() - 1 - i));
  }
  // The header is followed by 26 rows of turns, at distances 1 to 26, so the pieces stand at 27
  // and the join at 28.
  EXPECT_EQ(*(header + 27), pieces);
  EXPECT_EQ(*(header + 28), joined);

  // Counts the key as the cipher sees it, after cleaning. The pangram key has 35 letters and takes
  // the first branch, which expects a second line about the 26 that are read; q and lantern take
  // the other, with their count on the key's own line.
  const std::size_t letters = tavlock::CleanKey(key).size();
  if (letters > tavlock::AlphabetSize) {
    EXPECT_NE(find("  with the key  " + mix.key), lines.end()) << result.out;
    EXPECT_NE(find("                (the first 26 of its " + std::to_string(letters) +
                   " letters: a derivation reads no more)"),
              lines.end())
        << result.out;
  } else {
    // Stops at "letter" so that one check fits both "1 letter" for q and "7 letters" for lantern.
    EXPECT_NE(find("  with the key  " + mix.key + " (" + std::to_string(letters) + " letter"),
              lines.end())
        << result.out;
  }
  // Guards the case itself: without a cut row in the table, the shortening above would go untested
  // while the test still passed.
  if (std::string_view(GetParam().name).starts_with("Long")) {
    EXPECT_TRUE(cut) << "the case has no turn with a long list of positions";
  }
}

INSTANTIATE_TEST_SUITE_P(Trace, TraceMixTable,
                         ::testing::Values(MixCase{"OneLetterKeyIn26Pieces", "q"},
                                           MixCase{"LongSteppedOverList", "lantern"},
                                           MixCase{"LongerThan26Letters",
                                                   "thequickbrownfoxjumpsoverthelazydog"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The legend states the one numbering, and a shift as a letter and its
// distance.
TEST_F(StudyCliTest, TraceLegendStatesTheNumberingAndTheShiftsDistance) {
  Write("in.txt", "Meet");
  // The shift comes from the key and the letter's place, not from the direction, so enciphering
  // and deciphering have to show the same first row.
  for (const bool decrypt : {false, true}) {
    Args args{"trace", "-k", kKey, "in.txt"};
    if (decrypt) args.push_back("--decrypt");
    const ProcessResult result = Run(args);
    ExpectSuccess(result);
    EXPECT_NE(result.out.find("all count from 1"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("(A moves 0, Z moves 25)"), std::string::npos) << result.out;
    // Alphabet 1 of mintgrove is DYELZMNROKPVITQXGAWBHUFCJS: the first
    // letter's shift is D, which moves 3.
    EXPECT_NE(result.out.find("\n         1   1  D  (3)     "), std::string::npos) << result.out;
  }
}

// ---------------------------------------------------------------------------
// stats

// The parts of the report in order, each its heading first and one blank
// line between two parts; every row labelled.
TEST_F(StudyCliTest, StatsPartsAndRowLabels) {
  // The first 100 bytes hold 82 letters, four periods with the last of 7 letters, few enough to be
  // listed one by one. Three copies of the text make 1554 letters, 62 whole periods and 4 letters
  // over, and the report then opens with the totals.
  for (const bool short_text : {true, false}) {
    SCOPED_TRACE(short_text ? "a text of a few periods" : "a long text");
    std::string text = short_text ? kPlain.substr(0, 100) : kPlain + kPlain + kPlain;
    Write("in.txt", Encipher(text, kKey, ""));
    const ProcessResult result = Run({"stats", "in.txt"});
    ExpectSuccess(result);

    // Starts with one empty part so that the first line has somewhere to go; a blank line opens
    // the next. A blank line at the very start or after another finds the current part still empty
    // and is reported.
    std::vector<std::vector<std::string>> parts(1);
    for (const std::string& line : Lines(result.out)) {
      if (line.empty()) {
        EXPECT_FALSE(parts.back().empty()) << "two blank lines in a row:\n" << result.out;
        parts.emplace_back();
      } else {
        parts.back().push_back(line);
      }
    }
    std::vector<std::string> heads;
    for (const auto& part : parts) {
      // Also catches a blank line at the end of the report, which would leave an empty last part,
      // and makes front() valid.
      ASSERT_FALSE(part.empty()) << result.out;
      heads.push_back(part.front());
    }
    std::vector<std::string> expected{
        "Letters: ", "The periods' index of coincidence (25 letters each, counting from 1):",
        "Index of coincidence by trial period length L (letter n in column n mod L;",
        "Index of coincidence by place j in the period (the letters one place of every",
        "Bars to scale: the largest share, "};
    // A short text lists its periods first.
    if (short_text) {
      expected.insert(expected.begin(),
                      "Index of coincidence of each period (25 letters, the last may be fewer;");
    }
    // The checks below index the parts by position, so a wrong number of them has to end the test
    // here.
    ASSERT_EQ(heads.size(), expected.size()) << result.out;
    for (std::size_t i = 0; i < heads.size(); ++i) {
      EXPECT_TRUE(heads[i].starts_with(expected[i])) << heads[i];
    }
    // The list of periods, when present, pushes the totals and the three charts back by one place;
    // the other indexes are counted from here.
    const std::size_t first = short_text ? 1 : 0;
    const std::vector<std::string>& totals = parts[first];
    ASSERT_GE(totals.size(), 4u);
    EXPECT_TRUE(totals[1].starts_with("Index of coincidence: "));
    EXPECT_TRUE(totals[2].starts_with("Looks like English: "));
    EXPECT_TRUE(std::any_of(totals.begin(), totals.end(), [](const std::string& line) {
      return line.starts_with("Chi-squared from English letter frequencies: ");
    }));

    // The charts' rows: lengths 1 to 30, places 1 to 25, letters A to Z.
    const auto labels = [](const std::vector<std::string>& part, std::size_t skip) {
      std::vector<std::string> found;
      for (std::size_t i = skip; i < part.size(); ++i) {
        std::istringstream row(part[i]);
        std::string label;
        row >> label;
        found.push_back(label);
      }
      return found;
    };
    std::vector<std::string> numbers;
    for (int n = 1; n <= 30; ++n) numbers.push_back(std::to_string(n));
    EXPECT_EQ(labels(parts[first + 2], 3), numbers);
    // Shortens 1 to 30 to 1 to 25, since a period has 25 places.
    numbers.resize(25);
    EXPECT_EQ(labels(parts[first + 3], 3), numbers);
    std::vector<std::string> letters;
    for (char letter = 'A'; letter <= 'Z'; ++letter) letters.emplace_back(1, letter);
    EXPECT_EQ(labels(parts[first + 4], 2), letters);
    EXPECT_EQ(parts[first + 4][1], "letter    count   share  English");
  }
}

struct EnglishCase {
  const char* name;
  std::string text;
  // Three answers: true, false, or no value when the letters are too few for a verdict. The last
  // appears as null in the JSON and as a sentence in the text report.
  std::optional<bool> english;
};

class StatsEnglish : public StudyCliTest, public ::testing::WithParamInterface<EnglishCase> {};

// The verdict line and --json's "english" say the same, and what the
// statistics say: English prose yes, its cipher text no, too few letters
// none.
TEST_P(StatsEnglish, VerdictAgreesWithTheLetterStatistics) {
  const EnglishCase& param = GetParam();
  Write("in.txt", param.text);
  tavlock::analysis::LetterCounts counts{};
  // Clearing bit 32 turns an ASCII small letter into its capital: e is 101, becomes 69, and less
  // 65 gives index 4. This holds because LettersOf has already dropped everything but A to Z and a
  // to z.
  for (const char ch : LettersOf(param.text)) ++counts[static_cast<std::size_t>((ch & ~32) - 'A')];
  // Checks the case against the library before the tool is run, so that a case with a wrong
  // expectation is not mistaken for a fault in the tool's report.
  ASSERT_EQ(tavlock::analysis::LettersLookEnglish(counts), param.english);

  const ProcessResult json = Run({"stats", "--json", "in.txt"});
  ExpectSuccess(json);
  const std::optional<Json> object = ParseJson(json.out);
  ASSERT_TRUE(object) << json.out;
  // Tests whether there is a verdict at all, not whether it is yes; the verdict itself is
  // *param.english.
  if (param.english) {
    EXPECT_EQ((*object)["english"].Bool(), *param.english);
    EXPECT_NEAR((*object)["english_bits"].Number(), tavlock::analysis::EnglishLetterBits(counts),
                1e-4);
  } else {
    EXPECT_TRUE((*object)["english"].IsNull());
  }

  const ProcessResult text = Run({"stats", "in.txt"});
  ExpectSuccess(text);
  // The yes and no lines include their line feed, so nothing may follow the word. The line for too
  // few letters is left open at its end.
  const std::string line = !param.english   ? "Looks like English: too few letters to tell"
                           : *param.english ? "Looks like English: yes\n"
                                            : "Looks like English: no\n";
  EXPECT_NE(text.out.find(line), std::string::npos) << text.out;
  // The figure shown beside the verdict says the same: English above 0.
  if (param.english) {
    const std::size_t at = text.out.find("its letters score ");
    ASSERT_NE(at, std::string::npos) << text.out;
    // 18 is the length of "its letters score " with its last space. stod reads the number there
    // and stops at the first character that cannot belong to it.
    const double bits = std::stod(text.out.substr(at + 18));
    EXPECT_EQ(bits > 0, *param.english) << text.out;
    // Half a hundredth, the most that rounding to two decimals can move the figure. The sign is
    // checked on the rounded number, so cases near zero must still round to something other than
    // 0.00.
    EXPECT_NEAR(bits, tavlock::analysis::EnglishLetterBits(counts), 0.005);
  }
  // The chi-squared figure makes no claim of its own.
  EXPECT_EQ(text.out.find("rarely"), std::string::npos) << text.out;
}

// The pair of 100 and 99 letters of the same prose marks the lower limit for a verdict. The two
// cases around zero differ by two v and one k, enough to turn the answer.
INSTANTIATE_TEST_SUITE_P(
    Stats, StatsEnglish,
    ::testing::Values(
        EnglishCase{"Prose", kPlain, true},
        EnglishCase{"ProseThreeTimes", kPlain + kPlain + kPlain, true},
        EnglishCase{"HundredLettersOfProse", LettersOf(kPlain).substr(0, 100), true},
        EnglishCase{"TooFewLetters", LettersOf(kPlain).substr(0, 99), std::nullopt},
        // Prose with rare letters added, scoring +0.01 and -0.04 bits.
        EnglishCase{"JustAboveZero",
                    LettersOf(kPlain).substr(0, 100) + std::string(16, 'v') + std::string(8, 'k'),
                    true},
        EnglishCase{"JustBelowZero",
                    LettersOf(kPlain).substr(0, 100) + std::string(18, 'v') + std::string(9, 'k'),
                    false},
        EnglishCase{"CipherText", Encipher(kPlain, kKey, "harbour"), false},
        EnglishCase{"CipherTextOfALongText", Encipher(kPlain + kPlain + kPlain, "q", ""), false}),
    [](const auto& info) { return std::string(info.param.name); });

// The bars are scaled to the largest share, and the scale is stated.
// The index of coincidence is shown from two letters on: the chance that
// two letters drawn are the same, 1 for "aa".
struct CoincidenceCase {
  const char* name;
  std::string text;
  // The figure as the text report prints it, or "-" where fewer than two letters leave no pair to
  // draw.
  std::string shown;
};

class StatsCoincidence : public StudyCliTest,
                         public ::testing::WithParamInterface<CoincidenceCase> {};

TEST_P(StatsCoincidence, IsShownFromTwoLetters) {
  Write("in.txt", GetParam().text);
  const ProcessResult text = Run({"stats", "in.txt"});
  ExpectSuccess(text);
  EXPECT_NE(text.out.find("Index of coincidence: " + GetParam().shown + " (English about"),
            std::string::npos)
      << text.out;
  const ProcessResult json = Run({"stats", "--json", "in.txt"});
  ExpectSuccess(json);
  // The JSON has null where the text has a dash; otherwise the same digits are looked for. The
  // search is made in the raw output, not in the parsed object, so the four decimals are checked
  // too, and 1 for 1.0000 would fail.
  const std::string ic = GetParam().shown == "-" ? "null" : GetParam().shown;
  EXPECT_NE(json.out.find(R"("ic":)" + ic), std::string::npos) << json.out;
}

INSTANTIATE_TEST_SUITE_P(Stats, StatsCoincidence,
                         ::testing::Values(CoincidenceCase{"NoLetter", "12 !\n", "-"},
                                           CoincidenceCase{"OneLetter", "a\n", "-"},
                                           CoincidenceCase{"TwoTheSame", "aa\n", "1.0000"},
                                           CoincidenceCase{"TwoDifferent", "a B\n", "0.0000"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StudyCliTest, StatsBarsAreScaledToTheLargestShare) {
  // 50% a, 25% b, 20% c, 5% d.
  Write("in.txt",
        std::string(50, 'a') + std::string(25, 'b') + std::string(20, 'c') + std::string(5, 'd'));
  const ProcessResult result = Run({"stats", "in.txt"});
  ExpectSuccess(result);
  EXPECT_NE(result.out.find("Bars to scale: the largest share, A at 50.0%, takes 44 columns.\n"),
            std::string::npos)
      << result.out;
  // Counts the # signs in a letter's row. The line feed in the search text ties the match to the
  // start of a line, and a letter without a row gives 0.
  const auto bar = [&](char letter) {
    const std::string row = std::string("\n     ") + letter + " ";
    const std::size_t start = result.out.find(row);
    if (start == std::string::npos) return std::size_t{0};
    const std::size_t end = result.out.find('\n', start + 1);
    const std::string line = result.out.substr(start + 1, end - start - 1);
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), '#'));
  };
  // The 44 columns stand for the largest share, 50%, and other bars are share / 50 * 44, rounded
  // to the nearest: 25% gives 22, 20% gives 17.6 and so 18, 5% gives 4.4 and so 4.
  EXPECT_EQ(bar('A'), 44u);
  EXPECT_EQ(bar('B'), 22u);
  EXPECT_EQ(bar('C'), 18u);  // 17.6 columns
  EXPECT_EQ(bar('D'), 4u);   // 4.4
  EXPECT_EQ(bar('E'), 0u);
}

// Past eight periods the periods are summarised unless --all-periods asks
// for the list; a last period of a few letters is marked too short, never
// shown as a measurement.
TEST_F(StudyCliTest, StatsPeriodsSummarisedOrListed) {
  // 9 * 25 + 4 = 229 letters: nine whole periods, just past the limit for a list, and a tenth of 4
  // letters that is too short to measure.
  const std::string text = LettersOf(kPlain + kPlain).substr(0, 9 * 25 + 4);
  Write("in.txt", Encipher(text, kKey, ""));
  const ProcessResult summary = Run({"stats", "in.txt"});
  ExpectSuccess(summary);
  EXPECT_TRUE(summary.out.starts_with("Letters: 229 ")) << summary.out;
  EXPECT_NE(summary.out.find("\n  9 whole periods: mean "), std::string::npos) << summary.out;
  EXPECT_NE(summary.out.find("\n  the last, period 10, of 4 letters: too short to measure\n"),
            std::string::npos)
      << summary.out;
  EXPECT_NE(summary.out.find("\n  (--all-periods lists every period)\n"), std::string::npos);

  const ProcessResult list = Run({"stats", "--all-periods", "in.txt"});
  ExpectSuccess(list);
  EXPECT_TRUE(list.out.starts_with("Index of coincidence of each period")) << list.out;
  // The list puts eight periods in a row, so the ten of this text need a second row, labelled 9-16
  // although it ends at period 10.
  EXPECT_NE(list.out.find("\n         9-16 "), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("  short\n  (short: a last period of fewer than 10 letters"),
            std::string::npos)
      << list.out;
  EXPECT_EQ(list.out.find("(--all-periods lists every period)"), std::string::npos);

  const ProcessResult json = Run({"stats", "--json", "in.txt"});
  ExpectSuccess(json);
  const std::optional<Json> object = ParseJson(json.out);
  ASSERT_TRUE(object) << json.out;
  const auto& periods = (*object)["periods"].Array();
  // The JSON lists the periods without --all-periods, the short one included. The summary counts
  // the nine whole ones, so the two numbers differ by design of the text used here.
  ASSERT_EQ(periods.size(), 10u);
  EXPECT_FALSE(periods[8]["too_short"].Bool());
  EXPECT_TRUE(periods[9]["too_short"].Bool());
  EXPECT_EQ((*object)["period_summary"]["periods"].Number(), 9);
  EXPECT_EQ((*object)["ic_by_length"].Array().size(), 30u);
  EXPECT_EQ((*object)["ic_by_place"].Array().size(), 25u);
}

// ---------------------------------------------------------------------------
// Files trace and stats never write over

struct OverCase {
  const char* name;
  // Run by Shell in the test's folder, where "$0" stands for the tool.
  std::string script;
  int status;
  std::string message;
};

class StudyOverInput : public StudyCliTest, public ::testing::WithParamInterface<OverCase> {};

TEST_P(StudyOverInput, IsRefusedAndTheInputKept) {
  const std::string cipher = Encipher(kPlain, kKey, "");
  Write("c.tvl", cipher);
  // A tool that read back what it appends to its own input could go on for as long as there is
  // disk space. The limit counts in blocks of 512 bytes, so a file stops growing at about 10 MB;
  // it is set first so that the tool started by the script inherits it.
  const ProcessResult result = Shell("ulimit -f 20000; " + GetParam().script);
  ExpectOneLineError(result, GetParam().status);
  EXPECT_EQ(result.err, "tavlock-cli: " + GetParam().message + "\n");
  // In the cases that redirect standard output into c.tvl, the check for empty output sees nothing
  // of what the tool wrote. This comparison is what shows that not a byte was added or changed.
  EXPECT_EQ(Read("c.tvl"), cipher);
}

// Status 1 goes with a redirected output that turns out to be the input, 2 with a clash between
// files named by the options. 1<> opens the file for writing without emptying it, where a plain >
// would have the shell empty it before the tool started. ./c.tvl spells the same file differently,
// so comparing names as text would miss it.
INSTANTIATE_TEST_SUITE_P(
    Study, StudyOverInput,
    ::testing::Values(OverCase{"TraceAppendedToItsInput", "\"$0\" trace -k a c.tvl >> c.tvl", 1,
                               "c.tvl: input file is output file"},
                      OverCase{"TraceJsonAppendedToItsInput",
                               "\"$0\" trace --json -k a c.tvl >> c.tvl", 1,
                               "c.tvl: input file is output file"},
                      OverCase{"StatsOverItsInputFromItsStart", "\"$0\" stats c.tvl 1<> c.tvl", 1,
                               "c.tvl: input file is output file"},
                      OverCase{"StatsOfStandardInputAppendedToIt", "\"$0\" stats < c.tvl >> c.tvl",
                               1, "standard input: input file is output file"},
                      OverCase{"TraceOutputNamingItsInput", "\"$0\" trace -k a -o ./c.tvl c.tvl", 2,
                               "the output cannot be written over the input file"},
                      OverCase{"StatsOutputNamingItsInput", "\"$0\" stats -o c.tvl < c.tvl", 2,
                               "the output cannot be written over the input file"},
                      OverCase{"TraceOutputOverItsKeyFile",
                               "echo a > k.txt; \"$0\" trace --key-file k.txt -o "
                               "k.txt c.tvl",
                               2, "the output cannot be written over the key file"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The width of every line

struct WidthCase {
  const char* name;
  Args args;
};

class ReportWidth : public StudyCliTest, public ::testing::WithParamInterface<WidthCase> {};

// Off a terminal every line of trace, stats and crib fits 80 columns.
TEST_P(ReportWidth, EveryLineFitsEightyColumns) {
  Write("plain.txt", kPlain);
  Write("c.tvl", Encipher(kPlain, "lantern", "harbor"));
  Write("long.tvl", Encipher(kPlain, "thequickbrownfoxjumpsoverthelazydog", "zebra"));
  tavlock::NullAlphabetLog log;
  Write("grouped.tvl", tavlock::FormatCipherText(Encipher(kPlain, "lantern", "harbor")));
  // Serves as the list of keys and as the list of pre-keys. It holds lantern, the key of c.tvl,
  // between two others, but not harbor, its pre-key.
  Write("keys.txt", "anchor\nlantern\nlanterns\n");
  ProcessOptions options;
  // crib may search every short key: seconds here, longer under the
  // sanitizers on a busy machine.
  options.timeout = std::chrono::seconds(900);
  const ProcessResult result = Run(GetParam().args, options);
  // The exit status is left unchecked, as this test is about layout. What matters is that the run
  // ended by itself and printed something, for with no lines the loops below would pass without
  // testing anything.
  ASSERT_FALSE(result.timed_out);
  ASSERT_FALSE(result.out.empty()) << result.err;
  for (const std::string& line : Lines(result.out)) {
    EXPECT_LE(Columns(line), 80u) << line;
  }
  // Messages on standard error have to keep to the same width.
  for (const std::string& line : Lines(result.err)) EXPECT_LE(Columns(line), 80u) << line;
}

// Letters 101 to 175, which are exactly periods 5, 6 and 7. Like kPlainLetters it is computed from
// kPlain at start-up and must stay below it.
const std::string kLongCrib = LettersOf(kPlain).substr(100, 75);

// substr counts from 0 and --at from 1, so the piece taken from 103 is placed at 104, where it
// really stands in the text. The crib of sixty e's is the opposite case, a text that does not fit.
INSTANTIATE_TEST_SUITE_P(
    Study, ReportWidth,
    ::testing::Values(
        WidthCase{"TraceMixLongKey",
                  {"trace", "--mix", "-k", "thequickbrownfoxjumpsoverthelazydog", "-p",
                   std::string(300, 'q'), "plain.txt"}},
        WidthCase{"TraceDecrypt",
                  {"trace", "--decrypt", "-k", "lantern", "--letters", "1-60", "c.tvl"}},
        WidthCase{"StatsShort", {"stats", "--all-periods", "plain.txt"}},
        WidthCase{"StatsCipher", {"stats", "c.tvl"}},
        WidthCase{"CribDeterminedAllPatterns",
                  {"crib", "--crib", kLongCrib, "--all-patterns", "--prekeys", "keys.txt", "--keys",
                   "keys.txt", "c.tvl"}},
        WidthCase{"CribLongKeyAllPatterns",
                  {"crib", "--crib", kLongCrib, "--all-patterns", "long.tvl"}},
        WidthCase{"CribGrouped", {"crib", "--crib", kLongCrib, "grouped.tvl"}},
        WidthCase{"CribUndeterminedAtOnePlace",
                  {"crib", "--crib", LettersOf(kPlain).substr(103, 35), "--at", "104", "c.tvl"}},
        WidthCase{"CribUndeterminedAnywhere", {"crib", "--crib", "harbour", "c.tvl"}},
        WidthCase{"CribContradicted",
                  {"crib", "--crib", std::string(60, 'e'), "--at", "7", "c.tvl"}},
        WidthCase{"CribContradictedAnywhere", {"crib", "--crib", std::string(60, 'e'), "c.tvl"}}),
    [](const auto& info) { return std::string(info.param.name); });

// On a terminal wider than 80 columns, crib's report may use its width and
// no more.
TEST_F(StudyCliTest, CribReportFillsAWiderTerminal) {
  Write("c.tvl", Encipher(kPlain, "lantern", "harbor"));
  clitest::TerminalRun run({"crib", "--crib", kLongCrib, "--all-patterns", "c.tvl"},
                           {.working_directory = dir_.string(), .columns = 120, .rows = 40});
  ASSERT_TRUE(run.started());
  // The output is read to its end before the wait, since a program writing to a terminal that
  // nobody reads can block and then would not exit.
  run.ReadToEnd(std::chrono::seconds(600));
  // When no status arrives in time, -1 stands in for it; WIFEXITED is false for that value, so the
  // assertion below fails.
  const int status = run.Wait(std::chrono::seconds(10)).value_or(-1);
  const std::string& shown = run.shown();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
  std::size_t widest = 0;
  for (std::string line : Lines(shown)) {
    // A terminal sends each line feed as CR LF, and Lines removes just the LF. The CR left over
    // would count as a column and make a full line of 120 look like 121.
    if (line.ends_with('\r')) line.pop_back();
    widest = std::max(widest, Columns(line));
  }
  // Both bounds are needed: a report still laid out for 80 columns would pass the second alone.
  EXPECT_GT(widest, 80u) << shown;
  EXPECT_LE(widest, 120u) << shown;
}

// ---------------------------------------------------------------------------
// The command line

// -h clustered with another letter is not --help in front of a command:
// a command must come first.
TEST_F(StudyCliTest, HelpClusteredAsTheFirstArgumentIsAUsageError) {
  // The same letter is tried both ways: inside a cluster it gives the missing-command error with
  // status 2, and alone it prints the usage on standard output with status 0.
  const ProcessResult result = Run({"-hx"});
  ExpectOneLineError(result, 2);
  EXPECT_TRUE(result.err.starts_with("tavlock-cli: missing command before '-hx': encrypt, "))
      << result.err;
  const ProcessResult help = Run({"-h"});
  ExpectSuccess(help);
  EXPECT_TRUE(help.out.starts_with("Usage: tavlock-cli ")) << help.out;
}

}  // namespace
