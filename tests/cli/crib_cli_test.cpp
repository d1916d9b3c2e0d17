// tavlock-cli crib as its users meet it, run as the built binary: its four
// verdicts and what each says, its edges, the key list, the bounds of what
// it reads and the files it never writes over, its JSON, and Ctrl+C.
#include <gtest/gtest.h>
#include <signal.h>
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
#include "tavlock/analysis/crib.h"
#include "tavlock/analysis/english.h"
#include "tavlock/analysis/key_patterns.h"
#include "tavlock/cipher.h"
#include "terminal_run.h"
#include "tool_test.h"

namespace {

using clitest::Args;
using clitest::ExpectOneLineError;
using clitest::Json;
using clitest::LettersOf;
using clitest::ParseJson;
using clitest::PrintTo;
using clitest::ProcessOptions;
using clitest::ProcessResult;

const std::string kPlain = clitest::kLighthouse;

const std::string kLetters = LettersOf(kPlain);

std::string PrekeyAlphabet(const std::string& prekey) {
  tavlock::NullAlphabetLog log;
  return tavlock::PreKeyAlphabet(prekey, log).str();
}

std::string Encipher(const std::string& text, const std::string& key, const std::string& prekey) {
  tavlock::NullAlphabetLog log;
  return tavlock::EncipherText(text, key, PrekeyAlphabet(prekey), log);
}

std::string Decipher(const std::string& text, const std::string& key,
                     const std::string& prekey_alphabet) {
  tavlock::NullAlphabetLog log;
  return tavlock::DecipherText(text, key, prekey_alphabet, log);
}

class CribCliTest : public clitest::ToolTest {
 protected:
  ProcessResult Shell(const std::string& script,
                      std::chrono::seconds timeout = std::chrono::seconds(30)) const {
    ProcessOptions options;
    options.working_directory = dir_.string();
    options.timeout = timeout;
    return clitest::RunProcess("/bin/sh", {"-c", script, TAVLOCK_CLI_PATH}, options);
  }

  // A run that may search every short key: seconds here, far longer under
  // the sanitizers on a busy machine.
  ProcessResult RunSearch(const Args& args) const {
    ProcessOptions options;
    options.timeout = std::chrono::seconds(900);
    return Run(args, options);
  }

  // crib --json: the object, whatever the exit status.
  Json RunJson(Args args, int status) const {
    args.push_back("--json");
    const ProcessResult result = RunSearch(args);
    EXPECT_TRUE(result.Exited(status)) << "exit " << result.exit_code << ": " << result.err;
    const std::optional<Json> json = ParseJson(result.out);
    EXPECT_TRUE(json && json->IsObject()) << result.out;
    return json ? *json : Json{};
  }
};

// ---------------------------------------------------------------------------
// True cribs at their true places

struct TrueCribCase {
  const char* name;
  std::string key;
  std::string prekey;
  std::size_t at;  // the crib's first letter, from 1
  std::size_t letters;
};

class TrueCrib : public CribCliTest, public ::testing::WithParamInterface<TrueCribCase> {};

// A stretch of the real plain text at its real place is never contradicted,
// and a key given for it deciphers the whole text exactly.
TEST_P(TrueCrib, IsNeverContradictedAndAnyKeyGivenIsRight) {
  const TrueCribCase& param = GetParam();
  Write("c.tvl", Encipher(kPlain, param.key, param.prekey));
  const std::string crib = kLetters.substr(param.at - 1, param.letters);
  ASSERT_EQ(crib.size(), param.letters);
  const ProcessResult result = RunSearch({"crib", "--crib", crib, "--at", std::to_string(param.at),
                                          "--json", "-o", "plain.txt", "c.tvl"});
  const std::optional<Json> json = ParseJson(result.out);
  ASSERT_TRUE(json && json->IsObject()) << result.out << result.err;
  const std::string verdict = (*json)["verdict"].String();
  EXPECT_NE(verdict, "contradicted") << result.out;
  if (verdict == "determined" || verdict == "confirmed") {
    EXPECT_TRUE(result.Exited(0)) << result.err;
    EXPECT_EQ((*json)["letter"].Number(), static_cast<double>(param.at));
    EXPECT_EQ(
        Decipher(*Read("c.tvl"), (*json)["key"].String(), (*json)["prekey_alphabet"].String()),
        kPlain);
    EXPECT_EQ(Read("plain.txt"), kPlain);
    EXPECT_EQ((*json)["plaintext"].String(), kPlain);
  } else {
    EXPECT_EQ(verdict, "undetermined");
    EXPECT_TRUE(result.Exited(1)) << result.err;
    EXPECT_FALSE(Read("plain.txt"));
    EXPECT_EQ((*json)["letter"].Number(), static_cast<double>(param.at));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Crib, TrueCrib,
    ::testing::Values(TrueCribCase{"OneLetter", "lantern", "harbor", 300, 1},
                      TrueCribCase{"AShortWord", "q", "", 17, 7},
                      TrueCribCase{"HalfAPeriod", "zebraquay", "pilot", 30, 12},
                      TrueCribCase{"OnePeriodAcrossTwo", "thicket", "", 111, 25},
                      TrueCribCase{"OneWholePeriod", "mop", "harbor", 76, 25},
                      TrueCribCase{"ThirtyFiveLetters", "lantern", "harbor", 348, 35},
                      TrueCribCase{"FiftyAtAnyPlace", "thequickbrownfoxjumpsoverthelazydog",
                                   "zebra", 213, 50},
                      TrueCribCase{"FiftyOnTwoPeriods", "ab", "xylophone", 51, 50},
                      TrueCribCase{"TheWholeText", "mintgrove", "harbour", 1, 518},
                      TrueCribCase{"AHundredAtTheEnd", "kestrel", "q", 419, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// The pre-key alphabet found is named the plain alphabet, no pre-key, when
// it is one, and only then.
class CribPrekeyAlphabet : public CribCliTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CribPrekeyAlphabet, IsNamedPlainOnlyWhenItIs) {
  Write("c.tvl", Encipher(kPlain, "lantern", GetParam()));
  const ProcessResult result =
      RunSearch({"crib", "--crib", kLetters.substr(0, 75), "--at", "1", "c.tvl"});
  ASSERT_TRUE(result.Exited(0)) << result.err;
  const std::string line = "Pre-key alphabet: " + PrekeyAlphabet(GetParam());
  EXPECT_NE(
      result.out.find(line + (GetParam().empty() ? "  (the plain alphabet: no pre-key)\n" : "\n")),
      std::string::npos)
      << result.out;
}

INSTANTIATE_TEST_SUITE_P(Crib, CribPrekeyAlphabet, ::testing::Values("", "harbor"),
                         [](const auto& info) {
                           return info.param.empty() ? std::string("NoPrekey")
                                                     : std::string("APrekey");
                         });

// ---------------------------------------------------------------------------
// Contradicted: only with a proof

TEST_F(CribCliTest, ContradictedGivesTheProof) {
  const std::string cipher = Encipher(kPlain, "lantern", "harbor");
  Write("c.tvl", cipher);
  // Two places of period 2 whose cipher letters are the same: the crib puts
  // one plain letter at both.
  const std::string cipher_letters = LettersOf(cipher);
  std::size_t first = 25;
  std::size_t second = 0;
  for (; first < 50 && second == 0; ++first) {
    for (std::size_t j = first + 1; j < 50; ++j) {
      if ((cipher_letters[j] & ~32) == (cipher_letters[first] & ~32)) {
        second = j;
        break;
      }
    }
  }
  --first;
  ASSERT_NE(second, 0u) << "no repeated cipher letter in period 2";
  std::string crib = kLetters.substr(25, 25);
  crib[first - 25] = 'q';
  crib[second - 25] = 'q';

  const Json json = RunJson({"crib", "--crib", crib, "--at", "26", "c.tvl"}, 1);
  EXPECT_EQ(json["verdict"].String(), "contradicted");
  EXPECT_EQ(json["letter"].Number(), 26);
  const Json& why = json["contradiction"];
  EXPECT_EQ(why["kind"].String(), "repeated_pair");
  EXPECT_EQ(why["period"].Number(), 2);
  EXPECT_EQ(why["places"].Array()[0].Number(), static_cast<double>(first - 25 + 1));
  EXPECT_EQ(why["places"].Array()[1].Number(), static_cast<double>(second - 25 + 1));
  EXPECT_EQ(why["plain"].String(), "q");

  const ProcessResult text = Run({"crib", "--crib", crib, "--at", "26", "c.tvl"});
  EXPECT_TRUE(text.Exited(1));
  const std::string proof =
      "Verdict: contradicted. The crib does not fit at letter 26: in period "
      "2, places " +
      std::to_string(first - 25 + 1) + " and " + std::to_string(second - 25 + 1) +
      " both encipher the plain letter q as " +
      std::string(1, static_cast<char>(cipher_letters[first] & ~32));
  std::string flat = text.out;
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  EXPECT_TRUE(flat.starts_with(proof)) << text.out;
  EXPECT_EQ(text.err, "tavlock-cli: contradicted: the crib does not fit at letter 26\n");

  // Nowhere in the text: said so, with no place named.
  const ProcessResult nowhere = Run({"crib", "--crib", std::string(60, 'e'), "c.tvl"});
  EXPECT_TRUE(nowhere.Exited(1));
  EXPECT_TRUE(nowhere.out.starts_with(
      "Verdict: contradicted. The crib does not fit anywhere in the text: at each of\n459 "
      "places"))
      << nowhere.out;
  EXPECT_EQ(nowhere.err, "tavlock-cli: contradicted: the crib does not fit anywhere in the text\n");
}

// ---------------------------------------------------------------------------
// The edges

// A crib of the whole text is the whole plain text: nothing lies outside it.
TEST_F(CribCliTest, CribExactlyAsLongAsTheText) {
  const std::string plain = kLetters.substr(0, 75);
  Write("c.tvl", Encipher(plain, "lantern", "harbor"));
  const Json json = RunJson({"crib", "--crib", plain, "-o", "plain.txt", "c.tvl"}, 0);
  EXPECT_EQ(json["verdict"].String(), "determined");
  EXPECT_EQ(json["letter"].Number(), 1);
  EXPECT_EQ(json["outside_letters"].Number(), 0);
  EXPECT_EQ(json["consistent_places"].Number(), 1);
  EXPECT_EQ(Read("plain.txt"), plain);
}

// Four letters before the crib are a quadgram: they count in the score of
// the letters outside it.
TEST_F(CribCliTest, FourLettersBeforeTheCribCountInItsScore) {
  const std::string plain = kLetters.substr(0, 79);
  Write("c.tvl", Encipher(plain, "lantern", "harbor"));
  const Json json = RunJson({"crib", "--crib", plain.substr(4), "--at", "5", "c.tvl"}, 0);
  EXPECT_EQ(json["verdict"].String(), "determined");
  EXPECT_EQ(json["outside_letters"].Number(), 4);
  const double four = tavlock::analysis::EnglishScore(plain.substr(0, 4));
  EXPECT_GT(four, tavlock::analysis::EnglishScoreFloor());
  EXPECT_NEAR(json["outside_score"].Number(), four, 1e-4);
  EXPECT_NEAR(json["score"].Number(), tavlock::analysis::EnglishScore(plain), 1e-4);
}

// A crib of one whole period and three letters of the next leaves the key
// open: a key the search finds needs enough letters outside the crib to be
// told from the wrong ones. With exactly as many as a search of this size
// needs, it is confirmed, unless they do not read as English; with too few,
// the refusal gives both figures.
TEST_F(CribCliTest, ConfirmationWithExactlyTheLettersItNeeds) {
  const std::string crib = kLetters.substr(0, 28);
  const auto run = [&](std::size_t outside, int status, bool json) {
    Write("c.tvl", Encipher(kLetters.substr(0, 28 + outside), "lamp", "harbour"));
    Args args{"crib", "--crib", crib, "--at", "1", "c.tvl"};
    if (json) return std::optional<Json>(RunJson(args, status));
    const ProcessResult result = RunSearch(args);
    EXPECT_TRUE(result.Exited(status)) << result.err;
    Json text;
    text.value = result.out;
    return std::optional<Json>(text);
  };

  const Json few = *run(20, 1, true);
  EXPECT_EQ(few["verdict"].String(), "undetermined");
  EXPECT_EQ(few["outside_letters"].Number(), 20);
  const auto judged = static_cast<std::uint64_t>(few["unconfirmed_keys"].Number());
  const auto fitting = static_cast<std::uint64_t>(few["search"]["fitting_keys"].Number());
  ASSERT_GT(fitting, 0u);
  const std::uint64_t needed = tavlock::analysis::CribNeededLetters(judged + fitting);
  EXPECT_EQ(few["needed_letters"].Number(), static_cast<double>(needed));

  std::string said = run(20, 1, false)->String();
  std::replace(said.begin(), said.end(), '\n', ' ');
  EXPECT_NE(said.find("Keys fit the crib, but the 20 letters of the text outside it are too few "
                      "to tell whether one is right: " +
                      std::to_string(needed) + " would be enough"),
            std::string::npos)
      << said;

  const Json enough = *run(needed, 0, true);
  EXPECT_EQ(enough["verdict"].String(), "confirmed");
  EXPECT_EQ(enough["outside_letters"].Number(), static_cast<double>(needed));
  EXPECT_TRUE(tavlock::analysis::EquivalentKeys(enough["key"].String(), "lamp"))
      << enough["key"].String();

  // As many letters, but letters that do not read as English: no key is
  // taken, and the report says that it was the text, not its length, and
  // where the search ran.
  std::string random;
  for (unsigned state = 7; random.size() < needed;) {
    state = state * 1103515245u + 12345u;
    random += static_cast<char>('a' + (state >> 16) % 26);
  }
  Write("c.tvl", Encipher(crib + random, "lamp", "harbour"));
  const ProcessResult flat = RunSearch({"crib", "--crib", crib, "--at", "1", "c.tvl"});
  EXPECT_TRUE(flat.Exited(1)) << flat.err;
  said = flat.out;
  std::replace(said.begin(), said.end(), '\n', ' ');
  EXPECT_NE(said.find("Key search from a period the crib pins down: tried every key of 1 to 6 "
                      "letters (--keys FILE adds a list); "),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("No key search"), std::string::npos) << said;
  EXPECT_NE(said.find("Keys fit the crib, but with none of them does the text outside it read as "
                      "English."),
            std::string::npos)
      << said;
}

// A short crib at a fixed place: the same verdict and the same reasons,
// every time.
TEST_F(CribCliTest, ShortCribAtAFixedPlace) {
  Write("c.tvl", Encipher(kPlain, "lantern", "harbor"));
  const ProcessResult result = Run({"crib", "--crib", "lighthouse", "--at", "4", "c.tvl"});
  EXPECT_TRUE(result.Exited(1));
  EXPECT_EQ(result.out,
            "Verdict: undetermined. The crib is consistent with the text at letter 4, but it\n"
            "does not give the key.\n"
            "The crib covers, in periods of 25 letters (counting from 1):\n"
            "  period 1, places 4 to 13: 10 letters\n"
            "Two whole consecutive periods would give the key: the crib would need 62 more\n"
            "letters after it, or 3 before and 37 after it.\n"
            "No key search: the crib pins down the alphabet of no period (that takes most of\n"
            "a period's 25 letters).\n");
  EXPECT_EQ(result.err,
            "tavlock-cli: undetermined: the crib fits at letter 4 but does not give the key\n");
  const Json json = RunJson({"crib", "--crib", "lighthouse", "--at", "4", "c.tvl"}, 1);
  const Json& coverage = json["coverage"];
  ASSERT_EQ(coverage["parts"].Array().size(), 1u);
  EXPECT_EQ(coverage["parts"].Array()[0]["period"].Number(), 1);
  EXPECT_EQ(coverage["parts"].Array()[0]["first_place"].Number(), 4);
  EXPECT_EQ(coverage["parts"].Array()[0]["letters"].Number(), 10);
  EXPECT_TRUE(coverage["more_before"].IsNull());
  EXPECT_EQ(coverage["more_after"].Number(), 62);
  EXPECT_EQ(coverage["more_both"].Number(), 40);
  EXPECT_EQ(coverage["both_before"].Number(), 3);
}

// Without --at, a crib consistent at many places is found at none.
TEST_F(CribCliTest, CribConsistentAtManyPlacesIsFoundAtNone) {
  Write("c.tvl", Encipher(kPlain, "lantern", "harbor"));
  const Json json = RunJson({"crib", "--crib", "harbour", "-o", "plain.txt", "c.tvl"}, 1);
  EXPECT_EQ(json["verdict"].String(), "undetermined");
  EXPECT_GT(json["consistent_places"].Number(), 5);
  EXPECT_EQ(json["first_consistent"].Array().size(), 5u);
  EXPECT_FALSE(json.Has("key"));
  EXPECT_FALSE(json.Has("coverage"));
  EXPECT_FALSE(Read("plain.txt"));
  const ProcessResult text = Run({"crib", "--crib", "harbour", "c.tvl"});
  EXPECT_EQ(text.out.find("found"), std::string::npos) << text.out;
}

// ---------------------------------------------------------------------------
// --keys

// From one whole period the search reaches a word of the list that is
// longer than the keys it tries one by one, and the solution names it.
TEST_F(CribCliTest, KeysOfTheListAreTriedAndNamed) {
  Write("c.tvl", Encipher(kPlain, "lantern", "harbor"));
  Write("keys.txt", "anchor\nLantern\n\nbeacon\nlan tern\n");
  const std::string crib = kLetters.substr(347, 35);

  const Json open = RunJson({"crib", "--crib", crib, "--at", "348", "c.tvl"}, 1);
  EXPECT_EQ(open["verdict"].String(), "undetermined");
  EXPECT_EQ(open["search"]["longest_exhaustive"].Number(), 6);
  EXPECT_EQ(open["search"]["list_keys"].Number(), 0);

  const Json found = RunJson(
      {"crib", "--crib", crib, "--at", "348", "--keys", "keys.txt", "-o", "plain.txt", "c.tvl"}, 0);
  EXPECT_EQ(found["verdict"].String(), "confirmed");
  EXPECT_EQ(found["search"]["list_keys"].Number(), 3);
  ASSERT_EQ(found["key_words"].Array().size(), 1u);
  EXPECT_EQ(found["key_words"].Array()[0].String(), "lantern");
  EXPECT_EQ(Read("plain.txt"), kPlain);

  const ProcessResult text =
      RunSearch({"crib", "--crib", crib, "--at", "348", "--keys", "keys.txt", "c.tvl"});
  EXPECT_TRUE(text.Exited(0)) << text.err;
  EXPECT_NE(text.out.find("\nKeys in the list: lantern\n"), std::string::npos) << text.out;
}

// The shortest pattern by default, every pattern on request.
TEST_F(CribCliTest, OnePatternOfPrekeysUnlessAllAreAskedFor) {
  Write("c.tvl", Encipher(kPlain, "lantern", "harbor"));
  const std::string crib = kLetters.substr(347, 50);
  const ProcessResult shortest = Run({"crib", "--crib", crib, "--at", "348", "c.tvl"});
  EXPECT_TRUE(shortest.Exited(0)) << shortest.err;
  EXPECT_NE(shortest.out.find("\nShortest pre-keys: har[ab]o[rs]  (4 pre-keys)\n"
                              "                   (and 3 longer patterns: --all-patterns shows "
                              "them)\n"),
            std::string::npos)
      << shortest.out;
  const ProcessResult all = Run({"crib", "--crib", crib, "--at", "348", "--all-patterns", "c.tvl"});
  EXPECT_TRUE(all.Exited(0)) << all.err;
  EXPECT_NE(all.out.find("\n                   x[xy]i[xyz]k"), std::string::npos) << all.out;
  EXPECT_EQ(all.out.find("--all-patterns shows"), std::string::npos) << all.out;
}

// A cipher text in groups of five deciphers to groups of five; the report's
// excerpt shows the letters without the groups.
TEST_F(CribCliTest, GroupedTextIsShownWithoutItsGroups) {
  Write("c.tvl", tavlock::FormatCipherText(Encipher(kPlain, "lantern", "harbor")));
  const ProcessResult result = Run({"crib", "--crib", kLetters.substr(0, 75), "c.tvl"});
  EXPECT_TRUE(result.Exited(0)) << result.err;
  std::string upper = kLetters;
  for (char& ch : upper) ch = static_cast<char>(ch & ~32);
  EXPECT_NE(result.out.find("Plain text begins:\n  " + upper.substr(0, 78) + "\n"),
            std::string::npos)
      << result.out;
}

// ---------------------------------------------------------------------------
// What crib reads, and what it never writes over

struct ReadCase {
  const char* name;
  std::string script;
  int status;
  std::string message;
};

class CribReads : public CribCliTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(CribReads, EndsAtOnceWithTheFileAndTheBound) {
  Write("c.tvl", Encipher(kPlain, "lantern", "harbor"));
  Write("keys.txt", "anchor\nbeacon\n" + std::string(4097, 'x') + "\nlantern\n");
  Write("crib.txt", "lighthouse");
  const std::string before = *Read("c.tvl");
  const ProcessResult result = Shell(GetParam().script);
  ExpectOneLineError(result, GetParam().status);
  EXPECT_EQ(result.err, "tavlock-cli: " + GetParam().message + "\n");
  EXPECT_EQ(Read("c.tvl"), before);
  EXPECT_FALSE(Read("plain.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Crib, CribReads,
    ::testing::Values(
        ReadCase{"KeysFromDevZero", "\"$0\" crib --crib the --keys /dev/zero c.tvl", 1,
                 "/dev/zero: line 1 of the key list is longer than 4096 bytes"},
        ReadCase{"PrekeysFromDevZero", "\"$0\" crib --crib the --prekeys /dev/zero c.tvl", 1,
                 "/dev/zero: line 1 of the pre-key list is longer than 4096 bytes"},
        ReadCase{"AnEntryTooLong", "\"$0\" crib --crib the --keys keys.txt c.tvl", 1,
                 "keys.txt: line 3 of the key list is longer than 4096 bytes"},
        ReadCase{"AListThatNeverEnds", "yes lantern | \"$0\" crib --crib the --keys - c.tvl", 1,
                 "standard input: the key list may hold at most 64 MiB"},
        // A sparse file: refused by its size, before a byte is read.
        ReadCase{"AListFileTooBig",
                 "truncate -s 65M big.txt; \"$0\" crib --crib the --prekeys big.txt c.tvl", 1,
                 "big.txt: the pre-key list may hold at most 64 MiB"},
        ReadCase{"CribFromDevZero", "\"$0\" crib --crib-file /dev/zero c.tvl", 1,
                 "/dev/zero: a crib may hold at most 1 MiB"},
        ReadCase{"TextFromDevZero", "\"$0\" crib --crib the -o plain.txt < /dev/zero", 1,
                 "standard input: a cipher text for crib may hold at most 64 MiB"},
        ReadCase{"OutputOverTheText", "\"$0\" crib --crib the -o c.tvl c.tvl", 2,
                 "the output cannot be written over the input file"},
        ReadCase{"OutputOverTheKeyList",
                 "cp keys.txt k.txt; \"$0\" crib --crib the --keys k.txt -o k.txt c.tvl", 2,
                 "the output cannot be written over the key list"},
        ReadCase{"OutputOverThePrekeyList",
                 "echo harbor > p.txt; \"$0\" crib --crib the --prekeys p.txt -o ./p.txt c.tvl", 2,
                 "the output cannot be written over the pre-key list"},
        ReadCase{"OutputOverTheCribFile", "\"$0\" crib --crib-file crib.txt -o crib.txt c.tvl", 2,
                 "the output cannot be written over the crib file"},
        ReadCase{"PlainTextToStandardOutput", "\"$0\" crib --crib the -o - c.tvl", 2,
                 "the report and the output cannot both go to standard output"},
        ReadCase{"PlainTextToDevStdout", "\"$0\" crib --crib the -o /dev/stdout c.tvl", 2,
                 "the report and the output cannot both go to standard output"},
        ReadCase{"ReportAppendedToTheText",
                 "ulimit -f 20000; \"$0\" crib --crib the c.tvl >> c.tvl", 1,
                 "c.tvl: input file is output file"},
        ReadCase{"KeysOnDevStdinBesideTheText",
                 "echo lantern | \"$0\" crib --crib the --keys /dev/stdin", 2,
                 "standard input cannot hold both the key list and the text"},
        ReadCase{"CribFileOnDevStdinBesideTheText", "\"$0\" crib --crib-file /dev/stdin < c.tvl", 2,
                 "standard input cannot hold both the crib and the text"},
        ReadCase{"AtZero", "\"$0\" crib --crib the --at 0 c.tvl", 2,
                 "option --at counts the text's letters from 1"},
        ReadCase{"AtPastTheEnd", "\"$0\" crib --crib 'a stormy' --at 513 c.tvl", 2,
                 "at letter 513 the crib (7 letters) runs past the end of the text (518 "
                 "letters)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each bound at its edge: a file or a pipe of exactly as much as the bound
// allows is read (and the crib, "lighthouse" among blanks, is examined at
// letter 4, where it leaves the key open), one byte more is refused, and a
// file far too big is refused by its size before a byte is read.
struct EdgeCase {
  const char* name;
  std::string script;
  std::string message;  // "" for a read that the bound allows
};

class CribBoundEdges : public CribCliTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(CribBoundEdges, AllowAsMuchAsTheBoundAndNoMore) {
  Write("c.tvl", Encipher(kPlain, "lantern", "harbor"));
  const auto padded = [](std::string text, std::size_t size) {
    text.resize(size, ' ');
    return text;
  };
  Write("crib-1mib.txt", padded("lighthouse", 1 << 20));
  Write("crib-over.txt", padded("lighthouse", (1 << 20) + 1));
  // 64 MiB of one entry of 4,095 letters, again and again: one entry.
  if (GetParam().script.find("list-64mib.txt") != std::string::npos) {
    std::string list;
    while (list.size() < std::size_t{64} << 20) list += std::string(4095, 'x') + "\n";
    Write("list-64mib.txt", list);
  }
  Write("crlf.txt", "anchor\r\n" + std::string(4096, 'y') + "\r\nlantern\r\n");
  const ProcessResult result = Shell(GetParam().script);
  if (GetParam().message.empty()) {
    EXPECT_TRUE(result.Exited(1)) << result.exit_code << " " << result.err;
    EXPECT_EQ(result.err,
              "tavlock-cli: undetermined: the crib fits at letter 4 but does not give the key\n");
  } else {
    ExpectOneLineError(result, 1);
    EXPECT_EQ(result.err, "tavlock-cli: " + GetParam().message + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Crib, CribBoundEdges,
    ::testing::Values(
        EdgeCase{"CribFileOfExactly1MiB", "\"$0\" crib --crib-file crib-1mib.txt --at 4 c.tvl", ""},
        EdgeCase{"CribFileOneByteOver", "\"$0\" crib --crib-file crib-over.txt --at 4 c.tvl",
                 "crib-over.txt: a crib may hold at most 1 MiB"},
        EdgeCase{"PipedCribOfExactly1MiB",
                 "cat crib-1mib.txt | \"$0\" crib --crib-file - --at 4 c.tvl", ""},
        EdgeCase{"PipedCribOneByteOver",
                 "cat crib-over.txt | \"$0\" crib --crib-file - --at 4 c.tvl",
                 "standard input: a crib may hold at most 1 MiB"},
        EdgeCase{"SparseCribFileOf100GB",
                 "truncate -s 100G huge.txt && \"$0\" crib --crib-file huge.txt --at 4 c.tvl",
                 "huge.txt: a crib may hold at most 1 MiB"},
        EdgeCase{"ListOfExactly64MiB",
                 "\"$0\" crib --crib lighthouse --at 4 --keys list-64mib.txt c.tvl", ""},
        EdgeCase{"PipedListOfExactly64MiB",
                 "cat list-64mib.txt | \"$0\" crib --crib lighthouse --at 4 --keys - c.tvl", ""},
        EdgeCase{"PipedListOneByteOver",
                 "{ cat list-64mib.txt; echo; } | \"$0\" crib --crib lighthouse --at 4 --keys - "
                 "c.tvl",
                 "standard input: the key list may hold at most 64 MiB"},
        EdgeCase{"CrLfEntryOfExactly4096Bytes",
                 "\"$0\" crib --crib lighthouse --at 4 --prekeys crlf.txt c.tvl", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The key list on standard input by its path, the text from a file: allowed.
TEST_F(CribCliTest, KeyListMayBeDevStdinWhenTheTextIsAFile) {
  Write("c.tvl", Encipher(kPlain, "lantern", "harbor"));
  const ProcessResult result =
      Shell("echo lantern | \"$0\" crib --crib '" + kLetters.substr(347, 35) +
                "' --at 348 --keys /dev/stdin c.tvl",
            std::chrono::seconds(900));
  EXPECT_TRUE(result.Exited(0)) << result.err;
  EXPECT_NE(result.out.find("\nKeys in the list: lantern\n"), std::string::npos) << result.out;
}

// ---------------------------------------------------------------------------
// JSON

// The plain text in --json is the text's characters as JSON escapes them:
// a NUL byte as \u0000, a byte that is not UTF-8 as U+FFFD, a character
// cut between two of the tool's reads whole.
TEST_F(CribCliTest, JsonCarriesTheTextsCharacters) {
  std::string plain = kPlain.substr(0, 120) + std::string("\0 \xff \xc3\xa9 \t\"\\\r\n", 12);
  // A character across the first read's end (256 KiB).
  plain += std::string(256 * 1024 - 1 - plain.size(), '.') + "\xc3\xa9 The end.\n";
  const std::string cipher = Encipher(plain, "lantern", "harbor");
  Write("c.tvl", cipher);
  const ProcessResult result =
      Run({"crib", "--crib", kLetters.substr(0, 75), "--json", "-o", "plain.txt", "c.tvl"});
  EXPECT_TRUE(result.Exited(0)) << result.err;
  EXPECT_NE(result.out.find(R"(\u0000 \ufffd é \t\"\\\r\n)"), std::string::npos);
  EXPECT_EQ(result.out.find("\\x00"), std::string::npos);
  const std::optional<Json> json = ParseJson(result.out);
  ASSERT_TRUE(json) << result.out.substr(0, 400);
  std::string expected = plain;
  expected.replace(expected.find('\xff'), 1, "\xef\xbf\xbd");
  EXPECT_EQ((*json)["plaintext"].String(), expected);
  // The plain text file has the bytes themselves.
  EXPECT_EQ(Read("plain.txt"), plain);
}

// ---------------------------------------------------------------------------
// A long run on a terminal

// The progress of a run over a long text shows on the terminal; Ctrl+C
// stops it, erases the progress, prints what was found so far as
// interrupted, leaves -o unwritten and ends the tool by the signal.
TEST_F(CribCliTest, ProgressOnATerminalAndCtrlCStopsTheSearch) {
  std::string text;
  while (text.size() < 8 * 1024 * 1024) text += kPlain;
  Write("c.tvl", Encipher(text, "lantern", "harbor"));
  const std::string crib = kLetters.substr(347, 35);

  clitest::TerminalRun run({"crib", "--crib", crib, "-o", "plain.txt", "c.tvl"},
                           {.working_directory = dir_.string()});
  ASSERT_TRUE(run.started());
  run.ReadUntil(" places (", std::chrono::seconds(60));
  const bool interrupted = run.found();
  if (interrupted) run.Signal(SIGINT);
  run.ReadToEnd(std::chrono::seconds(60));
  const int status = run.Wait(std::chrono::seconds(10)).value_or(-1);
  const std::string& shown = run.shown();
  ASSERT_TRUE(interrupted) << "no progress shown: " << shown;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << shown;
  EXPECT_NE(shown.find("\rexamining places: "), std::string::npos) << shown;
  EXPECT_NE(shown.find("\r\x1b[KInterrupted after examining "), std::string::npos) << shown;
  EXPECT_NE(shown.find("tavlock-cli: interrupted after examining "), std::string::npos) << shown;
  EXPECT_FALSE(Read("plain.txt"));
}

// Off a terminal, nothing but the report and the verdict's line.
TEST_F(CribCliTest, NoProgressOffATerminal) {
  Write("c.tvl", Encipher(kPlain, "lantern", "harbor"));
  const ProcessResult result = RunSearch({"crib", "--crib", kLetters.substr(347, 35), "c.tvl"});
  EXPECT_TRUE(result.Exited(1));
  EXPECT_EQ(result.err.find('\r'), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
}

}  // namespace
