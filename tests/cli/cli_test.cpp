// tavlock-cli, run as the built binary: what scripts see of it.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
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
#include <tuple>
#include <vector>

#include "process.h"
#include "tavlock/cipher.h"
#include "tavlock_version.h"
#include "terminal_run.h"
#include "tool_test.h"

namespace {

namespace fs = std::filesystem;
using clitest::Args;
using clitest::ExpectOneLineError;
using clitest::PrintTo;
using clitest::ProcessOptions;
using clitest::ProcessResult;

// The shell scripts further down spell this key out as mintgrove while their expected results come
// from this constant, so the two must change together. Spellings such as "Mint-Grove 42" and "Mint
// grove\r\n" are expected to give the same cipher, so they depend on its letters too.
const std::string kKey = "mintgrove";
// Mixes a CRLF line end, plain LF line ends and multi-byte UTF-8 characters, so one comparison of
// the output shows whether non-letters pass unchanged.
const std::string kProse =
    "Attack at dawn!\r\nMeet me by the old mill, 3 o'clock.\n"
    "Grüße aus Köln: naïve café, Zoë — ½ € ✓\n";

// Several of the tool's read chunks, so the pass runs across chunk boundaries.
std::string LongText() {
  // Appends whole copies of the prose until at least 700 * 1024 = 716,800 bytes are there, so the
  // result overshoots that size by less than one copy and is the same on each call.
  std::string text;
  while (text.size() < 700 * 1024) text += kProse;
  return text;
}

// Builds the exact bytes a log must hold: each alphabet followed by a newline, the last one
// included. An empty list gives an empty string, which is what a log holds when nothing was
// derived.
std::string Lines(const std::vector<std::string>& alphabets) {
  std::string lines;
  for (const std::string& alphabet : alphabets) lines += alphabet + "\n";
  return lines;
}

// The output and log the tool must produce, from the engine itself.
struct Expected {
  // The enciphered or deciphered text, byte for byte.
  std::string text;
  // The alphabets derived on the way, one per line in the order they were derived, in the form
  // --log writes them.
  std::string log;
};

// Takes the caller's log, so an alphabet derived from the pre-key is recorded there before any
// cipher alphabet. A pre-key without letters gives the plain alphabet and adds nothing to the log.
std::string PrekeyAlphabet(const std::string& prekey, tavlock::AlphabetLog& log) {
  return tavlock::PreKeyAlphabet(prekey, log).str();
}

// Computes the reference result by calling the engine directly, in either direction. Tests compare
// the tool's output with this instead of with stored text, so they check that the tool agrees with
// the library, not that the library's cipher is right.
Expected Cipher(bool encipher, const std::string& text, const std::string& key,
                const std::string& prekey = "") {
  // One collector serves both steps. The pre-key alphabet has to be derived first, because the log
  // lists it ahead of the cipher alphabets; swapping the steps would change the order of the
  // expected lines.
  tavlock::AlphabetCollector log;
  const std::string alphabet = PrekeyAlphabet(prekey, log);
  std::string out = encipher ? tavlock::EncipherText(text, key, alphabet, log)
                             : tavlock::DecipherText(text, key, alphabet, log);
  return {std::move(out), Lines(log.alphabets())};
}

// Gives the expected output of the format command. The engine's CRLF text serves as it is for
// --crlf; the default LF form is the same text with each carriage return dropped, wherever it
// stands.
std::string Grouped(const std::string& text, bool crlf) {
  std::string grouped = tavlock::FormatCipherText(text);
  if (crlf) return grouped;
  std::string lf;
  for (char ch : grouped) {
    if (ch != '\r') lf += ch;
  }
  return lf;
}

// Makes a text with exactly `count` ASCII letters, so tests can hit letter-count boundaries.
// Stepping by 7 through 26 letters gives a, h, o, v, c and so on (4 * 7 = 28, and 28 % 26 = 2,
// which is c), with no repeat within 26 letters. The tail " .\n" adds three bytes but no letters,
// so Letters(0) is not empty.
std::string Letters(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('a' + (i * 7) % 26);
  return text + " .\n";
}

// Adds to the shared fixture what these tests need beyond plain runs: a listing of the test's
// folder to spot leftover files, runs through a real shell, and runs as an unprivileged user.
class CliTest : public clitest::ToolTest {
 protected:
  // Lists the top level of the test's folder. Names starting with a dot are included, so a
  // temporary file left behind shows up, and so does a dangling symlink. Returning a set lets
  // tests compare without caring about directory order.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // Runs `script` in sh, in the test's folder, with the tool as "$0": the
  // tool as a shell user runs it, with real redirections.
  ProcessResult Shell(const std::string& script, ProcessOptions options = {}) const {
    // Replaces whatever folder the caller put in the options, so relative names in a script always
    // resolve inside the test's folder.
    options.working_directory = dir_.string();
    // Sixty seconds is taken to mean that the caller set no timeout, and is cut to 30. A caller
    // that asks for exactly 60 seconds therefore gets 30 as well; other values, such as the 20
    // seconds used below, are kept.
    if (options.timeout == std::chrono::seconds(60)) options.timeout = std::chrono::seconds(30);
    // With sh -c, the first argument after the script becomes $0, which is how the scripts reach
    // the tool without having its path pasted into them.
    return clitest::RunProcess("/bin/sh", {"-c", script, TAVLOCK_CLI_PATH}, options);
  }

  // Runs the tool as user nobody, from a copy that user may run, in a
  // folder it may enter; nothing when there is no such user. As root,
  // permission bits bind only another user.
  std::optional<ProcessOptions> AsNobody() {
    // getpwnam returns a record that a later call may overwrite, so the ids are copied into the
    // options straight away and the pointer is not kept.
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) return std::nullopt;
    ProcessOptions options;
    options.run_as = ProcessOptions::Credentials{nobody->pw_uid, nobody->pw_gid};
    // The folder must be open to other users for reading and entering, or the switched process
    // could reach neither its program nor its input files.
    fs::permissions(dir_, static_cast<fs::perms>(0755));
    nobody_program_ = PathOf("tavlock-cli");
    // The copy lands in the test's folder, so Entries() lists "tavlock-cli" after this call.
    // Overwriting lets the helper be called again within one test.
    fs::copy_file(TAVLOCK_CLI_PATH, nobody_program_, fs::copy_options::overwrite_existing);
    fs::permissions(nobody_program_, static_cast<fs::perms>(0755));
    return options;
  }

  // Full path of the copy that user nobody runs. It is empty until AsNobody() has returned
  // options, so call that first.
  std::string nobody_program_;
};

// ---------------------------------------------------------------------------
// Where the input comes from and how options are spelt.

struct SpellingCase {
  // Becomes the last part of the test's name, so it must be unique within the suite and made of
  // letters and digits, as gtest demands of parameter names.
  const char* name;
  Args args;  // "IN" stands for the input file's name
  // Whether the prose is fed through standard input; otherwise the arguments name a file that
  // holds it.
  bool via_stdin;
};

class InputAndSpelling : public CliTest, public ::testing::WithParamInterface<SpellingCase> {};

// Each case must give the same bytes as the engine with kKey, so the cases differ in how the
// command line is written and not in what it means.
TEST_P(InputAndSpelling, EnciphersTheInput) {
  const SpellingCase& param = GetParam();
  Write("in.txt", kProse);
  // A file really named "-k" exists for the case with "--": after the double dash, "-k" has to be
  // read as an operand. If it were parsed as an option instead, it would lack a value and the run
  // would fail.
  Write("-k", kProse);
  Args args;
  // Replaces the placeholder only where an argument is exactly "IN", so a key that merely contains
  // those letters would stay as it is.
  for (const std::string& arg : param.args) args.push_back(arg == "IN" ? "in.txt" : arg);

  const ProcessResult result = param.via_stdin ? Run(args, kProse) : Run(args);

  EXPECT_TRUE(result.Exited(0)) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, Cipher(true, kProse, kKey).text);
}

// The key "Mint-Grove 42" must act as mintgrove once its non-letters are ignored. In LastKeyWins
// the key "other" is given first and must have no effect, even though the second key uses the long
// spelling and comes after the file.
INSTANTIATE_TEST_SUITE_P(
    Cli, InputAndSpelling,
    ::testing::Values(
        SpellingCase{"Stdin", {"encrypt", "-k", kKey}, true},
        SpellingCase{"DashIsStdin", {"encrypt", "-k", kKey, "-"}, true},
        SpellingCase{"File", {"encrypt", "-k", kKey, "IN"}, false},
        SpellingCase{"OptionsAfterFile", {"encrypt", "IN", "-k", kKey}, false},
        SpellingCase{"LongWithEquals", {"encrypt", "--key=" + kKey, "IN"}, false},
        SpellingCase{"LongWithSpace", {"encrypt", "--key", kKey, "IN"}, false},
        SpellingCase{"ShortAttached", {"encrypt", "-k" + kKey, "IN"}, false},
        SpellingCase{"KeyNeedsOnlyItsLetters", {"encrypt", "-k", "Mint-Grove 42", "IN"}, false},
        SpellingCase{"OutputDashIsStdout", {"encrypt", "-k", kKey, "-o", "-", "IN"}, false},
        SpellingCase{"DoubleDashEndsOptions", {"encrypt", "-k", kKey, "--", "-k"}, false},
        SpellingCase{"LastKeyWins", {"encrypt", "-k", "other", "IN", "--key", kKey}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Bytes in, bytes out: every byte that is not an ASCII letter passes.

struct TextCase {
  const char* name;
  // A std::string and not a C string, because one case contains NUL bytes, at which a C string
  // would end.
  std::string text;
};

class ByteForByte : public CliTest, public ::testing::WithParamInterface<TextCase> {};

// Checks the round trip in two independent steps: the enciphered bytes against the engine, then
// the tool's own output fed back through decrypt against the original. The second step alone would
// also pass if both directions were wrong in matching ways.
TEST_P(ByteForByte, EnciphersAsTheEngineAndDeciphersBack) {
  const std::string& text = GetParam().text;
  const Expected expected = Cipher(true, text, kKey, "Old Mill");

  const ProcessResult encrypted = Run({"encrypt", "-k", kKey, "-p", "Old Mill"}, text);
  ASSERT_TRUE(encrypted.Exited(0)) << encrypted.err;
  // The cipher swaps letters for letters one to one, so length never changes. This holds for the
  // empty text and for bytes that are not valid UTF-8.
  EXPECT_EQ(encrypted.out.size(), text.size());
  EXPECT_EQ(encrypted.out, expected.text);

  const ProcessResult decrypted = Run({"decrypt", "-k", kKey, "-p", "Old Mill"}, encrypted.out);
  ASSERT_TRUE(decrypted.Exited(0)) << decrypted.err;
  EXPECT_EQ(decrypted.out, text);
}

// The NUL case states its length, 6 for a, NUL, b, NUL, NUL, c; without it the string would stop
// at the first NUL. One more NUL is appended, so the text is 7 bytes and ends in a zero byte. The
// bytes ff, 80 and fe in the next case are not valid UTF-8 and must pass unchanged too.
INSTANTIATE_TEST_SUITE_P(
    Cli, ByteForByte,
    ::testing::Values(TextCase{"Empty", ""}, TextCase{"Prose", kProse},
                      TextCase{"CrLf", "one\r\ntwo\r\n\r\nthree\r"},
                      TextCase{"NulBytes", std::string("a\0b\0\0c", 6) + std::string(1, '\0')},
                      TextCase{"Utf8AndHighBytes",
                               "Zoë \xc3\xa9\xe2\x82\xac\xf0\x9f\x94\x91 \xff\x80\xfe z"},
                      TextCase{"AcrossChunks", LongText()}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// --log: the pre-key alphabet when one is derived, then the cipher alphabets.

// Letter count of the text, and whether a pre-key is given.
using LogCase = std::tuple<std::size_t, bool>;

class AlphabetLogFile : public CliTest, public ::testing::WithParamInterface<LogCase> {};

// Runs both directions over the same input file. Deciphering text that was never enciphered is
// fine here, since the engine is asked to do the same and only agreement matters. The second
// direction writes over the first one's output and log.
TEST_P(AlphabetLogFile, ListsEveryDerivedAlphabet) {
  const auto [letters, with_prekey] = GetParam();
  const std::string text = Letters(letters);
  // Without a pre-key the option is still passed, with an empty value, so these cases also show
  // that an empty pre-key is accepted and treated as none.
  const std::string prekey = with_prekey ? "Old Mill" : "";
  Write("in.txt", text);

  for (const bool encipher : {true, false}) {
    SCOPED_TRACE(encipher ? "encrypt" : "decrypt");
    const ProcessResult result = Run({encipher ? "encrypt" : "decrypt", "-k", kKey, "--prekey",
                                      prekey, "--log", "log.txt", "-o", "out.txt", "in.txt"});
    ASSERT_TRUE(result.Exited(0)) << result.err;
    const Expected expected = Cipher(encipher, text, kKey, prekey);
    EXPECT_EQ(Read("out.txt"), expected.text);
    EXPECT_EQ(Read("log.txt"), expected.log);
    // One line for a derived pre-key alphabet, one for the first cipher alphabet even when there
    // are no letters, and one more for each full period. With a period of 25, for example, 24
    // letters give 1 line, 25 give 2 and 50 give 3: the next alphabet is derived as soon as a
    // period is full, though no letter may follow.
    const std::size_t lines = (with_prekey ? 1 : 0) + 1 + letters / tavlock::RekeyPeriod;
    // Counts lines in the engine's log, not the tool's. The comparison of log.txt above ties the
    // two together, so the count holds for both.
    EXPECT_EQ(std::count(expected.log.begin(), expected.log.end(), '\n'), lines);
  }
}

// Combine pairs each of the six letter counts with both pre-key settings, giving twelve cases. The
// counts 24, 25 and 26 step across a multiple of 25, 50 lands on the next one, and 600000 makes a
// long log.
INSTANTIATE_TEST_SUITE_P(Cli, AlphabetLogFile,
                         ::testing::Combine(::testing::Values<std::size_t>(0, 24, 25, 26, 50,
                                                                           600000),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           // Gives names such as Letters25 and Letters25WithPrekey. The pre-key
                           // part is needed to keep the two cases of one letter count apart.
                           return "Letters" + std::to_string(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "WithPrekey" : "");
                         });

// Short keys have their alphabets derived on a thread of their own, long ones
// on the pass's; either way the output and the log are the engine's, over
// many more alphabets than that thread keeps ready at once.
class KeyLength : public CliTest, public ::testing::WithParamInterface<std::string> {};

// Runs each key over at least 2 MiB of text in both directions and compares output and log as a
// whole.
TEST_P(KeyLength, GivesTheEnginesOutputAndLog) {
  const std::string& key = GetParam();
  std::string text;
  while (text.size() < 2 * 1024 * 1024) text += kProse + Letters(977);
  Write("in.txt", text);
  for (const bool encipher : {true, false}) {
    SCOPED_TRACE(encipher ? "encrypt" : "decrypt");
    const ProcessResult result = Run({encipher ? "encrypt" : "decrypt", "-k", key, "-p", "Old Mill",
                                      "--log", "log.txt", "-o", "out.txt", "in.txt"});
    ASSERT_TRUE(result.Exited(0)) << result.err;
    const Expected expected = Cipher(encipher, text, key, "Old Mill");
    // Compared inside EXPECT_TRUE on purpose of size: these strings run to megabytes, and
    // EXPECT_EQ would print both of them when they differ.
    EXPECT_TRUE(Read("out.txt") == expected.text);
    EXPECT_TRUE(Read("log.txt") == expected.log);
  }
}

// The keys have 1, 2, 9, 16, 17 and 35 letters as written, so the set has neighbours at 16 and 17
// as well as the shortest key possible.
INSTANTIATE_TEST_SUITE_P(Cli, KeyLength,
                         ::testing::Values("q", "ab", "mintgrove", "abcdefghijklmnop",
                                           "abcdefghijklmnopq",
                                           "Thequickbrownfoxjumpsoverthelazydog"),
                         [](const auto& info) {
                           // The name uses the length left after CleanKey. Two keys that clean to
                           // the same length would get the same name, which gtest rejects, so a
                           // new key needs a length of its own.
                           return "Letters" + std::to_string(tavlock::CleanKey(info.param).size());
                         });

// A log on standard output is allowed here because -o sends the text elsewhere, so the captured
// output must be the log and nothing else. Without -o the two would mix, and that combination is
// among the refusals below.
TEST_F(CliTest, LogMayGoToStandardOutputWhenTheOutputGoesToAFile) {
  Write("in.txt", kProse);
  const ProcessResult result =
      Run({"encrypt", "-k", kKey, "-p", "Old Mill", "--log", "-", "-o", "out.txt", "in.txt"});
  ASSERT_TRUE(result.Exited(0)) << result.err;
  const Expected expected = Cipher(true, kProse, kKey, "Old Mill");
  EXPECT_EQ(result.out, expected.log);
  EXPECT_EQ(Read("out.txt"), expected.text);
}

// ---------------------------------------------------------------------------
// format

struct FormatCase {
  const char* name;
  std::string text;
};

class Format : public CliTest, public ::testing::WithParamInterface<FormatCase> {};

// Feeds each text through standard input twice, once per line-end style, and compares with the
// engine's grouping. The flag is the only difference between the two runs.
TEST_P(Format, GroupsWithLfOrCrLf) {
  const std::string& text = GetParam().text;
  for (const bool crlf : {false, true}) {
    SCOPED_TRACE(crlf ? "--crlf" : "LF");
    Args args = {"format"};
    if (crlf) args.push_back("--crlf");
    const ProcessResult result = Run(args, text);
    ASSERT_TRUE(result.Exited(0)) << result.err;
    EXPECT_EQ(result.out, Grouped(text, crlf));
  }
}

// NoLetters holds digits, punctuation, a line end and a non-ASCII character. Seven counts seven
// letters with a hyphen among them and both cases used. The 25 and 26 letter texts differ by a
// single letter, which shows up a slip at the edge of a full line or group.
INSTANTIATE_TEST_SUITE_P(Cli, Format,
                         ::testing::Values(FormatCase{"NoLetters", "123 ,.\r\n\xc3\xa9"},
                                           FormatCase{"Seven", "abc-DEFg"},
                                           FormatCase{"TwentyFive", Letters(25)},
                                           FormatCase{"TwentySix", Letters(26)},
                                           FormatCase{"Prose", kProse},
                                           FormatCase{"AcrossChunks", LongText()}),
                         [](const auto& info) { return std::string(info.param.name); });

// Puts the file name before the options and checks that --crlf applies to a file as well, with
// standard output left empty.
TEST_F(CliTest, FormatWritesToOutputFile) {
  Write("in.txt", kProse);
  const ProcessResult result = Run({"format", "in.txt", "--crlf", "-o", "out.txt"});
  ASSERT_TRUE(result.Exited(0)) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(Read("out.txt"), Grouped(kProse, true));
}

// ---------------------------------------------------------------------------
// alphabet, pre-keys and key files

TEST_F(CliTest, AlphabetPrintsThePrekeyAlphabet) {
  // The arguments to run, and the pre-key the engine is given to compute what they should print.
  struct Case {
    Args args;
    std::string prekey;
  };
  // The line breaks inside the file are not letters, so the file must count as the same pre-key as
  // "Old Mill" on the command line.
  Write("prekey.txt", "Old\nMill\n");
  // The pre-key "12 ?!" has no letters and is expected to act as if none were given, so the plain
  // alphabet is printed. A cipher key without letters is different: it is refused with status 2.
  for (const Case& c : {Case{{"alphabet"}, ""}, Case{{"alphabet", "-p", "Old Mill"}, "Old Mill"},
                        Case{{"alphabet", "--prekey=12 ?!"}, ""},
                        Case{{"alphabet", "--prekey-file", "prekey.txt"}, "Old\nMill\n"}}) {
    SCOPED_TRACE(c.args.back());
    tavlock::AlphabetCollector log;
    const std::string alphabet = PrekeyAlphabet(c.prekey, log);
    Args args = c.args;
    // Appended to a copy of each case's arguments, so a log is asked for even where no alphabet is
    // derived and the expected log is empty.
    args.insert(args.end(), {"--log", "log.txt"});
    const ProcessResult result = Run(args);
    ASSERT_TRUE(result.Exited(0)) << result.err;
    EXPECT_EQ(result.out, alphabet + "\n");
    // The plain alphabet is not derived, so it is not logged.
    EXPECT_EQ(Read("log.txt"), Lines(log.alphabets()));
  }
}

TEST_F(CliTest, KeyFilesHoldTheRawKey) {
  Write("in.txt", kProse);
  Write("key.txt", "Mint grove\r\n");
  Write("prekey.txt", "old MILL");
  // Far more than a derivation reads: it must still match the whole key.
  std::string long_key;
  while (long_key.size() < 2 * 1024 * 1024) long_key += "zebra QUAY, fox; ";
  // The same file of at least 2 MiB later serves as key and as pre-key. The engine gets the whole
  // string, so a tool that stops reading early must still reach the same alphabets.
  Write("long-key.txt", long_key);

  struct Case {
    Args args;
    std::string key;
    std::string prekey;
  };
  // Expected values are given in different spellings from the files on purpose of comparison: the
  // file "Mint grove\r\n" is checked against kKey, and "old MILL" against "oldmill". Case, spaces
  // and line ends in a key file must therefore not matter.
  for (const Case& c :
       {Case{{"--key-file", "key.txt"}, "Mint grove\r\n", ""},
        Case{{"--key-file=key.txt", "--prekey-file", "prekey.txt"}, kKey, "old MILL"},
        Case{{"-k", kKey, "--prekey-file=prekey.txt"}, kKey, "oldmill"},
        Case{
            {"--key-file", "long-key.txt", "--prekey-file", "long-key.txt"}, long_key, long_key}}) {
    SCOPED_TRACE(c.args[1]);
    // The input file and the log come before the key options, which the tool must accept in any
    // order.
    Args args = {"encrypt", "in.txt", "--log", "log.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult result = Run(args);
    ASSERT_TRUE(result.Exited(0)) << result.err;
    const Expected expected = Cipher(true, kProse, c.key, c.prekey);
    EXPECT_EQ(result.out, expected.text);
    EXPECT_EQ(Read("log.txt"), expected.log);
  }

  // "-" reads the key from standard input, off the process list.
  const ProcessResult result = Run({"encrypt", "--key-file", "-", "in.txt"}, "Mint grove\n");
  // This works because the text comes from in.txt, which leaves standard input free for the key.
  // The trailing newline of the typed key is ignored.
  ASSERT_TRUE(result.Exited(0)) << result.err;
  EXPECT_EQ(result.out, Cipher(true, kProse, kKey).text);
}

// ---------------------------------------------------------------------------
// -o: replaced only by a run that succeeded

TEST_F(CliTest, OutputFileIsWrittenAndKeepsTheModeOfTheFileItReplaces) {
  // Covers two situations: a file that did not exist gets the mode a shell redirection would give
  // it, and one that did exist keeps its own mode.
  Write("in.txt", kProse);
  ProcessResult result = Run({"encrypt", "-k", kKey, "in.txt", "-o", "new.txt"});
  ASSERT_TRUE(result.Exited(0)) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(Read("new.txt"), Cipher(true, kProse, kKey).text);
  // The umask can only be read by setting it, so it is set to 0 and put back at once. The tool
  // inherits the same mask from this process.
  const mode_t mask = umask(0);
  umask(mask);
  // With the common mask 022 this is 0666 & ~022 = 0644. A temporary file created with a private
  // mode and then moved into place unchanged would fail here.
  EXPECT_EQ(fs::status(PathOf("new.txt")).permissions(), static_cast<fs::perms>(0666 & ~mask));

  Write("old.txt", "old content");
  // A mode unlike the one a new file gets under the usual mask, so that keeping it can be told
  // apart from creating the file afresh.
  fs::permissions(PathOf("old.txt"), static_cast<fs::perms>(0640));
  result = Run({"encrypt", "-k", kKey, "in.txt", "--output=old.txt"});
  ASSERT_TRUE(result.Exited(0)) << result.err;
  EXPECT_EQ(Read("old.txt"), Cipher(true, kProse, kKey).text);
  EXPECT_EQ(fs::status(PathOf("old.txt")).permissions(), static_cast<fs::perms>(0640));
  // The exact listing shows that no temporary file stays beside the results.
  EXPECT_EQ(Entries(), (std::set<std::string>{"in.txt", "new.txt", "old.txt"}));
}

// Uses the long text, because a tool that emptied or overwrote the file before it had read all of
// it would lose the later chunks. With a one-chunk text that mistake could go unnoticed.
TEST_F(CliTest, OutputMayNameTheInputFile) {
  const std::string text = LongText();
  Write("text.txt", text);
  ProcessResult result = Run({"encrypt", "-k", kKey, "-o", "text.txt", "text.txt"});
  ASSERT_TRUE(result.Exited(0)) << result.err;
  EXPECT_EQ(Read("text.txt"), Cipher(true, text, kKey).text);

  // Deciphers the file over itself too, now with a log beside it. Getting the original text back
  // shows that neither run lost or doubled a chunk.
  result = Run({"decrypt", "-k", kKey, "-o", "text.txt", "--log", "text.txt.log", "text.txt"});
  ASSERT_TRUE(result.Exited(0)) << result.err;
  EXPECT_EQ(Read("text.txt"), text);
  EXPECT_EQ(Entries(), (std::set<std::string>{"text.txt", "text.txt.log"}));
}

TEST_F(CliTest, OutputThroughASymlinkReplacesItsTarget) {
  Write("in.txt", kProse);
  Write("real.txt", "old");
  // The link's target is relative, so it is resolved from the link's own folder.
  fs::create_symlink("real.txt", PathOf("link.txt"));
  const ProcessResult result = Run({"encrypt", "-k", kKey, "in.txt", "-o", "link.txt"});
  ASSERT_TRUE(result.Exited(0)) << result.err;
  // Renaming a finished file onto the link's name would turn the link into a plain file, so the
  // tool has to find the target and replace that.
  EXPECT_TRUE(fs::is_symlink(PathOf("link.txt")));
  EXPECT_EQ(Read("real.txt"), Cipher(true, kProse, kKey).text);
}

struct FailedRunCase {
  const char* name;
  // Leaves out -o and --log, which the test appends itself, so that each failing run has files it
  // could have touched.
  Args args;
  // Exit status 1 for a failure while running, such as a file that cannot be read, and 2 for a
  // command line or key that is refused.
  int status;
};

class FailedRun : public CliTest, public ::testing::WithParamInterface<FailedRunCase> {};

// Runs the same failing command twice, first with no output or log present and then with both in
// place. A tool that creates files too early fails the first half, one that truncates them too
// early fails the second.
TEST_P(FailedRun, LeavesOutputAndLogAsTheyWere) {
  const FailedRunCase& param = GetParam();
  Write("in.txt", kProse);
  fs::create_directory(PathOf("dir"));
  Args args = param.args;
  args.insert(args.end(), {"-o", "out.txt"});
  // The format command does not accept --log and would refuse it with status 2, hiding the failure
  // that its case is about.
  if (args[0] != "format") args.insert(args.end(), {"--log", "log.txt"});

  // No file is created where there was none...
  ProcessResult result = Run(args, kProse);
  ExpectOneLineError(result, param.status);
  EXPECT_EQ(Entries(), (std::set<std::string>{"dir", "in.txt"}));

  // ...and one that exists keeps its bytes.
  const std::string old_output = std::string("earlier output\r\n\0\xff", 18);
  // The explicit length 18 counts 14 characters of text plus CR, LF, NUL and ff. The odd bytes
  // make sure the file is kept exactly, not just as readable text.
  Write("out.txt", old_output);
  Write("log.txt", "earlier log\n");
  result = Run(args, kProse);
  ExpectOneLineError(result, param.status);
  EXPECT_EQ(Read("out.txt"), old_output);
  EXPECT_EQ(Read("log.txt"), "earlier log\n");
  EXPECT_EQ(Entries(), (std::set<std::string>{"dir", "in.txt", "log.txt", "out.txt"}));
}

// An empty key file such as /dev/null can be read without error but gives no letters, so it counts
// as a refused key with status 2, while a missing key file is a failure with status 1.
INSTANTIATE_TEST_SUITE_P(
    Cli, FailedRun,
    ::testing::Values(
        FailedRunCase{"MissingInput", {"encrypt", "-k", kKey, "missing.txt"}, 1},
        FailedRunCase{"DirectoryInput", {"decrypt", "-k", kKey, "dir"}, 1},
        FailedRunCase{"FormatDirectoryInput", {"format", "dir"}, 1},
        FailedRunCase{"MissingKeyFile", {"encrypt", "--key-file", "missing.txt", "in.txt"}, 1},
        FailedRunCase{"LetterlessKey", {"encrypt", "-k", "1234 !?", "in.txt"}, 2},
        FailedRunCase{"LetterlessKeyFile", {"encrypt", "--key-file", "/dev/null", "in.txt"}, 2},
        FailedRunCase{"NoKeyAndNoTerminal", {"decrypt", "in.txt"}, 2},
        FailedRunCase{"UnknownOption", {"encrypt", "-k", kKey, "--fast", "in.txt"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Refusals: exit status 2, nothing on standard output, nothing written.

struct RefusalCase {
  const char* name;
  Args args;
};

class Refusal : public CliTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, ExitsTwoWithOneLineAndNoOutput) {
  Write("in.txt", kProse);
  Write("letterless.txt", "1234\n");
  const ProcessResult result = Run(GetParam().args, kProse);
  ExpectOneLineError(result, 2);
  EXPECT_EQ(Entries(), (std::set<std::string>{"in.txt", "letterless.txt"}));
}

// KeyAndTextOnStdin names no input file, so one stream would have to give both the key and the
// text. Letters outside ASCII do not count for a key, which makes "äöü ßé" a key without letters.
// ControlBytesInOption has a newline in the option's name, yet the message must still be a single
// line.
INSTANTIATE_TEST_SUITE_P(
    Cli, Refusal,
    ::testing::Values(
        RefusalCase{"NoArguments", {}}, RefusalCase{"UnknownCommand", {"scramble", "-k", kKey}},
        RefusalCase{"OptionBeforeCommand", {"-k", kKey, "encrypt"}},
        RefusalCase{"UnknownLongOption", {"encrypt", "-k", kKey, "--keys", "x"}},
        RefusalCase{"UnknownShortOption", {"encrypt", "-x", "-k", kKey}},
        RefusalCase{"MissingShortValue", {"encrypt", "-k"}},
        RefusalCase{"MissingLongValue", {"encrypt", "in.txt", "--key"}},
        RefusalCase{"SecondOperand", {"encrypt", "-k", kKey, "in.txt", "in.txt"}},
        RefusalCase{"KeyForFormat", {"format", "--key", kKey}},
        RefusalCase{"LogForFormat", {"format", "--log", "log.txt"}},
        RefusalCase{"CrlfForEncrypt", {"encrypt", "-k", kKey, "--crlf"}},
        RefusalCase{"FileForAlphabet", {"alphabet", "in.txt"}},
        RefusalCase{"OutputForAlphabet", {"alphabet", "-o", "out.txt"}},
        RefusalCase{"FlagWithValue", {"format", "--crlf=yes"}},
        RefusalCase{"EmptyFileName", {"encrypt", "-k", kKey, "-o", ""}},
        RefusalCase{"KeyAndKeyFile", {"encrypt", "-k", kKey, "--key-file", "in.txt"}},
        RefusalCase{"PrekeyAndPrekeyFile", {"alphabet", "-p", "x", "--prekey-file", "in.txt"}},
        RefusalCase{"NoKeyAndNoTerminal", {"encrypt", "-o", "out.txt", "--log", "log.txt"}},
        RefusalCase{"EmptyKey", {"encrypt", "--key=", "-o", "out.txt"}},
        RefusalCase{"LetterlessKey", {"encrypt", "-k", "12 ?!", "--log", "log.txt"}},
        RefusalCase{"NonAsciiLettersOnly", {"decrypt", "-k", "äöü ßé", "-o", "out.txt"}},
        RefusalCase{"LetterlessKeyFile", {"encrypt", "--key-file", "letterless.txt"}},
        RefusalCase{"LogAndOutputOnStdout", {"encrypt", "-k", kKey, "--log", "-", "in.txt"}},
        RefusalCase{"LogAndAlphabetOnStdout", {"alphabet", "-p", "x", "--log=-"}},
        RefusalCase{"LogAndOutputSameFile",
                    {"encrypt", "-k", kKey, "--log", "out.txt", "-o", "out.txt", "in.txt"}},
        RefusalCase{"LogAndOutputSameFileSpelledApart",
                    {"decrypt", "-k", kKey, "--log=./out.txt", "-o", "out.txt", "in.txt"}},
        RefusalCase{"KeyAndTextOnStdin", {"encrypt", "--key-file", "-"}},
        RefusalCase{"KeyAndPrekeyOnStdin",
                    {"decrypt", "--key-file=-", "--prekey-file", "-", "in.txt"}},
        RefusalCase{"ControlBytesInOption", {"encrypt", "--k\ney"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Run-time failures: exit status 1 and the system's reason.

struct RunFailureCase {
  const char* name;
  Args args;
  // Null keeps the usual captured pipe.
  const char* stdout_path;  // standard output goes here instead of a pipe
  // Text that must occur somewhere in the error message; the tool's own prefix is not part of it.
  const char* reason;
};

class RunFailure : public CliTest, public ::testing::WithParamInterface<RunFailureCase> {};

// The input is the long text, so a run with a full standard output has real output to lose. After
// the failure the folder may hold only what the test put there.
TEST_P(RunFailure, ExitsOneWithTheReason) {
  const RunFailureCase& param = GetParam();
  Write("in.txt", LongText());
  fs::create_directory(PathOf("dir"));
  ProcessOptions options;
  if (param.stdout_path != nullptr) options.stdout_path = param.stdout_path;

  const ProcessResult result = Run(param.args, options);

  ExpectOneLineError(result, 1);
  EXPECT_NE(result.err.find(param.reason), std::string::npos) << result.err;
  EXPECT_EQ(Entries(), (std::set<std::string>{"dir", "in.txt"}));
}

// Each write to /dev/full fails for lack of space, which gives a write error without filling a
// disk. LogToDevFull sends standard output to /dev/null, so the log is the only write that can
// fail. HelpStdoutFull shows that even printing help must report a failed write.
INSTANTIATE_TEST_SUITE_P(
    Cli, RunFailure,
    ::testing::Values(
        RunFailureCase{"MissingFile",
                       {"encrypt", "-k", kKey, "nope.txt"},
                       nullptr,
                       "nope.txt: No such file or directory"},
        RunFailureCase{"Directory", {"encrypt", "-k", kKey, "dir"}, nullptr, "dir: Is a directory"},
        RunFailureCase{"OutputInMissingDirectory",
                       {"format", "in.txt", "-o", "no/out.txt"},
                       nullptr,
                       "no/out.txt: No such file or directory"},
        RunFailureCase{
            "OutputIsDirectory", {"format", "in.txt", "-o", "dir"}, nullptr, "dir: Is a directory"},
        RunFailureCase{"OutputToDevFull",
                       {"encrypt", "-k", kKey, "in.txt", "-o", "/dev/full"},
                       nullptr,
                       "/dev/full: No space left on device"},
        RunFailureCase{"LogToDevFull",
                       {"encrypt", "-k", kKey, "in.txt", "--log", "/dev/full"},
                       "/dev/null",
                       "/dev/full: No space left on device"},
        RunFailureCase{"EncryptStdoutFull",
                       {"encrypt", "-k", kKey, "in.txt"},
                       "/dev/full",
                       "standard output: No space left on device"},
        RunFailureCase{"FormatStdoutFull",
                       {"format", "in.txt"},
                       "/dev/full",
                       "standard output: No space left on device"},
        RunFailureCase{"AlphabetStdoutFull",
                       {"alphabet", "-p", "x"},
                       "/dev/full",
                       "standard output: No space left on device"},
        RunFailureCase{
            "HelpStdoutFull", {"--help"}, "/dev/full", "standard output: No space left on device"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, UnreadableInputIsARunTimeFailure) {
  // Permission bits do not stop root, so this variant needs an ordinary user. The Unreadable suite
  // below covers the same failure when the tests run as root, by switching user.
  if (geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
  Write("secret.txt", kProse);
  fs::permissions(PathOf("secret.txt"), fs::perms::none);
  const ProcessResult result = Run({"encrypt", "-k", kKey, "secret.txt", "-o", "out.txt"});
  ExpectOneLineError(result, 1);
  EXPECT_NE(result.err.find("secret.txt: Permission denied"), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(PathOf("out.txt")));
}

// ---------------------------------------------------------------------------
// --help, --version

TEST_F(CliTest, HelpAndVersionGoToStandardOutput) {
  // The last entry has a command and a valid key besides --help; the help must win and no input
  // may be awaited.
  for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"encrypt", "-k", kKey, "--help"}}) {
    SCOPED_TRACE(args.back());
    const ProcessResult result = Run(args);
    EXPECT_TRUE(result.Exited(0));
    EXPECT_EQ(result.err, "");
    // A lone option gets the general usage and anything longer the usage of its command. The space
    // at the end of each prefix stops a longer word from matching.
    EXPECT_TRUE(result.out.starts_with(args.size() == 1 ? "Usage: tavlock-cli COMMAND "
                                                        : "Usage: tavlock-cli encrypt "))
        << result.out;
    // Both the general help and the help for encrypt must mention key files and the process list,
    // where a key given as an argument can be seen.
    EXPECT_NE(result.out.find("--key-file FILE"), std::string::npos);
    EXPECT_NE(result.out.find("process list"), std::string::npos);
  }
  // A command's help: that command's usage and options, and no other's.
  for (const Args& args : {Args{"format", "-h"}, Args{"assess", "--help"}}) {
    SCOPED_TRACE(args.front());
    const ProcessResult result = Run(args);
    EXPECT_TRUE(result.Exited(0));
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(result.out.starts_with("Usage: tavlock-cli " + args.front() + " ")) << result.out;
    // A "Commands:" section belongs to the general help, and --crib is neither an option of format
    // nor of assess, so either one here means that the help was not narrowed to its command.
    EXPECT_EQ(result.out.find("Commands:"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("--crib"), std::string::npos) << result.out;
  }
  // The version line is the same with or without a command in front, and ends in exactly one
  // newline.
  for (const Args& args : {Args{"--version"}, Args{"-V"}, Args{"alphabet", "--version"}}) {
    SCOPED_TRACE(args.back());
    const ProcessResult result = Run(args);
    EXPECT_TRUE(result.Exited(0));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, std::string("tavlock-cli ") + TAVLOCK_VERSION + "\n");
  }
}

// ---------------------------------------------------------------------------
// A reader that stops early: the tool ends quietly, as other filters do.

TEST_F(CliTest, ClosedStandardOutputEndsQuietly) {
  // Eight MiB is far more than a pipe buffers, so the tool is still writing when its reader goes
  // away. A small input could be written in full before the close, and the run would simply
  // succeed.
  const std::string input(8 * 1024 * 1024, 'x');
  // A process may start with SIGPIPE ignored, inherited from its parent. Both settings are tried
  // with and without a log, which makes four runs.
  for (const bool ignore_sigpipe : {false, true}) {
    for (const bool with_log : {false, true}) {
      SCOPED_TRACE(std::string(ignore_sigpipe ? "SIGPIPE ignored" : "SIGPIPE default") +
                   (with_log ? ", --log" : ""));
      ProcessOptions options;
      options.input = input;
      options.stdout_limit = 10;
      options.ignore_sigpipe = ignore_sigpipe;
      options.timeout = std::chrono::seconds(30);
      Args args = {"encrypt", "-k", kKey};
      if (with_log) args.insert(args.end(), {"--log", "log.txt"});

      const ProcessResult result = Run(args, options);

      EXPECT_FALSE(result.timed_out);
      EXPECT_FALSE(result.core_dumped);
      EXPECT_EQ(result.err, "");
      // Ten output bytes depend only on the first ten input bytes, because the cipher turns each
      // byte into one byte. That spares enciphering the whole input here.
      EXPECT_EQ(result.out, Cipher(true, input.substr(0, 10), kKey).text);
      // With SIGPIPE ignored, the write fails with an error instead, and the tool must exit with 1
      // and still say nothing. With the default setting, the signal itself has to end it, so the
      // parent sees a death by SIGPIPE.
      if (ignore_sigpipe) {
        EXPECT_TRUE(result.Exited(1))
            << "exit " << result.exit_code << ", signal " << result.signal;
      } else {
        EXPECT_EQ(result.signal, SIGPIPE);
      }
      // An unfinished run publishes no log and leaves no temporary file.
      EXPECT_TRUE(Entries().empty());
    }
  }
}

// ---------------------------------------------------------------------------
// Hostile surroundings: readers that stop early, files it may not read, and
// inputs far larger than memory should hold.

struct EarlyCloseCase {
  // One command whose reader stops early, with a function that computes the start of what it
  // should have written.
  const char* name;
  Args args;
  // The first bytes standard output must carry, from the start of the input.
  std::string (*expected)(const std::string& input_start);
};

class EarlyClose : public CliTest, public ::testing::WithParamInterface<EarlyCloseCase> {};

// Extends the check above to commands whose output is not as long as their input, and to a log
// sent to standard output.
TEST_P(EarlyClose, EndsQuietlyAndPublishesNothing) {
  const EarlyCloseCase& param = GetParam();
  const std::string input(8 * 1024 * 1024, 'x');
  for (const bool ignore_sigpipe : {false, true}) {
    SCOPED_TRACE(ignore_sigpipe ? "SIGPIPE ignored" : "SIGPIPE default");
    ProcessOptions options;
    options.input = input;
    options.stdout_limit = 10;
    options.ignore_sigpipe = ignore_sigpipe;
    options.timeout = std::chrono::seconds(30);

    const ProcessResult result = Run(param.args, options);

    EXPECT_FALSE(result.timed_out);
    EXPECT_FALSE(result.core_dumped);
    EXPECT_EQ(result.err, "");
    // One hundred input bytes are plenty to produce ten output bytes for each of these commands.
    // The result is cut to 10 to match the limit at which the reader stops.
    EXPECT_EQ(result.out, param.expected(input.substr(0, 100)).substr(0, 10));
    if (ignore_sigpipe) {
      EXPECT_TRUE(result.Exited(1)) << "exit " << result.exit_code << ", signal " << result.signal;
    } else {
      EXPECT_EQ(result.signal, SIGPIPE);
    }
    // Neither -o's file nor its temporary file is left behind.
    EXPECT_TRUE(Entries().empty());
  }
}

// In the last case the captured stream is the log while the text goes to out.txt. When the log's
// reader leaves, the unfinished out.txt must not appear either.
INSTANTIATE_TEST_SUITE_P(
    Cli, EarlyClose,
    ::testing::Values(
        EarlyCloseCase{"Decrypt",
                       {"decrypt", "-k", kKey},
                       [](const std::string& start) { return Cipher(false, start, kKey).text; }},
        EarlyCloseCase{
            "Format", {"format"}, [](const std::string& start) { return Grouped(start, false); }},
        EarlyCloseCase{"LogWhileOutputGoesToAFile",
                       {"encrypt", "-k", kKey, "-o", "out.txt", "--log", "-"},
                       [](const std::string& start) { return Cipher(true, start, kKey).log; }}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnreadableCase {
  const char* name;
  Args args;  // "secret.txt" is the file it may not read
};

class Unreadable : public CliTest, public ::testing::WithParamInterface<UnreadableCase> {};

// Root reads files whatever their permission bits say, so as root the tool
// runs as "nobody", from a copy that user may run.
TEST_P(Unreadable, FileIsARunTimeFailure) {
  // Both files are written before the permissions are taken away. in.txt stays readable, so in the
  // KeyFile case the refusal must come from the key file and not from the text.
  Write("in.txt", kProse);
  Write("secret.txt", kProse);
  fs::permissions(PathOf("secret.txt"), fs::perms::none);
  ProcessOptions options;
  // Set by hand because the program is started through RunProcess directly, to allow another user
  // and another program path.
  options.working_directory = dir_.string();
  std::string program = TAVLOCK_CLI_PATH;
  // An ordinary user runs the built tool as it is. Root needs the detour through a copy in the
  // test's folder, with both folder and copy opened to others.
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "no user nobody to run as";
    options.run_as = ProcessOptions::Credentials{nobody->pw_uid, nobody->pw_gid};
    fs::permissions(dir_, static_cast<fs::perms>(0755));
    program = PathOf("tavlock-cli");
    fs::copy_file(TAVLOCK_CLI_PATH, program);
    fs::permissions(program, static_cast<fs::perms>(0755));
  }

  const ProcessResult result = clitest::RunProcess(program, GetParam().args, options);

  // Status 125 with an empty error stream is taken as a failed switch of user before the tool ran,
  // since the tool's own failures come with a message. The run_as check keeps this excuse away
  // from runs that never switched.
  if (options.run_as && result.Exited(125) && result.err.empty()) {
    GTEST_SKIP() << "cannot switch to user nobody here";
  }
  ExpectOneLineError(result, 1);
  EXPECT_NE(result.err.find("secret.txt: Permission denied"), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cli, Unreadable,
    ::testing::Values(UnreadableCase{"Input", {"encrypt", "-k", kKey, "secret.txt"}},
                      UnreadableCase{"FormatInput", {"format", "--crlf", "secret.txt"}},
                      UnreadableCase{"KeyFile", {"decrypt", "--key-file", "secret.txt", "in.txt"}},
                      UnreadableCase{"PrekeyFile", {"alphabet", "--prekey-file=secret.txt"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Half a gigabyte through a pipe, with the log on: the tool streams in fixed
// chunks, so its peak memory does not depend on the input's size. (A longer
// run is scripts/cli-memory.sh.)
TEST_F(CliTest, MemoryStaysFlatThroughAPipe) {
#ifdef TAVLOCK_CLI_SANITIZED
  GTEST_SKIP() << "the sanitizers' shadow memory and quarantine dwarf the tool's own";
#endif
  constexpr std::size_t kChunk = 1024 * 1024;
  // 512 rounds of 1 MiB make 512 MiB, or 536,870,912 bytes.
  constexpr std::size_t kRounds = 512;
  std::string chunk;
  while (chunk.size() < kChunk) chunk += kProse;
  // Cuts the last copy of the prose so that the chunk is exactly 1 MiB, which makes the expected
  // total a plain product. The cut may split a UTF-8 character, which does not matter to a cipher
  // that works on bytes.
  chunk.resize(kChunk);
  ProcessOptions options;
  options.input = chunk;
  // The same buffer is sent again and again, so this test never holds the whole input itself.
  options.input_repeat = kRounds;
  // The output is counted but not kept, and so it is checked by its size alone.
  options.discard_stdout = true;
  options.timeout = std::chrono::seconds(120);

  const ProcessResult result =
      Run({"encrypt", "-k", kKey, "-p", "Old Mill", "--log", "/dev/null"}, options);

  ASSERT_TRUE(result.Exited(0)) << "exit " << result.exit_code << ", signal " << result.signal
                                << ", stderr: " << result.err;
  EXPECT_EQ(result.out_size, kChunk * kRounds);
  // Peak memory is sampled while the tool runs. Zero means that no sample was taken, and without
  // this check the limit below would pass for nothing.
  ASSERT_GT(result.peak_rss_kib, 0u) << "no sample of the running tool";
  // The limit is 16 MiB, one thirty-second of the input, so a tool that held the text or its log
  // in memory would go far past it.
  EXPECT_LT(result.peak_rss_kib, 16u * 1024) << "peak RSS in KiB";
  RecordProperty("peak_rss_kib", std::to_string(result.peak_rss_kib));
}

// ---------------------------------------------------------------------------
// Paths that name a descriptor, as a shell user writes them: written
// through the descriptor, as a redirection writes, never replaced.

struct ThroughCase {
  const char* name;
  const char* script;  // "$0" is the tool; the result is in a.txt
  // Builds the whole expected content of a.txt, including what the script itself wrote there.
  std::string (*expected)(const Expected& run);
};

class ThroughDescriptor : public CliTest, public ::testing::WithParamInterface<ThroughCase> {};

// The expected text and log come from the engine, and each script adds its own lines around them.
// Besides the content, no file with the tool's temporary prefix may remain in the folder.
TEST_P(ThroughDescriptor, KeepsWhatTheFileHeld) {
  Write("in.txt", kProse);
  const ProcessResult result = Shell(GetParam().script);
  EXPECT_TRUE(result.Exited(0)) << result.exit_code << " " << result.err;
  EXPECT_EQ(Read("a.txt"), GetParam().expected(Cipher(true, kProse, kKey)));
  for (const std::string& name : Entries()) EXPECT_FALSE(name.starts_with(".tavlock")) << name;
}

// Between "first" and "last" the tool shares one file offset with the two echo commands. Opening
// the path again would start at offset 0 and overwrite "first", and replacing the file would lose
// "last". In LinkToDevStdout the script ends with test -L, so its exit status tells whether the
// link survived.
INSTANTIATE_TEST_SUITE_P(
    Cli, ThroughDescriptor,
    ::testing::Values(
        ThroughCase{
            "DevStdoutAppended",
            "echo first > a.txt; \"$0\" encrypt -k mintgrove -o /dev/stdout in.txt >> a.txt",
            [](const Expected& run) { return "first\n" + run.text; }},
        ThroughCase{"DevStdoutBetweenOtherOutput",
                    "{ echo first; \"$0\" encrypt -k mintgrove -o /dev/stdout in.txt; echo last; "
                    "} > a.txt",
                    [](const Expected& run) { return "first\n" + run.text + "last\n"; }},
        ThroughCase{"LogToDevStderr",
                    "{ echo first >&2; \"$0\" encrypt -k mintgrove --log /dev/stderr -o out.txt "
                    "in.txt; } 2> a.txt",
                    [](const Expected& run) { return "first\n" + run.log; }},
        ThroughCase{"ProcSelfFd",
                    "echo first > a.txt; \"$0\" encrypt -k mintgrove -o /proc/self/fd/3 in.txt 3>> "
                    "a.txt",
                    [](const Expected& run) { return "first\n" + run.text; }},
        ThroughCase{
            "LinkToDevStdout",
            "ln -s /dev/stdout link; echo first > a.txt; \"$0\" encrypt -k mintgrove -o link "
            "in.txt >> a.txt; test -L link",
            [](const Expected& run) { return "first\n" + run.text; }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Writing over a file the run reads: refused before anything is written.

struct OverReadCase {
  const char* name;
  // Run by sh in the test's folder, with "$0" as the tool.
  const char* script;
  int status;
  // The whole message, without the tool's name in front and the newline behind, which the test
  // adds.
  const char* message;
};

class OverARead : public CliTest, public ::testing::WithParamInterface<OverReadCase> {};

// Compares the full error text, not just a part, and then checks that the text, the key and the
// pre-key file still hold what was written at the start.
TEST_P(OverARead, IsRefusedAndChangesNothing) {
  Write("in.txt", kProse);
  Write("key.txt", "mintgrove\n");
  Write("pre.txt", "old mill\n");
  ProcessOptions options;
  // Bounds a run that would feed on its own output, in addition to the file size limit set in some
  // of the scripts.
  options.timeout = std::chrono::seconds(20);
  const ProcessResult result = Shell(GetParam().script, options);
  ExpectOneLineError(result, GetParam().status);
  EXPECT_EQ(result.err, std::string("tavlock-cli: ") + GetParam().message + "\n");
  EXPECT_EQ(Read("in.txt"), kProse);
  EXPECT_EQ(Read("key.txt"), "mintgrove\n");
  EXPECT_EQ(Read("pre.txt"), "old mill\n");
  for (const std::string& name : Entries()) EXPECT_FALSE(name.starts_with(".tavlock")) << name;
}

// The growing cases run under a file size limit, so that a tool that
// appends to its own input dies of SIGXFSZ long before the disk is full.
INSTANTIATE_TEST_SUITE_P(
    Cli, OverARead,
    ::testing::Values(
        OverReadCase{"LogOverTheInput", "\"$0\" encrypt -k mintgrove --log in.txt in.txt", 2,
                     "the log cannot be written over the input file"},
        OverReadCase{"LogOverTheInputSpelledApart",
                     "\"$0\" decrypt -k mintgrove --log ./in.txt -o out.txt in.txt", 2,
                     "the log cannot be written over the input file"},
        OverReadCase{"LogOverAHardLinkOfTheInput",
                     "ln in.txt hard.txt && \"$0\" encrypt -k mintgrove --log hard.txt in.txt", 2,
                     "the log cannot be written over the input file"},
        OverReadCase{"LogOverStandardInput", "\"$0\" encrypt -k mintgrove --log in.txt < in.txt", 2,
                     "the log cannot be written over the input file"},
        OverReadCase{"LogOverTheKeyFile", "\"$0\" encrypt --key-file key.txt --log key.txt in.txt",
                     2, "the log cannot be written over the key file"},
        OverReadCase{"LogOverThePrekeyFile",
                     "ln -s pre.txt link && \"$0\" alphabet --prekey-file pre.txt --log link", 2,
                     "the log cannot be written over the pre-key file"},
        OverReadCase{"OutputOverTheKeyFile", "\"$0\" encrypt --key-file key.txt -o key.txt in.txt",
                     2, "the output cannot be written over the key file"},
        OverReadCase{"OutputOverThePrekeyFile",
                     "\"$0\" format in.txt > /dev/null; \"$0\" encrypt -k a --prekey-file pre.txt "
                     "-o ./pre.txt in.txt",
                     2, "the output cannot be written over the pre-key file"},
        OverReadCase{"KeyFileIsStandardInputByPath",
                     "cat in.txt | \"$0\" encrypt --key-file /dev/stdin", 2,
                     "standard input cannot hold both the key and the text"},
        OverReadCase{"KeyFileIsStandardInputByProc",
                     "cat in.txt | \"$0\" decrypt --key-file /proc/self/fd/0 -o out.txt", 2,
                     "standard input cannot hold both the key and the text"},
        OverReadCase{"KeyPrekeyAndTextOnStandardInputByPath",
                     "cat in.txt | \"$0\" encrypt --key-file /dev/stdin --prekey-file /dev/fd/0", 2,
                     "standard input cannot hold more than one of the key, the pre-key and the "
                     "text"},
        // Two files written into one.
        OverReadCase{"LogAndOutputSpelledApart",
                     "\"$0\" encrypt -k a --log out.txt -o ./out.txt in.txt", 2,
                     "the log and the output cannot be the same file"},
        OverReadCase{"LogOverAHardLinkOfTheOutput",
                     "echo old > out.txt && ln out.txt hard.txt && \"$0\" encrypt -k a --log "
                     "hard.txt -o out.txt in.txt",
                     2, "the log and the output cannot be the same file"},
        OverReadCase{"LogOnDevStdoutBesideTheOutput",
                     "\"$0\" encrypt -k a --log /dev/stdout in.txt", 2,
                     "the log and the output cannot both go to standard output"},
        OverReadCase{"AppendedToItsInput",
                     "ulimit -f 2048; \"$0\" encrypt -k mintgrove in.txt >> in.txt", 1,
                     "in.txt: input file is output file"},
        OverReadCase{"AppendedToItsStandardInput",
                     "ulimit -f 2048; \"$0\" format < in.txt >> in.txt", 1,
                     "standard input: input file is output file"},
        OverReadCase{"AppendedThroughDevStdout",
                     "ulimit -f 2048; \"$0\" decrypt -k a -o /dev/stdout in.txt >> in.txt", 1,
                     "in.txt: input file is output file"},
        // From the start of the input, only a cipher's output keeps behind
        // the reading: the groups and the log are longer than what they read.
        OverReadCase{"FormattedOverItsInputFromItsStart",
                     "ulimit -f 2048; \"$0\" format in.txt 1<> in.txt", 1,
                     "in.txt: input file is output file"},
        OverReadCase{"LogOverItsInputFromItsStart",
                     "ulimit -f 2048; \"$0\" encrypt -k a --log /dev/fd/3 in.txt 3<> in.txt "
                     "> /dev/null",
                     1, "in.txt: input file is output file"}),
    [](const auto& info) { return std::string(info.param.name); });

// The key from standard input by its path, the text from a file: allowed.
TEST_F(CliTest, KeyFileMayBeDevStdinWhenTheTextIsAFile) {
  Write("in.txt", kProse);
  const ProcessResult result =
      Shell("echo mintgrove | \"$0\" encrypt --key-file /dev/stdin in.txt");
  // Standard input may be named by path when it serves one purpose only; here it carries the key,
  // and the text is read from in.txt.
  EXPECT_TRUE(result.Exited(0)) << result.err;
  EXPECT_EQ(result.out, Cipher(true, kProse, kKey).text);
}

// ---------------------------------------------------------------------------
// Key files that never end.

TEST_F(CliTest, KeyFileThatNeverEndsIsBounded) {
  Write("in.txt", kProse);
  ProcessOptions options;
  options.timeout = std::chrono::seconds(20);
  // Enough letters come soon; reading stops there.
  ProcessResult result = Run({"encrypt", "--key-file", "/dev/urandom", "in.txt"}, options);
  EXPECT_TRUE(result.Exited(0)) << result.exit_code << " " << result.err;
  // A random key makes the output unpredictable, so only its length can be checked; it must equal
  // the input's.
  EXPECT_EQ(result.out.size(), kProse.size());
  // No letter ever comes: a clear failure past 1 MiB.
  result = Run({"encrypt", "--key-file", "/dev/zero", "in.txt"}, options);
  // /dev/zero gives bytes without end and never a letter. Without a bound, the tool would read
  // until the test's timeout.
  ExpectOneLineError(result, 1);
  EXPECT_EQ(result.err,
            "tavlock-cli: /dev/zero: a key file that is not a regular file may hold at most 1 "
            "MiB\n");
  // The message names the file as the command line did.
  result = Run({"alphabet", "--prekey-file", "/dev/zero"}, options);
  ExpectOneLineError(result, 1);
  EXPECT_EQ(result.err,
            "tavlock-cli: /dev/zero: a pre-key file that is not a regular file may hold at most "
            "1 MiB\n");
}

// ---------------------------------------------------------------------------
// A failed run changes no file and prints nothing.

TEST_F(CliTest, LogThatFailsLeavesStandardOutputUntouched) {
  Write("in.txt", LongText());
  for (const Args& args : {Args{"alphabet", "-p", "x", "--log", "/dev/full"},
                           Args{"encrypt", "-k", kKey, "in.txt", "--log", "/dev/full"}}) {
    SCOPED_TRACE(args[0]);
    const ProcessResult result = Run(args);
    // The log cannot be written in either case, and the run must end with status 1 and this one
    // line, for a short alphabet as well as for a long text.
    ExpectOneLineError(result, 1);
    EXPECT_EQ(result.err, "tavlock-cli: /dev/full: No space left on device\n");
  }
}

// A fatal signal during the run removes the temporary files and the file
// the run created, and the tool dies of that signal.
class FatalSignal : public CliTest, public ::testing::WithParamInterface<int> {};

// The script starts the tool in the background on a FIFO and holds the writing end open on
// descriptor 3, so after 14 bytes the tool waits for more input. Once two temporary files exist,
// for the output and the log, it sends the signal and prints the status from wait. Sending it
// earlier could hit the tool before it has anything to clean up.
TEST_P(FatalSignal, RemovesTheTemporaryFiles) {
  const int signal_number = GetParam();
  // The loop polls at most 400 times with 0.05 seconds between, about 20 seconds, which stays
  // within the 30 seconds Shell allows. Core dumps are turned off because signals such as SIGXCPU
  // would otherwise be able to leave a core file in the folder.
  const std::string script =
      "ulimit -c 0; mkfifo fifo; \"$0\" encrypt -k mintgrove -o out.txt --log log.txt fifo & "
      "pid=$!; exec 3> fifo; printf 'Attack at dawn' >&3; i=0; "
      "while [ \"$(ls -a | grep -c '^\\.tavlock-cli\\.')\" -lt 2 ] && [ $i -lt 400 ]; do "
      "sleep 0.05; i=$((i + 1)); done; kill -" +
      std::to_string(signal_number) + " $pid; wait $pid; echo $?; exec 3>&-";
  const ProcessResult result = Shell(script);
  // This is the script's own status, from closing descriptor 3 at the end. How the tool died is in
  // the printed number.
  EXPECT_TRUE(result.Exited(0)) << result.err;
  // A shell reports a death by signal as 128 plus its number, so SIGTERM, number 15, prints 143. A
  // tool that cleaned up and then exited normally would print something else.
  EXPECT_EQ(result.out, std::to_string(128 + signal_number) + "\n");
  EXPECT_EQ(Entries(), (std::set<std::string>{"fifo"}));
}

// Includes signals that a program seldom handles by name, among them two real-time ones, because
// each of them ends a process by default and would leave the temporary files behind.
INSTANTIATE_TEST_SUITE_P(Cli, FatalSignal,
                         ::testing::Values(SIGHUP, SIGTERM, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM,
                                           SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPWR,
                                           SIGRTMIN + 3, SIGRTMAX),
                         [](const auto& info) { return "Signal" + std::to_string(info.param); });

// ---------------------------------------------------------------------------
// -o as `>` sees it: links, and folders the user may not write.

TEST_F(CliTest, OutputThroughADanglingLinkCreatesItsTarget) {
  Write("in.txt", kProse);
  // The target does not exist yet. As with a shell redirection, writing through the link must
  // create made.txt and leave the link a link.
  fs::create_symlink("made.txt", PathOf("link.txt"));
  const ProcessResult result = Run({"encrypt", "-k", kKey, "-o", "link.txt", "in.txt"});
  ASSERT_TRUE(result.Exited(0)) << result.err;
  EXPECT_TRUE(fs::is_symlink(PathOf("link.txt")));
  EXPECT_EQ(Read("made.txt"), Cipher(true, kProse, kKey).text);
  // A failed run leaves the link dangling, as it was.
  fs::remove(PathOf("made.txt"));
  // The input is missing, so the run fails. The listing that follows has no made.txt, which shows
  // that the target was not created ahead of time.
  EXPECT_TRUE(Run({"encrypt", "-k", kKey, "-o", "link.txt", "missing.txt"}).Exited(1));
  EXPECT_EQ(Entries(), (std::set<std::string>{"in.txt", "link.txt"}));
}

// A folder the user may not write, holding a file the user may: the file is
// written in place, as `>` writes it, and refused when it is the input too.
TEST_F(CliTest, OutputInAFolderTheUserMayNotWriteIsWrittenInPlace) {
  // Filled in either branch: for root with the credentials of nobody, otherwise with default
  // options, so the code after it can use it without a check.
  std::optional<ProcessOptions> options;
  std::string program = TAVLOCK_CLI_PATH;
  if (geteuid() == 0) {
    options = AsNobody();
    if (!options) GTEST_SKIP() << "no user nobody to run as";
    program = nobody_program_;
  } else {
    options.emplace();
  }
  options->working_directory = dir_.string();
  // Both files are made while the folder can still be written to.
  fs::create_directory(PathOf("ro"));
  Write("ro/out.txt", "earlier output\n");
  Write("ro/in.txt", kProse);
  Write("in.txt", kProse);
  fs::permissions(PathOf("ro/out.txt"), static_cast<fs::perms>(0666));
  fs::permissions(PathOf("ro/in.txt"), static_cast<fs::perms>(0666));
  // Without write permission on the folder, no temporary file can be created in it and nothing can
  // be renamed there. The files themselves are open to writing, which leaves writing in place as
  // the one way.
  fs::permissions(PathOf("ro"), static_cast<fs::perms>(0555));

  ProcessResult result =
      clitest::RunProcess(program, {"encrypt", "-k", kKey, "-o", "ro/out.txt", "in.txt"}, *options);
  if (options->run_as && result.Exited(125) && result.err.empty()) {
    // Restored before skipping, so that the folder can be emptied afterwards by an ordinary user
    // too.
    fs::permissions(PathOf("ro"), static_cast<fs::perms>(0755));
    GTEST_SKIP() << "cannot switch to user nobody here";
  }
  EXPECT_TRUE(result.Exited(0)) << result.err;
  EXPECT_EQ(Read("ro/out.txt"), Cipher(true, kProse, kKey).text);

  // Here the output is the input and can only be written in place. Grouped text is longer than
  // what it is made from, so writing would overtake reading; the run must be refused with the text
  // unharmed.
  result = clitest::RunProcess(program, {"format", "-o", "ro/in.txt", "ro/in.txt"}, *options);
  ExpectOneLineError(result, 1);
  EXPECT_NE(result.err.find("ro/in.txt: input file is output file"), std::string::npos)
      << result.err;
  EXPECT_EQ(Read("ro/in.txt"), kProse);
  fs::permissions(PathOf("ro"), static_cast<fs::perms>(0755));
}

// A link another user planted in a sticky world-writable folder (/tmp) is
// not followed, as the kernel refuses it to `>`.
TEST_F(CliTest, OutputRefusesALinkAnotherUserPlantedInAStickyFolder) {
  // If the setting cannot be read, or is not 1, the test is skipped, because the kernel would then
  // follow the link.
  std::ifstream setting("/proc/sys/fs/protected_symlinks");
  int protected_symlinks = 0;
  if (!(setting >> protected_symlinks) || protected_symlinks != 1) {
    GTEST_SKIP() << "fs.protected_symlinks is off here: the kernel follows any link";
  }
  if (geteuid() != 0) GTEST_SKIP() << "planting a link of another user needs root";
  std::optional<ProcessOptions> options = AsNobody();
  if (!options) GTEST_SKIP() << "no user nobody to run as";
  options->working_directory = dir_.string();
  const passwd* nobody = getpwnam("nobody");
  fs::create_directory(PathOf("mine"));
  // The folder and the file behind the link belong to nobody, the user who runs the tool. That
  // user could write the file directly, so a refusal can only come from the way the link was
  // planted.
  ASSERT_EQ(chown(PathOf("mine").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  Write("mine/victim.txt", "the user's own file\n");
  ASSERT_EQ(chown(PathOf("mine/victim.txt").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  Write("in.txt", kProse);
  fs::permissions(PathOf("in.txt"), static_cast<fs::perms>(0644));
  fs::create_directory(PathOf("tmp"));
  // Mode 01777 is sticky and writable by all, like /tmp. In such a folder the kernel follows a
  // link only if it belongs to the user following it or to the folder's owner; the owner given to
  // it below is neither.
  fs::permissions(PathOf("tmp"), static_cast<fs::perms>(01777));
  fs::create_symlink(PathOf("mine/victim.txt"), PathOf("tmp/link"));
  // The link's owner is neither the user following it nor the folder's.
  ASSERT_EQ(lchown(PathOf("tmp/link").c_str(), nobody->pw_uid + 1, nobody->pw_gid), 0);

  const ProcessResult result = clitest::RunProcess(
      nobody_program_, {"encrypt", "-k", kKey, "-o", "tmp/link", "in.txt"}, *options);
  if (result.Exited(125) && result.err.empty()) GTEST_SKIP() << "cannot switch to user nobody";
  ExpectOneLineError(result, 1);
  // The message names the path as it was typed, and the file behind the link must be untouched.
  EXPECT_NE(result.err.find("tmp/link: Permission denied"), std::string::npos) << result.err;
  EXPECT_EQ(Read("mine/victim.txt"), "the user's own file\n");
}

// ---------------------------------------------------------------------------
// Closed standard streams: a failure with a message, never lost output.

TEST_F(CliTest, ClosedStandardStreamsFail) {
  Write("in.txt", kProse);
  for (const char* script :
       {"\"$0\" encrypt -k abc < in.txt >&-", "\"$0\" format <&-", "\"$0\" alphabet -p x >&-"}) {
    SCOPED_TRACE(script);
    // With a standard stream closed, the next file opened takes its number, so output meant for
    // the terminal could end up in an unrelated file. The tool has to notice this and stop.
    const ProcessResult result = Shell(script);
    EXPECT_TRUE(result.Exited(1)) << result.exit_code;
    // The prefix is cut after "standard " so that it fits the messages for input and output alike.
    EXPECT_TRUE(result.err.starts_with("tavlock-cli: standard ")) << result.err;
  }
}

// ---------------------------------------------------------------------------
// The key prompt, on a pseudo-terminal as a person at a terminal sees it.

class KeyPrompt : public CliTest {
 protected:
  // The run is destroyed before the base class tears down, because it was started in that
  // fixture's folder.
  void TearDown() override {
    run_.reset();
    CliTest::TearDown();
  }

  // Starts the tool on a new terminal, as the session leader it controls.
  void Start(const Args& args) {
    // Replaces an earlier run if there is one.
    run_.emplace(args, clitest::TerminalOptions{.working_directory = dir_.string()});
    // A failed assertion leaves this helper but not the test that called it.
    ASSERT_TRUE(run_->started()) << "forkpty";
  }

  // What the terminal shows until `wanted` appears (or 10 seconds pass).
  std::string ReadUntil(std::string_view wanted) {
    // Needs a run from Start(), as do Echoes() and Wait(), since they all use run_ without
    // checking it.
    return run_->ReadUntil(wanted, std::chrono::seconds(10));
  }

  bool Echoes() const { return run_->Echoes(); }

  // The child's wait status, killing it after 10 seconds.
  int Wait() {
    const std::optional<int> status = run_->Wait(std::chrono::seconds(10));
    if (!status) ADD_FAILURE() << "the tool did not end";
    // On a timeout the failure is already recorded, and -1 is returned as a status that passes
    // neither WIFEXITED nor WIFSIGNALED on Linux, so the callers' checks fail as well.
    return status.value_or(-1);
  }

  // Empty until Start() is called.
  std::optional<clitest::TerminalRun> run_;
};

TEST_F(KeyPrompt, ReadsTheKeyWithoutEchoAndRestoresTheTerminal) {
  Write("in.txt", kProse);
  // A new terminal echoes. (Not asked here: the tool may already have
  // switched echo off by the time this process looks.)
  Start({"encrypt", "-o", "out.txt", "in.txt"});
  // Nothing may be shown ahead of the prompt. Waiting for it also makes sure that the tool is
  // ready before a key is typed.
  EXPECT_EQ(ReadUntil("Key: "), "Key: ");
  // Echo must already be off when the prompt appears. If it were switched off afterwards, a fast
  // typist's first letters would show.
  EXPECT_FALSE(Echoes()) << "echo is on while the key is typed";
  // Enter sends a carriage return on a terminal, not a newline.
  ASSERT_TRUE(run_->Type("mintgrove\r"));
  const int status = Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Enter ends the line (ECHONL), the key itself never shows.
  EXPECT_EQ(ReadUntil("\n"), "\r\n");
  EXPECT_TRUE(Echoes()) << "the terminal's settings were not restored";
  EXPECT_EQ(Read("out.txt"), Cipher(true, kProse, kKey).text);
}

TEST_F(KeyPrompt, CtrlCRestoresTheTerminal) {
  Write("in.txt", kProse);
  Start({"decrypt", "-o", "out.txt", "in.txt"});
  EXPECT_EQ(ReadUntil("Key: "), "Key: ");
  EXPECT_FALSE(Echoes());
  // Byte 03 is Ctrl-C. The terminal turns it into SIGINT, so this also shows that the prompt
  // leaves signal keys working.
  ASSERT_TRUE(run_->Type("mint\x03"));
  const int status = Wait();
  // The tool must die of SIGINT itself rather than exit with a status, so that a calling shell can
  // tell it was interrupted.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  // The terminal outlives the tool, and without this step it would stay without echo for whatever
  // the user types next.
  EXPECT_TRUE(Echoes()) << "the terminal's settings were not restored";
  EXPECT_EQ(Entries(), (std::set<std::string>{"in.txt"}));
}

// ---------------------------------------------------------------------------
// Runs that the file rules must let through, and files written in place.

struct MustRunCase {
  const char* name;
  const char* script;  // "$0" is the tool, in the test's folder
  // The file to read afterwards and what it must hold.
  const char* file;
  // Null where no file is read afterwards.
  std::string (*expected)(const Expected& run);
};

class MustRun : public CliTest, public ::testing::WithParamInterface<MustRunCase> {};

TEST_P(MustRun, Succeeds) {
  Write("in.txt", LongText());
  // Holds the same key that the scripts and the expected result use; the newline is ignored.
  Write("k.key", kKey + "\n");
  const ProcessResult result = Shell(GetParam().script);
  EXPECT_TRUE(result.Exited(0)) << result.exit_code << " " << result.err;
  // An empty file name means that there is nothing to compare. The check also keeps the null
  // function pointer of that case from being called.
  if (GetParam().file[0] != '\0') {
    EXPECT_EQ(Read(GetParam().file), GetParam().expected(Cipher(true, LongText(), kKey)));
  }
}

// The 1<> redirection opens in.txt without truncating it, which lets encrypt write over what it
// has already read. LogAndOutputBothDevNull gives one path for both outputs, which is refused for
// an ordinary file but must be allowed for /dev/null.
INSTANTIATE_TEST_SUITE_P(
    Cli, MustRun,
    ::testing::Values(
        // Opened for reading and writing at its start: each chunk is written
        // where it was read from, as long as it.
        MustRunCase{"EncryptInPlaceThroughOneDescriptor",
                    "\"$0\" encrypt -k mintgrove in.txt 1<> in.txt", "in.txt",
                    [](const Expected& run) { return run.text; }},
        // The key file on standard input, the text in a file.
        MustRunCase{"KeyFileOnStandardInput",
                    "\"$0\" encrypt --key-file k.key -o out.txt in.txt < k.key", "out.txt",
                    [](const Expected& run) { return run.text; }},
        MustRunCase{"LogAndOutputBothDevNull",
                    "\"$0\" encrypt -k mintgrove --log /dev/null -o /dev/null in.txt", "",
                    nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Where no temporary file can replace it, a file is written in place, and
// every chunk of a long input arrives: a sticky folder (another user's file
// there may be written but not replaced), run as that other user.
TEST_F(CliTest, AFileInAStickyFolderIsWrittenInPlaceWhole) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to own the file while another user writes it";
  std::optional<ProcessOptions> options = AsNobody();
  if (!options) GTEST_SKIP() << "no user nobody to run as";
  options->working_directory = dir_.string();
  fs::create_directory(PathOf("sticky"));
  // In a sticky folder only the owner of a file, the folder's owner or root may rename or delete
  // it. User nobody can create files here but cannot put one in the place of root's out.txt.
  fs::permissions(PathOf("sticky"), static_cast<fs::perms>(01777));
  const std::string text = LongText();  // several of the tool's read chunks
  Write("in.txt", text);
  fs::permissions(PathOf("in.txt"), static_cast<fs::perms>(0644));
  Write("sticky/out.txt", "earlier output\n");
  // Others may write the file itself, which is what makes writing in place possible.
  fs::permissions(PathOf("sticky/out.txt"), static_cast<fs::perms>(0666));

  const ProcessResult result = clitest::RunProcess(
      nobody_program_, {"encrypt", "-k", kKey, "-o", "sticky/out.txt", "in.txt"}, *options);
  if (result.Exited(125) && result.err.empty()) GTEST_SKIP() << "cannot switch to user nobody";
  EXPECT_TRUE(result.Exited(0)) << result.err;
  EXPECT_EQ(Read("sticky/out.txt"), Cipher(true, text, kKey).text);
  // Still root's file, and nothing left beside it.
  struct stat st {};
  ASSERT_EQ(stat(PathOf("sticky/out.txt").c_str(), &st), 0);
  // A replacement would belong to nobody, so an owner of 0 shows that the same file was written
  // to.
  EXPECT_EQ(st.st_uid, 0u);
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(PathOf("sticky"))) {
    left.insert(entry.path().filename().string());
  }
  // The tool may have tried a temporary file before falling back, so the folder is checked for one
  // that was left.
  EXPECT_EQ(left, std::set<std::string>{"out.txt"});
}

// A replaced file keeps every bit of its mode, the set-user-ID, set-group-ID
// and sticky bits too.
TEST_F(CliTest, AReplacedFileKeepsItsSpecialModeBits) {
  Write("in.txt", kProse);
  // One mode for each special bit, set-user-ID, set-group-ID and sticky, and a last one with all
  // three together.
  for (const unsigned mode : {04750u, 02640u, 01644u, 07700u}) {
    Write("old.txt", "old content");
    // The mode is set after the content, because writing to a file can clear its set-user-ID and
    // set-group-ID bits.
    ASSERT_EQ(chmod(PathOf("old.txt").c_str(), mode), 0);
    const ProcessResult result = Run({"encrypt", "-k", kKey, "in.txt", "-o", "old.txt"});
    ASSERT_TRUE(result.Exited(0)) << result.err;
    EXPECT_EQ(Read("old.txt"), Cipher(true, kProse, kKey).text);
    struct stat st {};
    ASSERT_EQ(stat(PathOf("old.txt").c_str(), &st), 0);
    // The mask 07777 drops the file-type bits and keeps the three special bits along with the nine
    // permission bits.
    EXPECT_EQ(st.st_mode & 07777u, mode) << std::oct << mode;
  }
}

}  // namespace
