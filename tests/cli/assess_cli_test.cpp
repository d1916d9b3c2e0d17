// tavlock-cli assess through the built binary: the screen and the JSON show
// what the analysis library measures for the same puzzle, within 80
// columns; the key may be typed at a prompt without echo; every input is
// read with a bound.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "json.h"
#include "process.h"
#include "tavlock/analysis/assess.h"
#include "terminal_run.h"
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

const std::string kKeys = "anchor\nbeacon\nlantero\nsailor\nlantern\ncompass\n";
const std::string kPrekeys = "anchor\nharbour\nbeacon\n";

struct ReportCase {
  const char* name;
  std::string key;
  std::string prekey;
  std::string key_entries;     // as the screen names them
  std::string prekey_line;     // the screen's pre-key line
  std::string verdict_starts;  // the verdict line's start
};

class AssessReport : public clitest::ToolTest, public ::testing::WithParamInterface<ReportCase> {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    Write("plain.txt", kPlain);
    Write("keys.txt", kKeys);
    Write("prekeys.txt", kPrekeys);
  }
};

// The JSON carries the library's own figures for the same puzzle and lists
// (all but the speed, which is measured afresh), and the screen shows them.
TEST_P(AssessReport, ShowsWhatTheLibraryMeasures) {
  const ReportCase& param = GetParam();
#if defined(TAVLOCK_CLI_TSAN)
  // An assessment runs every attack, minutes each under ThreadSanitizer; the
  // attack threads are the library's, whose tests run there.
  GTEST_SKIP() << "ThreadSanitizer build";
#elif defined(TAVLOCK_CLI_SANITIZED)
  // Slower under a sanitizer: one case stands for the table there.
  if (std::string_view(param.name) != "BothInTheLists") GTEST_SKIP() << "sanitized build";
#endif
  Args args{"assess", "-k", param.key, "--keys", "keys.txt", "--prekeys", "prekeys.txt"};
  if (!param.prekey.empty()) args.insert(args.end(), {"-p", param.prekey});
  Args json_args = args;
  json_args.insert(json_args.end(), {"--json", "plain.txt"});
  args.push_back("plain.txt");

  const std::vector<std::string> keys = Lines(kKeys);
  const std::vector<std::string> prekeys = Lines(kPrekeys);
  tavlock::analysis::AssessQuery query;
  query.plain_text = kPlain;
  query.key = param.key;
  query.prekey = param.prekey;
  query.key_words = keys;
  query.prekey_words = prekeys;
  const tavlock::analysis::Assessment expected = tavlock::analysis::Assess(query);

  ProcessOptions slow;
  slow.timeout = std::chrono::seconds(600);
  const ProcessResult json_run = Run(json_args, slow);
  ASSERT_TRUE(json_run.Exited(0)) << json_run.err;
  const std::optional<Json> parsed = ParseJson(json_run.out);
  ASSERT_TRUE(parsed && parsed->IsObject()) << json_run.out;
  const Json& json = *parsed;
  EXPECT_EQ(json["letters"].Number(), 518);
  const Json& dictionary = json["dictionary"];
  ASSERT_EQ(dictionary["key_entries"].Array().size(), expected.dictionary.key_entries.size());
  for (std::size_t i = 0; i < expected.dictionary.key_entries.size(); ++i) {
    EXPECT_EQ(dictionary["key_entries"].Array()[i].String(), expected.dictionary.key_entries[i]);
  }
  EXPECT_EQ(dictionary["prekey_entries"].Array().size(), expected.dictionary.prekey_entries.size());
  EXPECT_EQ(dictionary["prekey_empty"].Bool(), expected.dictionary.prekey_empty);
  EXPECT_EQ(dictionary["pairs"].Number(), expected.dictionary.pairs);
  EXPECT_EQ(dictionary["ranked_first"].Bool(), expected.dictionary.ranked_first);
  EXPECT_EQ(dictionary["solved"].Bool(), expected.dictionary.solved);
  EXPECT_EQ(dictionary["key_list_entries"].Number(), 6);
  const Json& crib = json["crib"];
  ASSERT_TRUE(expected.crib.at_start && expected.crib.anywhere);
  EXPECT_EQ(crib["at_start"].Number(), *expected.crib.at_start);
  EXPECT_EQ(crib["anywhere"].Number(), *expected.crib.anywhere);
  EXPECT_EQ(crib["worst_letter"].Number(), expected.crib.worst_place + 1);
  EXPECT_EQ(crib["one_period_enough"].Bool(), expected.crib.one_period_enough);
  EXPECT_NEAR(json["frequency"]["ic"].Number(), expected.frequency.ic, 1e-6);
  EXPECT_EQ(json["frequency"]["looks_english"].Bool(), false);

  const ProcessResult screen = Run(args, slow);
  ASSERT_TRUE(screen.Exited(0)) << screen.err;
  EXPECT_EQ(screen.err, "");
  for (const std::string& line : Lines(screen.out)) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_NE(screen.out.find("  Key: " + param.key_entries), std::string::npos) << screen.out;
  EXPECT_NE(screen.out.find(param.prekey_line), std::string::npos) << screen.out;
  EXPECT_NE(screen.out.find("\nVerdict: " + param.verdict_starts), std::string::npos) << screen.out;
  EXPECT_NE(screen.out.find("At the worst place (from letter " +
                            std::to_string(expected.crib.worst_place + 1) +
                            "): " + std::to_string(*expected.crib.anywhere) + " letters."),
            std::string::npos)
      << screen.out;
  // The verdict in JSON is the screen's, without its label.
  const std::string verdict = screen.out.substr(screen.out.find("\nVerdict: ") + 10);
  std::string joined;
  for (const std::string& line : Lines(verdict)) joined += (joined.empty() ? "" : " ") + line;
  EXPECT_EQ(json["verdict"].String(), joined);
  EXPECT_NE(
      joined.find("letters anywhere (" + std::to_string(*expected.crib.at_start) + " at the start"),
      std::string::npos)
      << joined;
}

INSTANTIATE_TEST_SUITE_P(
    Assess, AssessReport,
    ::testing::Values(
        ReportCase{"BothInTheLists", "lantern", "harbour", "in the list as lantero, lantern.",
                   "  Pre-key: in the list as harbour.", "falls to a dictionary attack in about "},
        ReportCase{"KeyNotInTheList", "zqxjkvw", "harbour",
                   "not in the list, nor any entry equivalent to it.",
                   "  Pre-key: in the list as harbour.",
                   "resists a dictionary attack over these lists; falls to a crib of "},
        ReportCase{"NoPrekey", "compass", "", "in the list as compass.",
                   "  Pre-key: none (the plain alphabet), which crack tries without a pre-key",
                   "falls to a dictionary attack in about "},
        ReportCase{"PrekeyNotInTheList", "lantern", "qzxv", "in the list as lantero, lantern.",
                   "  Pre-key: not in the list, nor any entry giving its alphabet.",
                   "resists a dictionary attack over these lists; falls to a crib of "}),
    [](const auto& info) { return std::string(info.param.name); });

class AssessTest : public clitest::ToolTest {};

// Without a key option the key is asked for on the terminal, not echoed.
TEST_F(AssessTest, AsksForTheKeyWithoutEcho) {
#ifdef TAVLOCK_CLI_SANITIZED
  GTEST_SKIP() << "an assessment takes minutes under a sanitizer; the prompt is encrypt's";
#endif
  Write("plain.txt", kPlain);
  Write("keys.txt", kKeys);
  clitest::TerminalRun run({"assess", "--keys", "keys.txt", "--prekeys", "keys.txt", "plain.txt"},
                          {.working_directory = dir_.string(), .standard_output = PathOf("out.txt")});
  ASSERT_TRUE(run.started());
  // Generous: under ThreadSanitizer the assessment takes minutes.
  run.ReadUntil("Key: ", std::chrono::seconds(600));
  const bool typed = run.found();
  if (typed) {
    EXPECT_FALSE(run.Echoes()) << "the key would be echoed";
    ASSERT_TRUE(run.Type("compass\n"));
  }
  run.ReadToEnd(std::chrono::seconds(600));
  const int status = run.Wait(std::chrono::seconds(10)).value_or(-1);
  const std::string& shown = run.shown();
  ASSERT_TRUE(typed) << shown;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
  EXPECT_EQ(shown.find("compass"), std::string::npos) << shown;
  EXPECT_NE(Read("out.txt").value_or("").find("  Key: in the list as compass."), std::string::npos)
      << Read("out.txt").value_or("");
}

struct RefusalCase {
  const char* name;
  Args args;
  std::string message;
  int status;
  std::optional<std::string> stdout_onto;  // standard output opened onto this file
};

class AssessRefusal : public clitest::ToolTest,
                      public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(AssessRefusal, RefusesAtOnceWithOneLine) {
  Write("plain.txt", kPlain);
  Write("keys.txt", kKeys);
  Write("long.txt", std::string(1024 * 1024 + 1, 'a'));
  ProcessOptions options;
  options.timeout = std::chrono::seconds(30);
  if (GetParam().stdout_onto) options.stdout_path = PathOf(*GetParam().stdout_onto);
  const ProcessResult result = Run(GetParam().args, options);
  EXPECT_FALSE(result.timed_out);
  ExpectOneLineError(result, GetParam().status);
  EXPECT_EQ(result.err, "tavlock-cli: " + GetParam().message + "\n");
  EXPECT_EQ(Read("plain.txt"), kPlain);
}

INSTANTIATE_TEST_SUITE_P(
    Assess, AssessRefusal,
    ::testing::Values(
        RefusalCase{
            "NoKeyAndNoTerminal",
            {"assess", "--keys", "keys.txt", "plain.txt"},
            "no key given and no terminal to ask for one: use --key-file FILE or --key TEXT",
            2,
            {}},
        RefusalCase{"KeyWithoutLetters",
                    {"assess", "-k", "12 34", "--keys", "keys.txt", "plain.txt"},
                    "the key needs at least one letter A to Z",
                    2,
                    {}},
        RefusalCase{"KeysFromDevZero",
                    {"assess", "-k", "lantern", "--keys", "/dev/zero", "plain.txt"},
                    "/dev/zero: line 1 of the key list is longer than 4096 bytes",
                    1,
                    {}},
        RefusalCase{"PrekeysFromDevZero",
                    {"assess", "-k", "lantern", "--keys", "keys.txt", "--prekeys", "/dev/zero",
                     "plain.txt"},
                    "/dev/zero: line 1 of the pre-key list is longer than 4096 bytes",
                    1,
                    {}},
        RefusalCase{
            "TextFromDevZero",
            {"assess", "-k", "lantern", "--keys", "keys.txt", "--prekeys", "keys.txt", "/dev/zero"},
            "/dev/zero: a text to assess may hold at most 1 MiB",
            1,
            {}},
        RefusalCase{
            "TextLongerThanAPuzzle",
            {"assess", "-k", "lantern", "--keys", "keys.txt", "--prekeys", "keys.txt", "long.txt"},
            "long.txt: a text to assess may hold at most 1 MiB",
            1,
            {}},
        RefusalCase{"ListOnDevStdinWithTheText",
                    {"assess", "-k", "lantern", "--keys", "/dev/stdin"},
                    "standard input cannot hold both the key list and the text",
                    2,
                    {}},
        RefusalCase{
            "ReportOntoTheText",
            {"assess", "-k", "lantern", "--keys", "keys.txt", "--prekeys", "keys.txt", "plain.txt"},
            "plain.txt: input file is output file",
            1,
            "plain.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
