// tavlock-cli crack through the built binary: its verdict, its table and
// JSON, its parts and their merge, and the limits on what it reads and
// writes. Expected figures come from the analysis library and the engine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "json.h"
#include "process.h"
#include "tavlock/analysis/crack.h"
#include "tavlock/analysis/english.h"
#include "tavlock/cipher.h"
#include "tool_test.h"

namespace {

using clitest::Args;
using clitest::ExpectOneLineError;
using clitest::Json;
using clitest::Lines;
using clitest::ParseJson;
using clitest::PrintTo;
using clitest::ProcessOptions;
using clitest::ProcessResult;

const std::string kPlain = clitest::kLighthouse;

std::string PrekeyAlphabet(const std::string& prekey) {
  tavlock::NullAlphabetLog log;
  if (tavlock::CleanKey(prekey).empty()) return std::string(tavlock::PlainAlphabet);
  return tavlock::MixAlphabet(prekey, tavlock::PlainAlphabet, log).str();
}

std::string Encipher(const std::string& text, const std::string& key, const std::string& prekey) {
  tavlock::NullAlphabetLog log;
  return tavlock::EncipherText(text, key, PrekeyAlphabet(prekey), log);
}

// Pronounceable nonsense, one a line, so that no decoy is a planted word.
std::string Decoys(std::size_t count, unsigned seed) {
  static const std::string kConsonants = "bcdfghjklmnpqrstvwxz";
  static const std::string kVowels = "aeiou";
  std::string list;
  unsigned state = seed;
  const auto next = [&] { return state = state * 1103515245u + 12345u, state >> 16; };
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t length = 4 + next() % 6;
    for (std::size_t k = 0; k < length; ++k) {
      list += k % 2 ? kVowels[next() % kVowels.size()] : kConsonants[next() % kConsonants.size()];
    }
    list += '\n';
  }
  return list;
}

// The table's rows: the lines after the header, up to "Pairs tried".
std::vector<std::string> Rows(const std::string& out) {
  std::vector<std::string> rows;
  bool in_table = false;
  for (const std::string& line : Lines(out)) {
    if (line.starts_with("Pairs tried:")) break;
    if (in_table) rows.push_back(line);
    if (line.starts_with("rank ")) in_table = true;
  }
  return rows;
}

std::vector<std::string> Cells(const std::string& row) {
  std::istringstream stream(row);
  std::vector<std::string> cells;
  for (std::string cell; stream >> cell;) cells.push_back(cell);
  return cells;
}

class CrackTest : public clitest::ToolTest {
 protected:
  // The letter, with the planted pair among decoys.
  void SetUp() override {
    ToolTest::SetUp();
    Write("cipher.txt", Encipher(kPlain, "lantern", "harbour"));
    Write("keys.txt", Decoys(40, 1) + "lantern\n" + Decoys(40, 2));
    Write("prekeys.txt", Decoys(6, 3) + "harbour\n" + Decoys(3, 4));
    Write("wrong-prekeys.txt", Decoys(10, 5));
  }

  Json JsonOf(const ProcessResult& result) const {
    const std::optional<Json> json = ParseJson(result.out);
    EXPECT_TRUE(json && json->IsObject()) << result.out << result.err;
    return json ? *json : Json{};
  }
};

// ---------------------------------------------------------------------------
// The verdict: solved or not, in the table and in JSON.

struct VerdictCase {
  const char* name;
  std::string prekeys;  // the list of candidate pre-keys
  bool json;
  bool solved;
};

class CrackVerdict : public CrackTest, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(CrackVerdict, SaysWhatWasFoundAndWritesThePlainTextOnlyWhenSolved) {
  const VerdictCase& param = GetParam();
  Args args{"crack", "--keys", "keys.txt", "--prekeys", param.prekeys, "-o", "plain.txt"};
  if (param.json) args.push_back("--json");
  args.push_back("cipher.txt");
  const ProcessResult result = Run(args);

  EXPECT_TRUE(result.Exited(param.solved ? 0 : 1)) << result.err;
  if (param.solved) {
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Read("plain.txt"), kPlain);
  } else {
    EXPECT_TRUE(result.err.starts_with("tavlock-cli: no pair reads as English: its best score "))
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_FALSE(Read("plain.txt")) << "-o written without a solution";
  }
  if (param.json) {
    const Json json = JsonOf(result);
    EXPECT_EQ(json["solved"].Bool(), param.solved);
    EXPECT_EQ(json["solved_score"].Number(),
              tavlock::analysis::CrackSolvedScore(
                  static_cast<std::uint64_t>(json["scored_letters"].Number()),
                  static_cast<std::uint64_t>(json["pairs_in_search"].Number())));
    EXPECT_TRUE(json["complete"].Bool());
    ASSERT_EQ(json["candidates"].Array().size(), 10u);
    EXPECT_EQ(json["candidates"].Array()[0]["key"].String() == "lantern", param.solved);
  } else {
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_GE(lines.size(), 2u) << result.out;
    EXPECT_TRUE(lines[0].starts_with(param.solved ? "Solved: the best pair reads as English"
                                                  : "No pair reads as English: the best scores "))
        << lines[0];
    EXPECT_EQ(Rows(result.out).size(), 10u) << result.out;  // --top's default
    // The score is explained where it is printed, with the least score that
    // counts in this run.
    EXPECT_NE(result.out.find("English prose scores about -4.2, random letters"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("-5.500 or more reads as English"), std::string::npos) << result.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Crack, CrackVerdict,
    ::testing::Values(VerdictCase{"SolvedTable", "prekeys.txt", false, true},
                      VerdictCase{"SolvedJson", "prekeys.txt", true, true},
                      VerdictCase{"NotSolvedTable", "wrong-prekeys.txt", false, false},
                      VerdictCase{"NotSolvedJson", "wrong-prekeys.txt", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The first line says what the search found and no more: too few letters
// to tell, a part's own finding, a part with no pair; the JSON gives null
// for a score none reaches, and whether the plain text goes on.
struct VerdictLineCase {
  const char* name;
  Args args;
  int status;
  std::vector<std::string> pieces;  // in the output, in order
  std::string message;              // on standard error, "" for none
};

class CrackVerdictLine : public CrackTest, public ::testing::WithParamInterface<VerdictLineCase> {};

TEST_P(CrackVerdictLine, SaysWhatTheSearchFound) {
  Write("short.txt", Encipher("The lighthouse keeper kept.\n", "lantern", "harbour"));
  const ProcessResult result = Run(GetParam().args);
  EXPECT_TRUE(result.Exited(GetParam().status)) << result.exit_code << " " << result.err;
  EXPECT_EQ(result.err,
            GetParam().message.empty() ? "" : "tavlock-cli: " + GetParam().message + "\n");
  // Each piece in order, however the lines are wrapped.
  std::string unwrapped = result.out;
  std::replace(unwrapped.begin(), unwrapped.end(), '\n', ' ');
  std::size_t at = 0;
  for (const std::string& piece : GetParam().pieces) {
    at = unwrapped.find(piece, at);
    EXPECT_NE(at, std::string::npos) << "no \"" << piece << "\" in order:\n" << result.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Crack, CrackVerdictLine,
    ::testing::Values(
        VerdictLineCase{"TooFewLetters",
                        {"crack", "--keys", "keys.txt", "--prekeys", "prekeys.txt", "short.txt"},
                        1,
                        {"No pair reads as English: the text has too few letters (23) to tell "
                         "English from chance.",
                         "Pairs tried: 810 of 810.", "Score: the mean log10 probability"},
                        "no pair reads as English: 23 letters are too few to tell English from "
                        "chance"},
        VerdictLineCase{
            "TooFewLettersJson",
            {"crack", "--keys", "keys.txt", "--prekeys", "prekeys.txt", "--json", "short.txt"},
            1,
            {R"({"solved":false,"solved_score":null,"complete":true,)"},
            "no pair reads as English: 23 letters are too few to tell English from chance"},
        VerdictLineCase{"PartSolved",
                        {"crack", "--keys", "keys.txt", "--prekeys", "prekeys.txt", "--node", "1/2",
                         "cipher.txt"},
                        0,
                        {"Solved: the best pair of part 1 of 2 reads as English (score -4.218, "
                         "-5.500 needed).",
                         "Pairs tried: 510 of 510 in part 1 of 2 (810 in the search)."},
                        ""},
        VerdictLineCase{"PartWithoutEnglish",
                        {"crack", "--keys", "keys.txt", "--prekeys", "prekeys.txt", "--node", "2/2",
                         "cipher.txt"},
                        0,
                        {"No pair of part 2 of 2 reads as English: the best scores -",
                         "Pairs tried: 300 of 300 in part 2 of 2 (810 in the search)."},
                        ""},
        VerdictLineCase{"EmptyPart",
                        {"crack", "--keys", "keys.txt", "--prekeys", "prekeys.txt", "--node", "3/3",
                         "cipher.txt"},
                        0,
                        {"No pair was tried in part 3 of 3.",
                         "Pairs tried: 0 of 0 in part 3 of 3 (810 in the search)."},
                        ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether the plain text goes on past the start a report keeps: a text
// shown whole does not, one longer does, and so does a text still coming
// down a pipe when the letters scored have come.
struct ContinuesCase {
  const char* name;
  const char* script;  // "$0" is the tool
  bool continues;
};

class CrackPlainTextContinues : public CrackTest,
                                public ::testing::WithParamInterface<ContinuesCase> {};

TEST_P(CrackPlainTextContinues, SaysWhetherThePlainTextGoesOn) {
  // 200 letters and a line break: the whole text is what is scored.
  std::string letters = kPlain;
  std::erase_if(letters, [](char ch) { return tavlock::CleanKey(std::string(1, ch)).empty(); });
  Write("letters.txt", Encipher(letters.substr(0, 200) + "\n", "lantern", "harbour"));
  Write("long.txt", Read("cipher.txt").value_or(""));
  ProcessOptions options;
  options.working_directory = dir_.string();
  const ProcessResult result =
      clitest::RunProcess("/bin/sh", {"-c", GetParam().script, TAVLOCK_CLI_PATH}, options);
  ASSERT_TRUE(result.Exited(0)) << result.err;
  const Json json = JsonOf(result);
  ASSERT_FALSE(json["candidates"].Array().empty());
  for (const Json& candidate : json["candidates"].Array()) {
    EXPECT_EQ(candidate["plaintext_continues"].Bool(), GetParam().continues);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Crack, CrackPlainTextContinues,
    ::testing::Values(
        ContinuesCase{"ShownWhole",
                      "\"$0\" crack --keys keys.txt --prekeys prekeys.txt --json letters.txt",
                      false},
        ContinuesCase{"Longer",
                      "\"$0\" crack --keys keys.txt --prekeys prekeys.txt --json long.txt", true},
        ContinuesCase{"StillComingDownAPipe",
                      "{ cat letters.txt; sleep 1; echo more; } | \"$0\" crack --keys keys.txt "
                      "--prekeys prekeys.txt --json",
                      true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The ranking and its table.

// The score is EnglishScore of the plain text's first 200 letters: for the
// letter and its true pair, a known figure.
TEST_F(CrackTest, ScoresThePlainTextsFirstLettersInEnglish) {
  const ProcessResult json =
      Run({"crack", "--keys", "keys.txt", "--prekeys", "prekeys.txt", "--json", "cipher.txt"});
  ASSERT_TRUE(json.Exited(0)) << json.err;
  std::string letters;
  for (const char ch : kPlain) {
    if (tavlock::CleanKey(std::string(1, ch)).size() == 1 && letters.size() < 200) letters += ch;
  }
  const Json best = JsonOf(json)["candidates"].Array()[0];
  EXPECT_EQ(best["score"].Number(), tavlock::analysis::EnglishScore(letters));
  EXPECT_NEAR(best["score"].Number(), -4.218, 0.0005);
  EXPECT_EQ(JsonOf(json)["scored_letters"].Number(), 200);

  const ProcessResult table =
      Run({"crack", "--keys", "keys.txt", "--prekeys", "prekeys.txt", "cipher.txt"});
  ASSERT_FALSE(Rows(table.out).empty()) << table.out;
  EXPECT_EQ(Cells(Rows(table.out)[0])[1], "-4.218") << table.out;
}

// Pairs of equal score stand in list order, whatever the threads: keys
// that are equivalent (lanter[no]) give the same plain text.
TEST_F(CrackTest, EqualScoresStandInListOrder) {
  for (const char* jobs : {"1", "7"}) {
    for (const auto& [list, first] :
         {std::pair{"lantero\nlantern\n", "lantero"}, std::pair{"lantern\nlantero\n", "lantern"}}) {
      Write("equal.txt", Decoys(30, 9) + list + Decoys(30, 10));
      const ProcessResult result = Run({"crack", "--keys", "equal.txt", "--prekeys", "prekeys.txt",
                                        "--top", "1", "-j", jobs, "--json", "cipher.txt"});
      ASSERT_TRUE(result.Exited(0)) << result.err;
      const Json json = JsonOf(result);
      ASSERT_EQ(json["candidates"].Array().size(), 1u);
      EXPECT_EQ(json["candidates"].Array()[0]["key"].String(), first) << "-j " << jobs;
    }
  }
}

// -j and --top at their limits, and past them.
TEST_F(CrackTest, TakesJobsAndTopUpToTheirLimits) {
  const ProcessResult one = Run({"crack", "--keys", "keys.txt", "--prekeys", "prekeys.txt", "-j",
                                 "1", "--json", "cipher.txt"});
  const ProcessResult most = Run({"crack", "--keys", "keys.txt", "--prekeys", "prekeys.txt", "-j",
                                  "1024", "--json", "cipher.txt"});
  ASSERT_TRUE(most.Exited(0)) << most.err;
  EXPECT_EQ(most.out, one.out);
  const ProcessResult top = Run({"crack", "--keys", "keys.txt", "--prekeys", "prekeys.txt", "--top",
                                 "10000", "--json", "cipher.txt"});
  ASSERT_TRUE(top.Exited(0)) << top.err;
  EXPECT_EQ(JsonOf(top)["candidates"].Array().size(), JsonOf(top)["pairs_in_search"].Number());

  ExpectOneLineError(Run({"crack", "--keys", "keys.txt", "-j", "1025", "cipher.txt"}), 2);
  EXPECT_EQ(Run({"crack", "--keys", "keys.txt", "-j", "1025", "cipher.txt"}).err,
            "tavlock-cli: option -j needs a number from 1 to 1024\n");
  EXPECT_EQ(Run({"crack", "--keys", "keys.txt", "--top", "10001", "cipher.txt"}).err,
            "tavlock-cli: option --top needs a number from 1 to 10000\n");
}

// The columns line up at any rank and with a pre-key of any length, and
// every line fits 80 columns.
TEST_F(CrackTest, ColumnsLineUpWithinEightyColumns) {
  const std::string long_prekey = "thequickbrownfoxjumpsoverthelazydog";
  Write("cipher-long.txt", Encipher(kPlain, "lantern", long_prekey));
  Write("long-prekeys.txt", Decoys(200, 11) + long_prekey + "\nab\n");
  const ProcessResult result = Run({"crack", "--keys", "keys.txt", "--prekeys", "long-prekeys.txt",
                                    "--top", "1500", "cipher-long.txt"});
  ASSERT_TRUE(result.Exited(0)) << result.err;
  for (const std::string& line : Lines(result.out)) {
    EXPECT_LE(line.size(), 80u) << line;
  }
  const std::vector<std::string> rows = Rows(result.out);
  ASSERT_EQ(rows.size(), 1500u);
  const std::string header = Lines(result.out)[1];
  const std::size_t key_column = header.find("  key  ") + 2;
  const std::size_t text_column = header.find("plain text begins");
  ASSERT_NE(key_column, std::string::npos) << header;
  // The long pre-key is cut with "..." to leave the excerpt its room.
  EXPECT_NE(rows[0].find("  thequickbrownfoxj...  lantern "), std::string::npos) << rows[0];
  for (const std::string& row : rows) {
    // The score ends where the header's does; the key and the excerpt start
    // in their columns.
    const std::string score = Cells(row)[1];
    EXPECT_EQ(row.find(score) + score.size(), header.find("score") + 5) << row;
    EXPECT_EQ(row.substr(key_column - 2, 3).find_first_not_of(' '), 2u) << row;
    EXPECT_EQ(row.substr(text_column - 2, 3).find_first_not_of(' '), 2u) << row;
  }
  EXPECT_TRUE(rows.back().starts_with("1500  ")) << rows.back();
  EXPECT_TRUE(rows[8].starts_with("   9  ")) << rows[8];
}

// JSON carries the text's bytes as JSON escapes them, not as \x escapes:
// every control byte and DEL as \u00XX, each byte that is not part of a
// UTF-8 character (overlong, a surrogate, past U+10FFFF, cut off at the
// text's end) as U+FFFD, characters as they are; the table escapes them.
struct EscapeCase {
  const char* name;
  std::string before;  // bytes before the letter, and after it
  std::string after;
  std::string json;   // in the best pair's "plaintext_start"
  std::string table;  // in the table's excerpt; "" for the same as the JSON
};

class CrackJsonEscapes : public CrackTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(CrackJsonEscapes, CarryTheTextsBytes) {
  const EscapeCase& c = GetParam();
  // Short enough that the plain text's start holds it whole.
  const std::string body = kPlain.substr(0, 120);
  Write("bytes.txt", Encipher(c.before + body + c.after, "lantern", "harbour"));
  const ProcessResult result = Run({"crack", "--keys", "keys.txt", "--prekeys", "prekeys.txt",
                                    "--top", "1", "--json", "bytes.txt"});
  ASSERT_TRUE(result.Exited(0) || result.Exited(1)) << result.err;
  ASSERT_TRUE(ParseJson(result.out)) << result.out;
  const std::size_t start = result.out.find(R"("plaintext_start":")");
  ASSERT_NE(start, std::string::npos) << result.out;
  const std::string value =
      result.out.substr(start, result.out.find(R"(","plaintext_continues")") - start);
  EXPECT_NE(value.find(c.json), std::string::npos) << value;
  EXPECT_TRUE(value.ends_with(c.after.empty() ? std::string() : c.json)) << value;
  const ProcessResult table =
      Run({"crack", "--keys", "keys.txt", "--prekeys", "prekeys.txt", "--top", "1", "bytes.txt"});
  if (!c.table.empty()) {
    EXPECT_NE(table.out.find(c.table), std::string::npos) << table.out;
  }
  EXPECT_EQ(table.out.find('\x1b'), std::string::npos) << "a control byte reached the terminal";
  EXPECT_EQ(table.out.find('\x7f'), std::string::npos) << "DEL reached the terminal";
}

INSTANTIATE_TEST_SUITE_P(
    Crack, CrackJsonEscapes,
    ::testing::Values(EscapeCase{"ControlsAndNul", std::string("\x01\x1b[2J\0 ", 7), "",
                                 R"("plaintext_start":"\u0001\u001b[2J\u0000 )",
                                 R"(\x01\x1b[2J\x00 )"},
                      EscapeCase{"UnitSeparatorAndDel", "\x1f\x7f ", "",
                                 R"("plaintext_start":"\u001f\u007f )", R"(\x1f\x7f )"},
                      EscapeCase{"QuoteBackslashAndBlanks", "\"\\\t\r\n", "",
                                 R"("plaintext_start":"\"\\\t\r\n)", ""},
                      EscapeCase{"Characters", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 ", "",
                                 "\"plaintext_start\":\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 ", ""},
                      EscapeCase{"Overlong", "\xc0\xaf\xe0\x80\xaf ", "",
                                 R"("plaintext_start":"\ufffd\ufffd\ufffd\ufffd\ufffd )", ""},
                      EscapeCase{"Surrogate", "\xed\xa0\x80 ", "",
                                 R"("plaintext_start":"\ufffd\ufffd\ufffd )", ""},
                      EscapeCase{"PastTheLastCharacter", "\xf4\x90\x80\x80 ", "",
                                 R"("plaintext_start":"\ufffd\ufffd\ufffd\ufffd )", ""},
                      EscapeCase{"CutAtTheEnd", "", "\xe2\x82", R"(\ufffd\ufffd)", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// -o receives the whole plain text, read as it is deciphered past the part
// that was scored.
TEST_F(CrackTest, StreamsTheWholePlainTextToOutput) {
  std::string text;
  while (text.size() < 3 * 1024 * 1024) text += kPlain;
  ProcessOptions options;
  options.input = Encipher(text, "lantern", "harbour");
  const ProcessResult result =
      Run({"crack", "--keys", "keys.txt", "--prekeys", "prekeys.txt", "-o", "plain.txt"}, options);
  ASSERT_TRUE(result.Exited(0)) << result.err;
  const std::optional<std::string> plain = Read("plain.txt");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->size(), text.size());
  EXPECT_TRUE(*plain == text);
}

// Without --keys: the system word list, less the entries that are another
// entry plus a possessive; a list named is taken as given.
TEST_F(CrackTest, DefaultListLeavesOutPossessives) {
  const std::string system_list = "/usr/share/dict/words";
  const std::optional<std::string> words = [&]() -> std::optional<std::string> {
    std::ifstream file(system_list, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
  }();
  if (!words) GTEST_SKIP() << "no " << system_list;
  std::set<std::string> entries;
  for (const std::string& line : Lines(*words)) entries.insert(tavlock::CleanKey(line));
  std::set<std::string> kept;
  std::size_t possessives = 0;
  for (const std::string& line : Lines(*words)) {
    if (line.ends_with("'s") &&
        entries.contains(tavlock::CleanKey(line.substr(0, line.size() - 2)))) {
      ++possessives;
      continue;
    }
    if (!tavlock::CleanKey(line).empty()) kept.insert(tavlock::CleanKey(line));
  }
  ASSERT_GT(possessives, 1000u);
  Write("cipher-word.txt", Encipher(kPlain, "lantern", ""));
  const ProcessResult system = Run({"crack", "--json", "--top", "1", "cipher-word.txt"});
  ASSERT_TRUE(system.Exited(0)) << system.err;
  EXPECT_EQ(JsonOf(system)["pairs_in_search"].Number(), static_cast<double>(kept.size()));
  EXPECT_EQ(JsonOf(system)["candidates"].Array()[0]["key"].String(), "lantern");
  const ProcessResult named =
      Run({"crack", "--keys", system_list, "--json", "--top", "1", "cipher-word.txt"});
  ASSERT_TRUE(named.Exited(0)) << named.err;
  EXPECT_GT(JsonOf(named)["pairs_in_search"].Number(), static_cast<double>(kept.size()));
}

// ---------------------------------------------------------------------------
// Parts of one search and their merge.

// Parts and the candidates kept (--top).
using PartsCase = std::tuple<int, int>;

class CrackParts : public CrackTest, public ::testing::WithParamInterface<PartsCase> {};

// Every pair is in one part: with --top as large as the search, the union
// of the parts' candidates is the single run's; merged, the parts print
// exactly what the single run prints, table and JSON, and with a smaller
// --top no more rows than it, though each part keeps as many.
TEST_P(CrackParts, UniteIntoTheSingleRun) {
  const auto [parts, top] = GetParam();
  Write("few-keys.txt", Decoys(25, 12) + "lantern\n");
  // Every pair kept, or a few of 810 pairs in two blocks, which two parts
  // take one each.
  const bool every_pair = top == 300;
  const Args search{"crack",
                    "--keys",
                    every_pair ? "few-keys.txt" : "keys.txt",
                    "--prekeys",
                    "prekeys.txt",
                    "--top",
                    std::to_string(top)};
  Args single_args = search;
  single_args.insert(single_args.end(), {"--json", "cipher.txt"});
  const ProcessResult single = Run(single_args);
  ASSERT_TRUE(single.Exited(0)) << single.err;
  const Json whole = JsonOf(single);
  if (every_pair) {
    ASSERT_EQ(whole["candidates"].Array().size(), whole["pairs_in_search"].Number());
  }

  std::multiset<std::string> united;
  Args merge{"crack", "--merge"};
  for (int part = 1; part <= parts; ++part) {
    Args args = search;
    const std::string node = std::to_string(part) + "/" + std::to_string(parts);
    args.insert(args.end(), {"--node", node, "--json", "cipher.txt"});
    const ProcessResult result = Run(args);
    ASSERT_TRUE(result.Exited(0)) << node << ": " << result.err;
    const std::string name = "part" + std::to_string(part) + ".json";
    Write(name, result.out);
    merge.push_back(name);
    const Json json = JsonOf(result);
    EXPECT_EQ(json["part"].Number(), part);
    EXPECT_EQ(json["parts"].Number(), parts);
    EXPECT_EQ(json["search"].String(), whole["search"].String());
    for (const Json& candidate : json["candidates"].Array()) {
      united.insert(candidate["prekey"].String() + "/" + candidate["key"].String());
    }
  }
  std::multiset<std::string> expected;
  for (const Json& candidate : whole["candidates"].Array()) {
    expected.insert(candidate["prekey"].String() + "/" + candidate["key"].String());
  }
  if (every_pair) {
    EXPECT_EQ(united, expected);
  } else if (parts > 1) {
    EXPECT_GT(united.size(), expected.size()) << "the parts keep more than the merge may show";
  }

  std::reverse(merge.begin() + 2, merge.end());  // in any order
  Args merge_json = merge;
  merge_json.push_back("--json");
  const ProcessResult merged_json = Run(merge_json);
  ASSERT_TRUE(merged_json.Exited(0)) << merged_json.err;
  EXPECT_EQ(merged_json.out, single.out);
  Args single_table = search;
  single_table.push_back("cipher.txt");
  const ProcessResult merged_table = Run(merge);
  ASSERT_TRUE(merged_table.Exited(0)) << merged_table.err;
  EXPECT_EQ(merged_table.out, Run(single_table).out);
  EXPECT_EQ(Rows(merged_table.out).size(), std::min<std::size_t>(top, united.size()));
}

INSTANTIATE_TEST_SUITE_P(Crack, CrackParts,
                         ::testing::Combine(::testing::Range(1, 8), ::testing::Values(300, 3)),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + "PartsTop" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Whatever escapes a JSON writer chooses, a part reads back as the same
// part: "\/", "\u0800", a surrogate pair, an escaped letter.
TEST_F(CrackTest, MergeReadsAPartWhateverItsEscapes) {
  Write("marked.txt", "\xe0\xa0\x80/\xf0\x9f\x98\x80 " + Read("cipher.txt").value_or(""));
  Args merge{"crack", "--merge"};
  Args escaped{"crack", "--merge"};
  for (const char* node : {"1/2", "2/2"}) {
    const ProcessResult part = Run({"crack", "--keys", "keys.txt", "--prekeys", "prekeys.txt",
                                    "--node", node, "--json", "marked.txt"});
    ASSERT_TRUE(part.Exited(0)) << part.err;
    const std::string name = std::string(node, 1);
    Write(name + ".json", part.out);
    std::string text = part.out;
    for (const auto& [raw, escape] : std::vector<std::pair<std::string, std::string>>{
             {"\xe0\xa0\x80", "\\u0800"},
             {"/", "\\/"},
             {"\xf0\x9f\x98\x80", "\\ud83d\\ude00"},
             {"\"prekey\":\"h", "\"prekey\":\"\\u0068"}}) {
      for (std::size_t at = text.find(raw); at != std::string::npos;
           at = text.find(raw, at + escape.size())) {
        text.replace(at, raw.size(), escape);
      }
    }
    ASSERT_NE(text.find("\\u0800\\/\\ud83d\\ude00 "), std::string::npos) << text;
    Write(name + "-escaped.json", text);
    merge.push_back(name + ".json");
    escaped.push_back(name + "-escaped.json");
  }
  const ProcessResult plain = Run(merge);
  ASSERT_TRUE(plain.Exited(0)) << plain.err;
  EXPECT_NE(plain.out.find("\xe0\xa0\x80/\xf0\x9f\x98\x80 The lighthouse"), std::string::npos)
      << plain.out;
  const ProcessResult read_back = Run(escaped);
  EXPECT_TRUE(read_back.Exited(0)) << read_back.err;
  EXPECT_EQ(read_back.out, plain.out);
}

// A part that finds nothing English exits 0: the merge gives the verdict,
// with a single run's exit status.
TEST_F(CrackTest, MergeGivesTheVerdict) {
  Args merge{"crack", "--merge"};
  for (const char* node : {"1/2", "2/2"}) {
    const ProcessResult part = Run({"crack", "--keys", "keys.txt", "--prekeys", "wrong-prekeys.txt",
                                    "--node", node, "--json", "cipher.txt"});
    EXPECT_TRUE(part.Exited(0)) << part.err;
    EXPECT_FALSE(JsonOf(part)["solved"].Bool());
    Write(std::string(node, 1) + ".json", part.out);
    merge.push_back(std::string(node, 1) + ".json");
  }
  const ProcessResult merged = Run(merge);
  EXPECT_TRUE(merged.Exited(1));
  EXPECT_TRUE(merged.out.starts_with("No pair reads as English")) << merged.out;
  EXPECT_TRUE(merged.err.starts_with("tavlock-cli: no pair reads as English")) << merged.err;
}

// A part's text edited: the first `from` after `after` becomes `to`.
std::string Edited(std::string text, std::string_view after, std::string_view from,
                   std::string_view to) {
  const std::size_t start = text.find(after);
  const std::size_t at = start == std::string::npos ? start : text.find(from, start);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The part with the first value of member `name` replaced by `value`.
std::string WithValue(std::string text, const std::string& name, std::string_view value) {
  const std::size_t at = text.find("\"" + name + "\":") + name.size() + 3;
  text.replace(at, text.find_first_of(",}", at) - at, value);
  return text;
}

// The number after `name` in a part, and the part with it changed by `by`.
std::uint64_t NumberOf(const std::string& text, const std::string& name) {
  return std::stoull(text.substr(text.find(name) + name.size()));
}
std::string Shifted(std::string text, const std::string& name, std::int64_t by) {
  const std::string old = std::to_string(NumberOf(text, name));
  const std::string shifted = std::to_string(static_cast<std::int64_t>(NumberOf(text, name)) + by);
  return Edited(std::move(text), name, name + old, name + shifted);
}

struct MergeRefusal {
  const char* name;
  std::vector<std::string> files;  // of the parts written below
  std::string message;
  // forged.json: a part written below as an editor or a forger changed it.
  const char* forged_from = "1.json";
  std::string (*forge)(const std::string& part) = nullptr;
};

class CrackMergeRefusal : public CrackTest, public ::testing::WithParamInterface<MergeRefusal> {};

TEST_P(CrackMergeRefusal, NamesWhatIsWrong) {
  const auto part = [&](const std::string& node, const std::string& prekeys,
                        const std::string& name) {
    const ProcessResult result = Run({"crack", "--keys", "keys.txt", "--prekeys", prekeys, "--node",
                                      node, "--json", "cipher.txt"});
    ASSERT_TRUE(result.Exited(0)) << result.err;
    Write(name, result.out);
  };
  part("1/3", "prekeys.txt", "1.json");
  part("2/3", "prekeys.txt", "2.json");
  part("3/3", "prekeys.txt", "3.json");
  part("3/3", "wrong-prekeys.txt", "3-other.json");
  Write("2-copy.json", Read("2.json").value_or(""));
  std::string interrupted = Read("3.json").value_or("");
  interrupted.replace(interrupted.find(R"("complete":true)"), 15, R"("complete":false)");
  Write("3-interrupted.json", interrupted);
  Write("text.json", R"({"solved":true})");
  Write("broken.json", R"({"part":1,)");
  if (GetParam().forge != nullptr) {
    const std::string original = Read(GetParam().forged_from).value_or("");
    const std::string forged = GetParam().forge(original);
    ASSERT_NE(forged, original) << "the edit found nothing to change";
    Write("forged.json", forged);
  }

  Args args{"crack", "--merge"};
  args.insert(args.end(), GetParam().files.begin(), GetParam().files.end());
  const ProcessResult result = Run(args);
  ExpectOneLineError(result, 1);
  EXPECT_EQ(result.err, "tavlock-cli: " + GetParam().message + "\n");
}

// What names a part as not crack's own.
std::string NotAPart(std::string_view why) {
  return "forged.json: not the --json result of a crack part (" + std::string(why) + ")";
}

const std::vector<std::string> kForgedFirst = {"forged.json", "2.json", "3.json"};

INSTANTIATE_TEST_SUITE_P(
    Crack, CrackMergeRefusal,
    ::testing::Values(
        MergeRefusal{
            "PartMissing", {"1.json", "3.json"}, "cannot merge the parts: part 2 of 3 is missing"},
        MergeRefusal{
            "PartsMissing", {"2.json"}, "cannot merge the parts: parts 1 and 3 of 3 are missing"},
        MergeRefusal{"PartRepeated",
                     {"1.json", "2.json", "2-copy.json", "3.json"},
                     "2.json and 2-copy.json are both part 2 of 3"},
        MergeRefusal{
            "FileNamedTwice", {"1.json", "2.json", "3.json", "1.json"}, "1.json is named twice"},
        MergeRefusal{"PartOfAnotherSearch",
                     {"1.json", "2.json", "3-other.json"},
                     "cannot merge the parts: the parts are not of one search: their lists, texts "
                     "or counts of candidates differ"},
        MergeRefusal{"PartInterrupted",
                     {"1.json", "2.json", "3-interrupted.json"},
                     "cannot merge the parts: part 3 of 3 did not finish"},
        MergeRefusal{"NotAPart",
                     {"1.json", "text.json"},
                     "text.json: not the --json result of a crack part (no \"part\")"},
        MergeRefusal{"NotJson",
                     {"broken.json"},
                     "broken.json: not the --json result of a crack part (not JSON: a "
                     "member's name expected at byte 11)"},
        // Counts a finished search cannot have.
        MergeRefusal{
            "PairsTriedCutDown", kForgedFirst, "cannot merge the parts: part 1 of 3 did not finish",
            "1.json",
            [](const std::string& part) { return Shifted(part, R"("pairs_tried":)", -1); }},
        MergeRefusal{
            "PairsShortOfTheSearch", kForgedFirst,
            "cannot merge the parts: their pairs add up to 809, not the search's 810", "1.json",
            [](const std::string& part) {
              return Shifted(Shifted(part, R"("pairs_tried":)", -1), R"("pairs_total":)", -1);
            }},
        MergeRefusal{"PairsBeyondTheSearch", kForgedFirst,
                     NotAPart("its counts of pairs do not add up"), "1.json",
                     [](const std::string& part) {
                       return Shifted(Shifted(part, R"("pairs_tried":)", 1000), R"("pairs_total":)",
                                      1000);
                     }},
        MergeRefusal{"MoreCandidatesThanTop", kForgedFirst,
                     NotAPart("more candidates than its \"top\""), "1.json",
                     [](const std::string& part) {
                       return Edited(part, R"("top":)", R"("top":10)", R"("top":2)");
                     }},
        MergeRefusal{"MoreCandidatesThanPairsTried", kForgedFirst,
                     NotAPart("more candidates than pairs tried"), "1.json",
                     [](const std::string& part) {
                       return WithValue(WithValue(part, "pairs_tried", "1"), "pairs_total", "1");
                     }},
        // Candidates a search cannot give.
        MergeRefusal{"RankFromZero", kForgedFirst,
                     NotAPart("its candidates are not ranked from 1 in order"), "1.json",
                     [](const std::string& part) {
                       return Edited(part, R"("candidates":)", R"("rank":1,)", R"("rank":0,)");
                     }},
        MergeRefusal{"ScoreAboveZero", kForgedFirst,
                     NotAPart("the score of candidate 1 (pre-key harbour, key lantern) is not a "
                              "score English can give"),
                     "1.json",
                     [](const std::string& part) { return WithValue(part, "score", "1e308"); }},
        MergeRefusal{"ScoreRaised", kForgedFirst,
                     NotAPart("candidate 1 (pre-key harbour, key lantern) does not score -3.000 on "
                              "the letters scored"),
                     "1.json",
                     [](const std::string& part) {
                       return WithValue(WithValue(part, "score", "-3.0"), "search_score", "-3.0");
                     }},
        MergeRefusal{"SearchScoreRaised", kForgedFirst,
                     NotAPart("the search score of candidate 1 (pre-key harbour, key lantern) is "
                              "neither its score nor below every score"),
                     "1.json",
                     [](const std::string& part) { return WithValue(part, "search_score", "-4"); }},
        MergeRefusal{"KeyWithControls", kForgedFirst,
                     NotAPart("the keys of candidate 1 are not keys as crack cleans them"),
                     "1.json",
                     [](const std::string& part) {
                       return Edited(part, R"("rank":1,)", R"("key":"lantern")",
                                     R"("key":"lan\u001b[2Jtern")");
                     }},
        MergeRefusal{
            "PrekeyInCapitals", kForgedFirst,
            NotAPart("the keys of candidate 1 are not keys as crack cleans them"), "1.json",
            [](const std::string& part) {
              return Edited(part, R"("rank":1,)", R"("prekey":"harbour")", R"("prekey":"Harbour")");
            }},
        MergeRefusal{"EntryZero", kForgedFirst, NotAPart("\"prekey_entry\" is out of range"),
                     "1.json",
                     [](const std::string& part) { return WithValue(part, "prekey_entry", "0"); }},
        MergeRefusal{"PlainTextEdited", kForgedFirst,
                     NotAPart("the plain text of candidate 1 (pre-key harbour, key lantern) is not "
                              "what its keys decipher"),
                     "1.json",
                     [](const std::string& part) {
                       return Edited(part, R"("rank":1,)", R"("plaintext_start":"The)",
                                     R"("plaintext_start":"Thy)");
                     }},
        MergeRefusal{"ScoredTextEdited", kForgedFirst,
                     NotAPart("candidate 1 (pre-key harbour, key lantern) does not score -4.218 on "
                              "the letters scored"),
                     "1.json",
                     [](const std::string& part) {
                       std::string forged = part;
                       const std::size_t at = forged.find(R"("scored_text":")") + 15;
                       forged[at + 1] = forged[at + 1] == 'a' ? 'b' : 'a';
                       return forged;
                     }},
        MergeRefusal{"ScoredTextCut", kForgedFirst,
                     NotAPart("its scored letters are not letters of a text crack scores"),
                     "1.json",
                     [](const std::string& part) {
                       return Edited(part, R"("scored_text":")", R"("scored_text":")",
                                     R"("scored_text":"1)");
                     }},
        MergeRefusal{"ScoredTextOfAnEmptyPartEdited",
                     {"1.json", "2.json", "forged.json"},
                     "1.json and forged.json were not scored on the same letters",
                     "3.json",
                     [](const std::string& part) {
                       std::string forged = part;
                       const std::size_t at = forged.find(R"("scored_text":")") + 15;
                       forged[at] = forged[at] == 'a' ? 'b' : 'a';
                       return forged;
                     }},
        // What the reader takes as JSON, and no more.
        MergeRefusal{"PartAsADecimal", kForgedFirst, NotAPart("\"part\" is not a count"), "1.json",
                     [](const std::string& part) { return WithValue(part, "part", "1.0"); }},
        MergeRefusal{"SearchIdCut", kForgedFirst,
                     NotAPart("\"search\" is not 16 hexadecimal digits"), "1.json",
                     [](const std::string& part) {
                       return WithValue(part, "search", "\"0123456789abcde\"");
                     }},
        MergeRefusal{
            "FourBillionParts", kForgedFirst, NotAPart("its part is out of range"), "1.json",
            [](const std::string& part) { return WithValue(part, "parts", "4000000000"); }},
        MergeRefusal{
            "RawControlCharacter", kForgedFirst,
            NotAPart("not JSON: a control character in a string at byte 11"), "1.json",
            [](const std::string& part) { return "{\"note\":\"\x1f\"," + part.substr(1); }},
        MergeRefusal{
            "BrokenSurrogatePair", kForgedFirst, NotAPart("not JSON: a bad \\u escape at byte 22"),
            "1.json",
            [](const std::string& part) { return R"({"note":"\ud800\u0041",)" + part.substr(1); }},
        MergeRefusal{
            "LoneLowSurrogate", kForgedFirst, NotAPart("not JSON: a bad \\u escape at byte 16"),
            "1.json",
            [](const std::string& part) { return R"({"note":"\udc00",)" + part.substr(1); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// What crack reads and writes.

struct FileCase {
  const char* name;
  Args args;
  std::string message;
  int status;
  std::optional<std::string> input;        // standard input
  std::optional<std::string> stdout_onto;  // standard output opened onto this file
};

class CrackFiles : public CrackTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(CrackFiles, RefusesAtOnceAndLeavesEveryFileAsItWas) {
  const FileCase& param = GetParam();
  Write("long-line.txt", "lantern\nharbour\n" + std::string(5000, 'x') + "\n");
  const std::optional<std::string> keys = Read("keys.txt");
  const std::optional<std::string> cipher = Read("cipher.txt");
  ProcessOptions options;
  options.timeout = std::chrono::seconds(30);
  if (param.input) {
    // A short input stands for one that never ends: fed as 64 KiB of it
    // again and again, past any bound.
    std::string block;
    while (block.size() < 64 * 1024) block += *param.input;
    options.input = block;
    options.input_repeat = 2000;
  }
  if (param.stdout_onto) options.stdout_path = PathOf(*param.stdout_onto);
  const ProcessResult result = Run(param.args, options);
  EXPECT_FALSE(result.timed_out);
  ExpectOneLineError(result, param.status);
  EXPECT_EQ(result.err, "tavlock-cli: " + param.message + "\n");
  EXPECT_EQ(Read("keys.txt"), keys);
  EXPECT_EQ(Read("cipher.txt"), cipher);
  EXPECT_FALSE(Read("plain.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Crack, CrackFiles,
    ::testing::Values(
        FileCase{"OutputOntoTheKeyList",
                 {"crack", "--keys", "keys.txt", "-o", "keys.txt", "cipher.txt"},
                 "the plain text file cannot be written over the key list",
                 2,
                 {},
                 {}},
        FileCase{"OutputOntoThePrekeyList",
                 {"crack", "--keys", "prekeys.txt", "--prekeys", "keys.txt", "-o", "./keys.txt",
                  "cipher.txt"},
                 "the plain text file cannot be written over the pre-key list",
                 2,
                 {},
                 {}},
        FileCase{"OutputOntoTheText",
                 {"crack", "--keys", "keys.txt", "-o", "cipher.txt", "cipher.txt"},
                 "the plain text file cannot be written over the input file",
                 2,
                 {},
                 {}},
        FileCase{"OutputOntoTheSystemList",
                 {"crack", "-o", "/usr/share/dict/words", "cipher.txt"},
                 "the plain text file cannot be written over the key list",
                 2,
                 {},
                 {}},
        FileCase{"OutputOntoTheReport",
                 {"crack", "--keys", "keys.txt", "-o", "-", "cipher.txt"},
                 "the report and the plain text file cannot both go to standard output",
                 2,
                 {},
                 {}},
        FileCase{"ReportOntoTheText",
                 {"crack", "--keys", "keys.txt", "--prekeys", "prekeys.txt", "cipher.txt"},
                 "cipher.txt: input file is output file",
                 1,
                 {},
                 "cipher.txt"},
        FileCase{"ListOnDevStdinWithTheText",
                 {"crack", "--keys", "/dev/stdin"},
                 "standard input cannot hold both the key list and the text",
                 2,
                 "lantern\n",
                 {}},
        FileCase{"KeysFromDevZero",
                 {"crack", "--keys", "/dev/zero", "cipher.txt"},
                 "/dev/zero: line 1 of the key list is longer than 4096 bytes",
                 1,
                 {},
                 {}},
        FileCase{"PrekeysFromDevZero",
                 {"crack", "--keys", "keys.txt", "--prekeys", "/dev/zero", "cipher.txt"},
                 "/dev/zero: line 1 of the pre-key list is longer than 4096 bytes",
                 1,
                 {},
                 {}},
        FileCase{"EndlessKeysOnAPipe",
                 {"crack", "--keys", "-", "-o", "plain.txt", "cipher.txt"},
                 "standard input: the key list may hold at most 64 MiB",
                 1,
                 "lantern\n",
                 {}},
        FileCase{"LongEntryInAFile",
                 {"crack", "--keys", "long-line.txt", "cipher.txt"},
                 "long-line.txt: line 3 of the key list is longer than 4096 bytes",
                 1,
                 {},
                 {}},
        FileCase{"TextFromDevZero",
                 {"crack", "--keys", "keys.txt", "-o", "plain.txt", "/dev/zero"},
                 "the text holds no letter to attack in its first 1 MiB",
                 1,
                 {},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
