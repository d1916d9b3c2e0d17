// tavlock-cli assess through the built binary: the screen and the JSON show
// what the analysis library measures for the same puzzle, within 80
// columns; the key may be typed at a prompt without echo; every input is
// read with a bound.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "json.h"
#include "process.h"
#include "tavlock/analysis/assess.h"
#include "tavlock/analysis/crack.h"
#include "tavlock/analysis/crib.h"
#include "tavlock/analysis/english.h"
#include "tavlock/analysis/key_patterns.h"
#include "tavlock/analysis/stats.h"
#include "tavlock/cipher.h"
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

// Runs the assess command on small puzzles and holds its JSON and its screen against results
// worked out in the test process. One table compares the report with a direct call of the
// library's assessment. The other enciphers each text itself, repeats the dictionary, crib and
// letter-count attacks on it, and then looks for the report's sentences. The JSON run comes before
// the screen run there, because its figures, once checked, are filled into the sentences expected
// on the screen. The remaining tests type the key at a terminal and feed the command input it has
// to refuse.
const std::string kPlain = clitest::kLighthouse;

// lantero and lantern work as the same key, so a puzzle keyed with either finds two entries here,
// and the report names them in the order of this list. The count of 6 entries is also checked in
// the JSON.
const std::string kKeys = "anchor\nbeacon\nlantero\nsailor\nlantern\ncompass\n";
const std::string kPrekeys = "anchor\nharbour\nbeacon\n";

// Why a case of a table of assessments does not run in this build: an
// assessment runs every attack, minutes each under ThreadSanitizer (the
// attack threads are the library's, whose tests run there), and slower under
// the other sanitizers, where the one case `kept` stands for the table.
std::optional<std::string> Skipped(std::string_view name, std::string_view kept) {
#if defined(TAVLOCK_CLI_TSAN)
  (void)name;
  (void)kept;
  return "ThreadSanitizer build";
#elif defined(TAVLOCK_CLI_SANITIZED)
  // The names are compared as text, so a case that stands for its table has to keep the name its
  // test passes as `kept`; after a rename on one side only, the whole table would be skipped.
  if (name != kept) return "sanitized build";
  return std::nullopt;
#else
  (void)name;
  (void)kept;
  return std::nullopt;
#endif
}

// The command lines of one assessment of plain.txt with keys.txt and
// prekeys.txt: with --json, and for the screen.
std::pair<Args, Args> AssessArgs(const std::string& key, const std::string& prekey) {
  Args args{"assess", "-k", key, "--keys", "keys.txt", "--prekeys", "prekeys.txt"};
  if (!prekey.empty()) args.insert(args.end(), {"-p", prekey});
  // The copy is taken before the text's name is added, so that each command line ends with
  // plain.txt once. The JSON line is the first of the returned pair. An empty pre-key leaves -p
  // out altogether instead of passing an empty argument.
  Args json_args = args;
  json_args.insert(json_args.end(), {"--json", "plain.txt"});
  args.push_back("plain.txt");
  return {json_args, args};
}

struct ReportCase {
  const char* name;
  std::string key;
  std::string prekey;
  std::string key_entries;     // as the screen names them
  std::string prekey_line;     // the screen's pre-key line
  std::string verdict_starts;  // the verdict line's start
};

// Assessments, which may take minutes under a sanitizer on a busy machine.
class AssessRuns : public clitest::ToolTest {
 protected:
  ProcessResult RunSlow(const Args& args) const {
    ProcessOptions slow;
    slow.timeout = std::chrono::seconds(600);
    return Run(args, slow);
  }
  // The --json object of a run that succeeds; nothing when it does not.
  std::optional<Json> RunJson(const Args& args) const {
    const ProcessResult run = RunSlow(args);
    // These are EXPECTs because a fatal ASSERT returns without a value, which a function returning
    // an optional cannot do. The same conditions are tested again below to return nothing, and the
    // caller's ASSERT_TRUE then ends the test.
    EXPECT_TRUE(run.Exited(0)) << run.err;
    std::optional<Json> json = ParseJson(run.out);
    EXPECT_TRUE(json && json->IsObject()) << run.out;
    if (!run.Exited(0) || !json || !json->IsObject()) return std::nullopt;
    return json;
  }
};

class AssessReport : public AssessRuns, public ::testing::WithParamInterface<ReportCase> {
 protected:
  void SetUp() override {
    // This override hides the base's SetUp, so the base's part has to be called by name.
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
  if (const std::optional<std::string> why = Skipped(param.name, "BothInTheLists")) {
    GTEST_SKIP() << *why;
  }
  const auto [json_args, args] = AssessArgs(param.key, param.prekey);

  const std::vector<std::string> keys = Lines(kKeys);
  const std::vector<std::string> prekeys = Lines(kPrekeys);
  tavlock::analysis::AssessQuery query;
  query.plain_text = kPlain;
  query.key = param.key;
  query.prekey = param.prekey;
  query.key_words = keys;
  query.prekey_words = prekeys;
  // The library gets the same lines that the files hold, so any difference found below comes from
  // the tool and not from the input.
  const tavlock::analysis::Assessment expected = tavlock::analysis::Assess(query);

  const std::optional<Json> parsed = RunJson(json_args);
  ASSERT_TRUE(parsed);
  const Json& json = *parsed;
  // A literal and not the library's count: a miscount shared by the library and the tool would
  // still fail here.
  EXPECT_EQ(json["letters"].Number(), 518);
  const Json& dictionary = json["dictionary"];
  // The sizes must agree before the loop indexes both lists with one i.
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
  // Both figures are optional and are dereferenced from here on, so a text without them has to
  // stop the test.
  ASSERT_TRUE(expected.crib.at_start && expected.crib.anywhere);
  EXPECT_EQ(crib["at_start"].Number(), *expected.crib.at_start);
  EXPECT_EQ(crib["anywhere"].Number(), *expected.crib.anywhere);
  // The library counts places from 0 and the report counts letters from 1: place 0 is letter 1.
  EXPECT_EQ(crib["worst_letter"].Number(), expected.crib.worst_place + 1);
  EXPECT_EQ(crib["one_period_enough"].Bool(), expected.crib.one_period_enough);
  EXPECT_NEAR(json["frequency"]["ic"].Number(), expected.frequency.ic, 1e-6);
  EXPECT_EQ(json["frequency"]["looks_english"].Bool(), false);

  const ProcessResult screen = RunSlow(args);
  ASSERT_TRUE(screen.Exited(0)) << screen.err;
  EXPECT_EQ(screen.err, "");
  // size() counts bytes, so a character of several bytes would count more than its one column; the
  // check can be too strict but not too lax.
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

// Two cases keep one half of the pair out of the lists, once the key and once the pre-key; either
// is enough for the verdict to say that the puzzle resists the dictionary.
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

// ---------------------------------------------------------------------------
// A table of puzzles: every verdict line of assess, and its JSON, against
// what the attacks really do on the same text (crack through the tool, the
// crib attack and the letter counts through the library).

std::string EncipherWith(const std::string& plain, const std::string& key,
                         const std::string& prekey) {
  tavlock::NullAlphabetLog log;
  // The pre-key's alphabet is a temporary that lives until the end of this full expression, so its
  // view stays valid while the text is enciphered. Storing only the view in a variable first would
  // leave it dangling.
  return tavlock::EncipherText(plain, key, tavlock::PreKeyAlphabet(prekey, log).view(), log);
}

std::string DecipherWith(const std::string& text, const std::string& key,
                         const std::string& prekey) {
  tavlock::NullAlphabetLog log;
  return tavlock::DecipherText(text, key, tavlock::PreKeyAlphabet(prekey, log).view(), log);
}

// Whether the crib of `length` letters of the plain text at `offset`, its
// place known, gives a key that deciphers the whole text; with the key
// search from one period when `longest` is not 0.
bool CribGivesTheKey(const std::string& cipher, const std::string& plain, std::uint64_t offset,
                     std::uint64_t length, unsigned longest = 0,
                     std::span<const std::string> keys = {}) {
  // Callers ask for one letter less than the least crib, which is 0 when that least is 1; no
  // letters count as no key found.
  if (length == 0) return false;
  // `offset` and `length` count letters, not bytes, so everything else is dropped before the cut.
  // An offset past the last letter would make substr throw.
  const std::string crib = clitest::LettersOf(plain).substr(offset, length);
  tavlock::analysis::CribQuery query;
  query.cipher_text = cipher;
  query.crib = crib;
  query.at = offset;
  query.longest_searched_key = longest;
  // A `longest` of 0 turns the search off, and then the crib's letters alone have to give the key.
  query.search_from_one_period = longest > 0;
  query.key_words = keys;
  const tavlock::analysis::CribResult result = tavlock::analysis::SolveCrib(query);
  if (!result.solution) return false;
  tavlock::NullAlphabetLog log;
  // Success is judged by the deciphered text and not by the key's spelling, since an equivalent
  // key such as lantero for lantern is just as good. The whole text must match, line breaks and
  // punctuation included.
  return tavlock::DecipherText(cipher, result.solution->key,
                               result.solution->prekey_alphabet.view(), log) == plain;
}

// Distinct made-up entries: "wa", "wb", ... in base 26 after `prefix`.
std::string Entries(std::size_t count, const std::string& prefix) {
  std::string list;
  for (std::size_t i = 0; i < count; ++i) {
    std::string entry = prefix;
    // Each entry gets exactly four letters after the prefix, the lowest digit first: with "w", 0
    // gives waaaa, 1 gives wbaaa and 26 gives wabaa. The loop is bounded by the entry's size and
    // not by n, so small numbers are filled up with a. Entries stay distinct up to 26^4 = 456,976
    // of them.
    for (std::size_t n = i; entry.size() < prefix.size() + 4; n /= 26) {
      entry += static_cast<char>('a' + n % 26);
    }
    list += entry + "\n";
  }
  return list;
}

std::string RandomLetters(std::size_t count) {
  std::string letters;
  for (unsigned state = 11; letters.size() < count;) {
    // A linear congruential generator with a fixed start, so each run gets the same letters; the
    // unsigned product wraps by definition. The letter is taken from the upper bits because the
    // low bits of such a generator repeat after few steps. With a 32-bit unsigned the first state
    // is 3548745448, whose upper half 54149 leaves 17 modulo 26: the letter r.
    state = state * 1103515245u + 12345u;
    letters += static_cast<char>('a' + (state >> 16) % 26);
  }
  return letters + "\n";
}

// One row of the table: the puzzle, its two list files and the sentences expected of the report.
// The two flags at the end choose which of the attacks are repeated here.
struct Puzzle {
  const char* name;
  std::string plain;
  std::string key;
  std::string prekey;
  std::string keys;
  std::string prekeys;
  // Pieces of the report, in order, with {start}, {anywhere}, {worst} and
  // {rest} (the letters from the worst place on) from the JSON, whose
  // figures are checked against the attacks.
  std::vector<std::string> says;
  // The lists are short: crack over them with the true pair is what
  // assess's decoys are.
  bool lists_are_the_decoys = true;
  // One known period searched again here, every key of up to 6 letters
  // (seconds each): where the verdict turns on it.
  bool search_one_period = false;
};

class AssessPuzzle : public AssessRuns, public ::testing::WithParamInterface<Puzzle> {};

// Works from the plain text and the keys towards the report. The text is enciphered here, each
// attack is run on that cipher text, and the JSON's figures must agree with what the attack did.
// Only then is the screen read, with its line breaks folded away, and searched for the same
// findings in words.
TEST_P(AssessPuzzle, SaysWhatTheAttacksDo) {
  const Puzzle& puzzle = GetParam();
  if (const std::optional<std::string> why = Skipped(puzzle.name, "Words")) GTEST_SKIP() << *why;
  Write("plain.txt", puzzle.plain);
  Write("keys.txt", puzzle.keys);
  Write("prekeys.txt", puzzle.prekeys);
  const auto [json_args, args] = AssessArgs(puzzle.key, puzzle.prekey);
  const std::optional<Json> parsed = RunJson(json_args);
  ASSERT_TRUE(parsed);
  const Json& json = *parsed;
  const std::string cipher = EncipherWith(puzzle.plain, puzzle.key, puzzle.prekey);
  const std::uint64_t letters = clitest::LettersOf(puzzle.plain).size();
  EXPECT_EQ(json["letters"].Number(), letters);

  // The dictionary attack: the entries that are the keys, by what they
  // derive; the cost; and crack itself over the lists with the true pair.
  const Json& dictionary = json["dictionary"];
  const std::vector<std::string> keys = tavlock::analysis::CleanCandidates(Lines(puzzle.keys));
  const std::vector<std::string> prekeys =
      tavlock::analysis::CleanCandidates(Lines(puzzle.prekeys));
  std::vector<std::string> key_entries;
  for (const std::string& entry : keys) {
    // An entry counts by what it derives, not by its spelling. The entries are collected in list
    // order, because the comparison with the JSON below is of whole vectors.
    if (tavlock::analysis::EquivalentKeys(entry, puzzle.key)) key_entries.push_back(entry);
  }
  std::vector<std::string> prekey_entries;
  tavlock::NullAlphabetLog log;
  for (const std::string& entry : prekeys) {
    // A pre-key matters only through the one alphabet it gives, so the alphabets are compared:
    // "secrets" in the list stands for the pre-key "secrett".
    if (tavlock::PreKeyAlphabet(entry, log) == tavlock::PreKeyAlphabet(puzzle.prekey, log)) {
      prekey_entries.push_back(entry);
    }
  }
  std::vector<std::string> listed_keys;
  for (const Json& entry : dictionary["key_entries"].Array()) listed_keys.push_back(entry.String());
  EXPECT_EQ(listed_keys, key_entries);
  std::vector<std::string> listed_prekeys;
  for (const Json& entry : dictionary["prekey_entries"].Array()) {
    listed_prekeys.push_back(entry.String());
  }
  EXPECT_EQ(listed_prekeys, prekey_entries);
  const bool prekey_empty = tavlock::CleanKey(puzzle.prekey).empty();
  EXPECT_EQ(dictionary["prekey_empty"].Bool(), prekey_empty);
  // An empty pre-key list still leaves one alphabet to try, hence the 1. Six keys and three
  // pre-keys make 18 pairs; six keys and no pre-key entries make 6.
  const double pairs = static_cast<double>(keys.size()) * std::max<double>(1, prekeys.size());
  EXPECT_EQ(dictionary["pairs"].Number(), pairs);
  if (keys.empty()) {
    EXPECT_TRUE(dictionary["seconds"].IsNull());
  } else {
    const double rate = dictionary["pairs_per_second"].Number();
    // The speed is measured anew in each run, so only its relation to the seconds can be checked.
    // It has to be above 0 because it is divided by next.
    ASSERT_GT(rate, 0);
    // Without a pre-key the attack needs the keys alone: with the six keys of kKeys the time is
    // that of 6 pairs, though `pairs` still says 18. The tolerance of half a thousandth plus 0.1
    // percent leaves room for rounded figures in the JSON.
    const double seconds = (prekey_empty ? static_cast<double>(keys.size()) : pairs) / rate;
    EXPECT_NEAR(dictionary["seconds"].Number(), seconds, 0.0005 + seconds * 0.001);
  }
  // An empty pre-key has no entry to be found in a list, so it must not count as missing.
  const bool keys_in_lists = !key_entries.empty() && (prekey_empty || !prekey_entries.empty());
  if (puzzle.lists_are_the_decoys) {
    // An empty pre-key among others: the library takes it, a list file
    // cannot hold it.
    std::vector<std::string> decoy_keys = Lines(puzzle.keys);
    // The true pair is added whether or not the lists hold it already, since the question here is
    // how it ranks among the others and not whether it is listed.
    decoy_keys.push_back(puzzle.key);
    std::vector<std::string> decoy_prekeys = Lines(puzzle.prekeys);
    decoy_prekeys.push_back(puzzle.prekey);
    tavlock::analysis::CrackOptions options;
    // One candidate is enough, as only the best one is looked at.
    options.top = 1;
    const tavlock::analysis::CrackResult cracked =
        tavlock::analysis::Crack(cipher, decoy_keys, decoy_prekeys, options);
    EXPECT_EQ(dictionary["decoy_pairs"].Number(), cracked.pairs_in_search);
    ASSERT_FALSE(cracked.candidates.empty());
    const tavlock::analysis::CrackCandidate& best = cracked.candidates.front();
    // The best pair counts as the true one when it gives back the plain text, so an equivalent
    // spelling ranks first just as well.
    const bool first = DecipherWith(cipher, best.key, best.prekey) == puzzle.plain;
    EXPECT_EQ(dictionary["ranked_first"].Bool(), first);
    // A wrong pair that reads as English is not a solution, so `first` has to hold as well.
    EXPECT_EQ(dictionary["solved"].Bool(), first && cracked.solved);
  }
  // All three must hold: the pair is in the lists, it ranks first and it reads as English. A
  // listed pair that fails to stand out does not fall.
  EXPECT_EQ(dictionary["falls"].Bool(),
            keys_in_lists && dictionary["ranked_first"].Bool() && dictionary["solved"].Bool());

  // The crib attack, its place known: the fewest letters that give the key
  // from the first letter, and at every place of a period; one period with
  // the key search.
  const Json& crib = json["crib"];
  // The longest crib to try from a place: 100 letters, or what the text has left. In a text of 60
  // letters, place 10 leaves 50. The place must not exceed the number of letters, or the unsigned
  // difference would wrap.
  const auto longest = [&](std::uint64_t place) {
    return std::min<std::uint64_t>(100, letters - place);
  };
  // Back from the report's letter, counted from 1, to a place counted from 0.
  const auto worst = static_cast<std::uint64_t>(crib["worst_letter"].Number()) - 1;
  if (!crib["at_start"].IsNull()) {
    const auto start = static_cast<std::uint64_t>(crib["at_start"].Number());
    EXPECT_TRUE(CribGivesTheKey(cipher, puzzle.plain, 0, start)) << start;
    // One letter fewer must fail, which keeps the report from naming a crib longer than needed.
    EXPECT_FALSE(CribGivesTheKey(cipher, puzzle.plain, 0, start - 1)) << start - 1;
  } else {
    // A null figure claims that no crib works, so the longest one is tried and has to fail.
    EXPECT_FALSE(CribGivesTheKey(cipher, puzzle.plain, 0, longest(0)));
  }
  if (!crib["anywhere"].IsNull()) {
    const auto anywhere = static_cast<std::uint64_t>(crib["anywhere"].Number());
    // Keys change with each period of 25 letters, so the first 25 places stand for all positions
    // within a period; a shorter text has fewer.
    for (std::uint64_t place = 0; place < std::min<std::uint64_t>(25, letters); ++place) {
      // Near the end of a short text fewer letters than `anywhere` may be left. The crib is then
      // cut to the rest, and that rest has to give the key.
      EXPECT_TRUE(CribGivesTheKey(cipher, puzzle.plain, place, std::min(anywhere, letters - place)))
          << "from letter " << place + 1;
    }
    // At the worst place one letter fewer is not enough, so `anywhere` cannot be lowered.
    EXPECT_FALSE(CribGivesTheKey(cipher, puzzle.plain, worst, anywhere - 1));
  } else if (!crib["at_start"].IsNull()) {
    // There is a crib at the start but none at some later place. `worst` must then be the first
    // such place: the longest crib fails there and works at each place before it.
    EXPECT_FALSE(CribGivesTheKey(cipher, puzzle.plain, worst, longest(worst)));
    for (std::uint64_t place = 0; place < worst; ++place) {
      EXPECT_TRUE(CribGivesTheKey(cipher, puzzle.plain, place, longest(place)))
          << "from letter " << place + 1;
    }
  }
  const std::vector<std::string> key_words = Lines(puzzle.keys);
  if (puzzle.search_one_period) {
    // Exactly one period of letters, with the search over keys of up to 6 letters and the words of
    // the list. This is slow, so only the puzzles with the flag set compare the answer.
    EXPECT_EQ(crib["one_period_enough"].Bool(),
              CribGivesTheKey(cipher, puzzle.plain, 0, 25, 6, key_words));
  } else if (letters < 25) {
    // Under 25 letters there is no whole period to know, so the answer must be no, and no search
    // is needed to tell.
    EXPECT_FALSE(crib["one_period_enough"].Bool());
  }

  // The cipher text's letters.
  tavlock::analysis::LetterCounts counts{};
  for (const char ch : clitest::LettersOf(cipher))
    ++counts[static_cast<std::size_t>((ch | 32) - 'a')];
  const Json& frequency = json["frequency"];
  // A text of fewer than two letters has no pair to compare and so no index; the JSON is expected
  // to give 0 for it.
  EXPECT_NEAR(frequency["ic"].Number(), tavlock::analysis::IndexOfCoincidence(counts).value_or(0),
              1e-6);
  // The verdict needs a hundred letters. Below that it has no value, and the JSON must say null
  // and not false.
  const std::optional<bool> english = tavlock::analysis::LettersLookEnglish(counts);
  if (english) {
    EXPECT_EQ(frequency["looks_english"].Bool(), *english);
  } else {
    EXPECT_TRUE(frequency["looks_english"].IsNull());
  }

  // The screen says so, in these words, however its lines are wrapped.
  const ProcessResult screen = RunSlow(args);
  ASSERT_TRUE(screen.Exited(0)) << screen.err;
  for (const std::string& line : Lines(screen.out)) EXPECT_LE(line.size(), 80u) << line;
  std::string said;
  for (const char ch : screen.out) {
    // Each run of spaces and line breaks becomes one space and leading ones are dropped, so a
    // sentence matches wherever the screen wraps it.
    if (ch == '\n' || ch == ' ') {
      if (!said.empty() && said.back() != ' ') said += ' ';
    } else {
      said += ch;
    }
  }
  // What crack did, checked above, in the report's words.
  const bool first = dictionary["ranked_first"].Bool();
  // The sentence is built from the two flags checked above. Reading as English is mentioned only
  // for a pair that ranks first; otherwise the sentence ends at "others".
  const std::string ranks = std::string("crack ranks the true pair ") +
                            (first ? "first" : "below others") +
                            (!first                        ? "."
                             : dictionary["solved"].Bool() ? ", and it reads as English."
                                                           : ", but not as English.");
  EXPECT_NE(said.find(ranks), std::string::npos) << ranks << " not in:\n" << screen.out;
  const auto figure = [&](const char* name) {
    // A null figure becomes a dash, so a sentence that needs a number then fails to match.
    return crib[name].IsNull() ? std::string("-")
                               : std::to_string(std::uint64_t(crib[name].Number()));
  };
  std::size_t at = 0;
  // The piece is taken by value because its marks are overwritten with this puzzle's figures. With
  // 60 letters and a worst letter of 11, {worst} becomes 11 and {rest} becomes 50.
  for (std::string piece : puzzle.says) {
    for (const auto& [mark, value] : std::vector<std::pair<std::string, std::string>>{
             {"{start}", figure("at_start")},
             {"{anywhere}", figure("anywhere")},
             {"{worst}", std::to_string(worst + 1)},
             {"{rest}", std::to_string(letters - worst)}}) {
      // The search starts over after each replacement, so a mark may occur several times. It ends
      // because no value contains a mark.
      for (std::size_t m = piece.find(mark); m != std::string::npos; m = piece.find(mark)) {
        piece.replace(m, mark.size(), value);
      }
    }
    // Searching from the end of the last piece found enforces the order. After a miss `at` stays
    // where it was, so the later pieces are still tried and reported.
    const std::size_t found = said.find(piece, at);
    EXPECT_NE(found, std::string::npos) << "\"" << piece << "\" not in order in:\n" << screen.out;
    if (found != std::string::npos) at = found + piece.size();
  }
  // The verdict runs to the end of the screen. The final line break has become a space in `said`,
  // which is cut off because the JSON's text has none.
  EXPECT_EQ("Verdict: " + json["verdict"].String(),
            said.substr(said.find("Verdict: "),
                        said.size() - said.find("Verdict: ") - (said.ends_with(' ') ? 1 : 0)));
}

// The plain text whose cipher text, with these keys, is English prose.
std::string PlainOfEnglishCipher() {
  // English prose is deciphered as if it were cipher text. Enciphering the result with the same
  // two keys gives the prose back, so this puzzle's cipher text has the letter counts of English
  // although its plain text does not read as English.
  return DecipherWith(clitest::kLighthouse, "compass", "secrett");
}

// Five entries equivalent to "lighthouse" (l i g [gh] t [ghij] o [tu] s e),
// none spelled so.
const std::string kLighthouseVariants =
    "liggtgotse\nliggthotse\nliggtiotse\nliggtjotse\nliggtgouse\n";

// Most rows keep the lists short enough for crack to be repeated over all of their pairs. The last
// has 10,495 + 5 = 10,500 keys and 1,200 pre-keys, 12,600,000 pairs, more than the 10,011,001 that
// its sentence names, so it turns that comparison off. Its five equivalent entries are one more
// than the screen spells out, which gives "and 1 more".
INSTANTIATE_TEST_SUITE_P(
    Assess, AssessPuzzle,
    ::testing::Values(
        Puzzle{"Words",
               kPlain,
               "lantern",
               "harbour",
               kKeys,
               kPrekeys,
               {"Key: in the list as lantero, lantern.", "Pre-key: in the list as harbour.",
                "crack ranks the true pair first, and it reads as English.",
                "From the text's first letter: {start} letters give the key.",
                "At the worst place (from letter {worst}): {anywhere} letters.",
                "the key list): give the key.",
                "its letters are as flat as chance, and frequency analysis finds nothing.",
                "Verdict: falls to a dictionary attack in about ",
                std::string("; to a crib of {anywhere} letters anywhere ({start} at the start, or "
                            "25 with the ") +
                    "key search)."},
               true,
               true},
        Puzzle{
            "RandomShortKeys",
            kPlain,
            "qzvxkw",
            "xkcdwr",
            kKeys,
            kPrekeys,
            {"Key: not in the list, nor any entry equivalent to it.",
             "Pre-key: not in the list, nor any entry giving its alphabet.",
             "the key list): give the key.",
             std::string(
                 "Verdict: resists a dictionary attack over these lists; falls to a crib of ") +
                 "{anywhere} letters anywhere ({start} at the start, or 25 with the key search)."},
            true,
            true},
        Puzzle{"KeysInNoList",
               kPlain,
               "zqxjkvwpmt",
               "harbour",
               kKeys,
               kPrekeys,
               {"Key: not in the list, nor any entry equivalent to it.",
                "the key list): do not give the key.",
                std::string(
                    "Verdict: resists a dictionary attack over these lists; falls to a crib of ") +
                    "{anywhere} letters anywhere ({start} at the start)."},
               true,
               true},
        Puzzle{
            "TooShort",
            clitest::LettersOf(kPlain).substr(0, 20),
            "lantern",
            "harbour",
            kKeys,
            kPrekeys,
            {"Assessment of a text of 20 letters,",
             std::string("From the text's first letter: no crib of up to 20 letters, the whole "
                         "text, gives ") +
                 "the key.",
             std::string(
                 "One known period and the key search: the text is shorter than a period (25 ") +
                 "letters).",
             "too few letters to tell.",
             std::string("Verdict: its keys are in the lists, but a dictionary attack does not "
                         "pick out the ") +
                 "true pair; no crib of up to 20 letters, the whole text, gives the key from the " +
                 "text's first letter."}},
        Puzzle{"APlaceWithoutACrib",
               kPlain.substr(0, 60),
               "tiger",
               "",
               kKeys,
               kPrekeys,
               {"Pre-key: none (the plain alphabet), which crack tries without a pre-key list.",
                "From the text's first letter: {start} letters give the key.",
                std::string("From letter {worst}: no crib of up to {rest} letters, all the letters "
                            "from there, ") +
                    "gives the key.",
                std::string("Verdict: resists a dictionary attack over these lists; falls to a "
                            "crib of {start} ") +
                    "letters at the start (from letter {worst}, no crib of up to {rest} letters, "
                    "all " +
                    "the letters from there, gives the key)."}},
        Puzzle{"EnglishLetterCounts",
               PlainOfEnglishCipher(),
               "compass",
               "secrett",
               "anchor\ncomoass\ncomoast\ncompass\ncompast\n",
               "beacon\nsecrets\n",
               {"Key: in the list as comoass, comoast, compass, compast.",
                "Pre-key: in the list as secrets.",
                "its letters look like English, and frequency analysis has a hold."}},
        // Random letters enciphered: the true pair reads no better than the
        // others.
        Puzzle{"PlainTextNotEnglish",
               RandomLetters(150),
               "lantern",
               "harbour",
               kKeys + Entries(300, "w"),
               kPrekeys + Entries(20, "v"),
               {"crack ranks the true pair below others.",
                std::string("Verdict: its keys are in the lists, but a dictionary attack does not "
                            "pick out the ") +
                    "true pair;"}},
        Puzzle{"FewLetters",
               kPlain.substr(0, 40),
               "lantern",
               "harbour",
               kKeys,
               kPrekeys,
               {"too few letters to tell."}},
        Puzzle{"NoKeyInTheKeyList",
               kPlain,
               "lantern",
               "harbour",
               "123\n-\n",
               kPrekeys,
               {"Key list: keys.txt, 0 entries;", "Key: not in the list"}},
        Puzzle{"ListsLongerThanTheDecoys",
               kPlain,
               "lighthouse",
               "harbour",
               Entries(10'495, "w") + kLighthouseVariants,
               Entries(1'200, "v"),
               {"Key: in the list as liggtgotse, liggthotse, liggtiotse, liggtjotse and 1 more.",
                "Among 10,011,001 pairs drawn from the lists with the true one"},
               false}),
    [](const auto& info) { return std::string(info.param.name); });

class AssessTest : public clitest::ToolTest {};

// Without a key option the key is asked for on the terminal, not echoed.
TEST_F(AssessTest, AsksForTheKeyWithoutEcho) {
#ifdef TAVLOCK_CLI_SANITIZED
  GTEST_SKIP() << "an assessment takes minutes under a sanitizer; the prompt is encrypt's";
#endif
  Write("plain.txt", kPlain);
  Write("keys.txt", kKeys);
  // Standard output goes to a file, so the terminal shows only the prompt and whatever is echoed,
  // while the report can be read from out.txt afterwards.
  clitest::TerminalRun run(
      {"assess", "--keys", "keys.txt", "--prekeys", "keys.txt", "plain.txt"},
      {.working_directory = dir_.string(), .standard_output = PathOf("out.txt")});
  ASSERT_TRUE(run.started());
  // Generous: under ThreadSanitizer the assessment takes minutes.
  run.ReadUntil("Key: ", std::chrono::seconds(600));
  const bool typed = run.found();
  if (typed) {
    // Asked while the prompt is waiting and before anything is typed, since the echo matters at
    // that moment.
    EXPECT_FALSE(run.Echoes()) << "the key would be echoed";
    ASSERT_TRUE(run.Type("compass\n"));
  }
  // Reads on and waits for the process even when no prompt came, so that it is collected before
  // the ASSERT on `typed` can leave the test. If the wait times out, the status of -1 does not
  // count as a normal exit and fails the check below.
  run.ReadToEnd(std::chrono::seconds(600));
  const int status = run.Wait(std::chrono::seconds(10)).value_or(-1);
  const std::string& shown = run.shown();
  ASSERT_TRUE(typed) << shown;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
  // The key must not show up on the terminal in any form, neither echoed nor repeated in a
  // message.
  EXPECT_EQ(shown.find("compass"), std::string::npos) << shown;
  EXPECT_NE(Read("out.txt").value_or("").find("  Key: in the list as compass."), std::string::npos)
      << Read("out.txt").value_or("");
}

struct RefusalCase {
  const char* name;
  Args args;
  std::string message;
  // In the table below 2 goes with a fault in the command line or the key, and 1 with a file that
  // cannot be used.
  int status;
  std::optional<std::string> stdout_onto;  // standard output opened onto this file
};

class AssessRefusal : public clitest::ToolTest,
                      public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(AssessRefusal, RefusesAtOnceWithOneLine) {
  Write("plain.txt", kPlain);
  Write("keys.txt", kKeys);
  // One byte over 1 MiB, the smallest size that the limit has to refuse.
  Write("long.txt", std::string(1024 * 1024 + 1, 'a'));
  Write("digits.txt", "1234 -- 5678 !?\n");
  ProcessOptions options;
  // Far below the time allowed for an assessment. /dev/zero never ends, so a command that read it
  // without a bound would run into this limit instead of printing its error.
  options.timeout = std::chrono::seconds(30);
  if (GetParam().stdout_onto) options.stdout_path = PathOf(*GetParam().stdout_onto);
  const ProcessResult result = Run(GetParam().args, options);
  EXPECT_FALSE(result.timed_out);
  ExpectOneLineError(result, GetParam().status);
  // The whole of standard error is compared, so a second message or a missing line break fails
  // too.
  EXPECT_EQ(result.err, "tavlock-cli: " + GetParam().message + "\n");
  // The input must survive each refusal. This matters most where standard output is opened onto
  // plain.txt itself: nothing of a report may reach the file.
  EXPECT_EQ(Read("plain.txt"), kPlain);
}

// /dev/zero gives no line break, so as a list it is one line without end and must be refused by
// the line limit; as the text it meets the limit on the whole size instead. The two cases on where
// input comes from fail before any file content matters: without a key and a terminal there is
// nobody to ask, and one standard input cannot supply both a list and the text.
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
        RefusalCase{"TextWithoutLetters",
                    {"assess", "-k", "lantern", "--keys", "keys.txt", "--prekeys", "keys.txt",
                     "digits.txt"},
                    "the text holds no letter to assess",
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
