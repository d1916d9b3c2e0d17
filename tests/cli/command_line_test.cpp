// tavlock-cli's parser, called directly: each row an argument vector and the
// exact command it parses to, or the exact message it is refused with.
#include "tavlock/cli/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "command_table.h"
#include "tavlock/cli/printable.h"
#include "tavlock/cli/usage_text.h"

namespace {

using tavlock::cli::Action;
using tavlock::cli::Command;
using tavlock::cli::ParseResult;
using tavlock::cli::UsageError;

struct ParseCase {
  const char* name;
  std::vector<std::string> args;
  ParseResult expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

std::string Describe(const ParseResult& result) {
  if (const auto* error = std::get_if<UsageError>(&result)) return "error: " + error->message;
  const Command& c = std::get<Command>(result);
  std::string text = "action " + std::to_string(static_cast<int>(c.action));
  const auto field = [&](const char* name, const std::optional<std::string>& value) {
    if (value) text += std::string(", ") + name + "='" + *value + "'";
  };
  field("key", c.key);
  field("key_file", c.key_file);
  field("prekey", c.prekey);
  field("prekey_file", c.prekey_file);
  field("log", c.log_file);
  field("output", c.output_file);
  field("input", c.input_file);
  field("keys", c.keys_file);
  field("node", c.node);
  if (c.crlf) text += ", crlf";
  if (c.json) text += ", json";
  if (c.merge) text += ", merge";
  for (const std::string& operand : c.operands) text += ", operand '" + operand + "'";
  return text;
}

// A command as the parser should give it.
class Cmd {
 public:
  explicit Cmd(Action action) { command_.action = action; }
  Cmd& Key(std::string v) { return Set(&Command::key, std::move(v)); }
  Cmd& KeyFile(std::string v) { return Set(&Command::key_file, std::move(v)); }
  Cmd& Prekey(std::string v) { return Set(&Command::prekey, std::move(v)); }
  Cmd& PrekeyFile(std::string v) { return Set(&Command::prekey_file, std::move(v)); }
  Cmd& Log(std::string v) { return Set(&Command::log_file, std::move(v)); }
  Cmd& Output(std::string v) { return Set(&Command::output_file, std::move(v)); }
  Cmd& Input(std::string v) { return Set(&Command::input_file, std::move(v)); }
  Cmd& Crlf() {
    command_.crlf = true;
    return *this;
  }
  Cmd& Json() {
    command_.json = true;
    return *this;
  }
  Cmd& Keys(std::string v) { return Set(&Command::keys_file, std::move(v)); }
  Cmd& Node(std::string v) { return Set(&Command::node, std::move(v)); }
  Cmd& HelpFor(Action command) {
    command_.help_for = command;
    return *this;
  }
  Cmd& Merge(std::vector<std::string> operands) {
    command_.merge = true;
    command_.operands = std::move(operands);
    return *this;
  }
  operator ParseResult() const { return command_; }

 private:
  Cmd& Set(std::optional<std::string> Command::*field, std::string value) {
    command_.*field = std::move(value);
    return *this;
  }
  Command command_;
};

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, GivesTheCommandOrTheMessage) {
  const ParseCase& param = GetParam();
  const std::vector<std::string_view> args(param.args.begin(), param.args.end());
  const ParseResult result = tavlock::cli::ParseCommandLine(args);
  EXPECT_EQ(result, param.expected)
      << "got " << Describe(result) << "\nwanted " << Describe(param.expected);
}

ParseResult Refused(const std::string& message) {
  return UsageError{message + " (see 'tavlock-cli --help')"};
}

const std::string kCommands =
    "encrypt, decrypt, format, alphabet, trace, stats, crib, crack or assess";

INSTANTIATE_TEST_SUITE_P(
    Parsed, Parse,
    ::testing::Values(
        ParseCase{"ShortKey", {"encrypt", "-k", "abc"}, Cmd(Action::Encrypt).Key("abc")},
        ParseCase{"ShortAttached",
                  {"decrypt", "-kabc", "in.txt"},
                  Cmd(Action::Decrypt).Key("abc").Input("in.txt")},
        ParseCase{"LongWithEquals", {"encrypt", "--key=a=b"}, Cmd(Action::Encrypt).Key("a=b")},
        ParseCase{"LongWithSpace", {"encrypt", "--key", "abc"}, Cmd(Action::Encrypt).Key("abc")},
        ParseCase{"ValueThatLooksLikeAnOption",
                  {"encrypt", "-k", "-o", "--prekey", "--log"},
                  Cmd(Action::Encrypt).Key("-o").Prekey("--log")},
        ParseCase{
            "EmptyKeyIsKeptForTheRunToRefuse", {"encrypt", "--key="}, Cmd(Action::Encrypt).Key("")},
        ParseCase{"OptionsAfterTheOperand",
                  {"encrypt", "in.txt", "-o", "out.txt", "-k", "abc"},
                  Cmd(Action::Encrypt).Key("abc").Output("out.txt").Input("in.txt")},
        ParseCase{"LastValueWins",
                  {"encrypt", "-k", "one", "--key", "two"},
                  Cmd(Action::Encrypt).Key("two")},
        ParseCase{"PrefixOfALongOption",
                  {"encrypt", "--key-f", "k.txt", "--out=x", "--l", "log"},
                  Cmd(Action::Encrypt).KeyFile("k.txt").Log("log").Output("x")},
        ParseCase{"ExactNameBeatsLongerOnes",
                  {"encrypt", "--key", "abc"},
                  Cmd(Action::Encrypt).Key("abc")},
        ParseCase{"PrefixOfVersionFirst", {"--vers"}, Cmd(Action::Version)},
        ParseCase{"PrefixOfHelpAfterACommand",
                  {"format", "--he"},
                  Cmd(Action::Help).HelpFor(Action::Format)},
        ParseCase{"HelpFirst", {"-h"}, Cmd(Action::Help)},
        ParseCase{"NothingAfterHelpIsRead",
                  {"encrypt", "--help", "--bogus", "-x", "a", "b"},
                  Cmd(Action::Help).HelpFor(Action::Encrypt)},
        ParseCase{"NothingAfterVersionIsRead", {"alphabet", "-V", "in.txt"}, Cmd(Action::Version)},
        ParseCase{
            "HelpInAShortCluster", {"format", "-hx"}, Cmd(Action::Help).HelpFor(Action::Format)},
        ParseCase{"HelpOfAFormOfACommand",
                  {"crack", "--merge", "--help"},
                  Cmd(Action::Help).Merge({}).HelpFor(Action::CrackMerge)},
        ParseCase{"DashIsTheOperand",
                  {"encrypt", "-k", "abc", "-"},
                  Cmd(Action::Encrypt).Key("abc").Input("-")},
        ParseCase{"DoubleDashEndsOptions",
                  {"encrypt", "-k", "abc", "--", "-k"},
                  Cmd(Action::Encrypt).Key("abc").Input("-k")},
        ParseCase{"FormatWithCrlf",
                  {"format", "--crlf", "-o", "out", "in"},
                  Cmd(Action::Format).Output("out").Input("in").Crlf()},
        ParseCase{"AlphabetReadsItsPrekeyFromStandardInput",
                  {"alphabet", "--prekey-file", "-"},
                  Cmd(Action::Alphabet).PrekeyFile("-")},
        ParseCase{"KeyFromStandardInputTextFromAFile",
                  {"encrypt", "--key-file", "-", "in.txt"},
                  Cmd(Action::Encrypt).KeyFile("-").Input("in.txt")},
        ParseCase{"LogOnStandardOutputWhenTheOutputIsAFile",
                  {"decrypt", "-k", "a", "-o", "out", "--log", "-"},
                  Cmd(Action::Decrypt).Key("a").Log("-").Output("out")},
        ParseCase{"OutputDashAndALogFileNamedDash",
                  {"encrypt", "-k", "a", "-o", "-", "--log", "./-"},
                  Cmd(Action::Encrypt).Key("a").Log("./-").Output("-")},

        ParseCase{"NoArguments", {}, Refused("missing command: " + kCommands)},
        ParseCase{"UnknownCommand", {"scramble", "-k", "a"}, Refused("unknown command 'scramble'")},
        ParseCase{"DashAsCommand", {"-"}, Refused("unknown command '-'")},
        ParseCase{"OptionBeforeTheCommand",
                  {"-k", "a", "encrypt"},
                  Refused("missing command before '-k': " + kCommands)},
        ParseCase{"AmbiguousPrefixBeforeTheCommand",
                  {"--ke", "encrypt"},
                  Refused("missing command before '--ke': " + kCommands)},
        ParseCase{"UnknownLongOption",
                  {"encrypt", "-k", "a", "--kez", "x"},
                  Refused("unknown option '--kez'")},
        ParseCase{
            "UnknownShortOption", {"encrypt", "-x", "-k", "a"}, Refused("unknown option '-x'")},
        ParseCase{"EmptyLongName", {"encrypt", "--=x"}, Refused("unknown option '--'")},
        ParseCase{"AmbiguousPrefix",
                  {"encrypt", "--ke", "x"},
                  Refused("option '--ke' is ambiguous: --key or --key-file")},
        ParseCase{"AmbiguousPrefixWithValue",
                  {"alphabet", "--pre=x"},
                  Refused("option '--pre' is ambiguous: --prekey or --prekey-file")},
        ParseCase{"MissingShortValue", {"encrypt", "-k"}, Refused("option -k needs a value")},
        ParseCase{"MissingLongValue",
                  {"encrypt", "in.txt", "--key"},
                  Refused("option --key needs a value")},
        ParseCase{"MissingValueOfAPrefix",
                  {"encrypt", "--out"},
                  Refused("option --output needs a value")},
        ParseCase{
            "FlagWithValue", {"format", "--crlf=yes"}, Refused("option --crlf takes no value")},
        ParseCase{"KeyForFormat",
                  {"format", "--key", "a"},
                  Refused("'format' does not take option --key")},
        ParseCase{"ShortKeyForFormat",
                  {"format", "-k", "a"},
                  Refused("'format' does not take option -k")},
        ParseCase{"PrefixOfAnotherCommandsOption",
                  {"format", "--lo=x"},
                  Refused("'format' does not take option --log")},
        ParseCase{"CrlfForEncrypt",
                  {"encrypt", "-k", "a", "--crlf"},
                  Refused("'encrypt' does not take option --crlf")},
        ParseCase{"OutputForAlphabet",
                  {"alphabet", "-o", "x"},
                  Refused("'alphabet' does not take option -o")},
        ParseCase{"FileForAlphabet",
                  {"alphabet", "in.txt"},
                  Refused("'alphabet' takes no file operand, got 'in.txt'")},
        ParseCase{"EmptyOutputName",
                  {"encrypt", "-k", "a", "-o", ""},
                  Refused("option -o needs a file name")},
        ParseCase{"EmptyLogName",
                  {"encrypt", "-k", "a", "--log", ""},
                  Refused("option --log needs a file name")},
        ParseCase{"EmptyKeyFileName",
                  {"encrypt", "--key-file="},
                  Refused("option --key-file needs a file name")},
        ParseCase{"EmptyOperand", {"format", ""}, Refused("the file operand is an empty name")},
        ParseCase{"SecondOperandAfterDash",
                  {"encrypt", "-k", "a", "-", "in.txt"},
                  Refused("unexpected second file operand 'in.txt'")},
        ParseCase{"DashAsSecondOperand",
                  {"encrypt", "-k", "a", "in.txt", "-"},
                  Refused("unexpected second file operand '-'")},
        ParseCase{"KeyAndKeyFile",
                  {"encrypt", "-k", "a", "--key-file", "k"},
                  Refused("options --key and --key-file cannot be combined")},
        ParseCase{"PrekeyAndPrekeyFile",
                  {"alphabet", "-p", "x", "--prekey-file", "f"},
                  Refused("options --prekey and --prekey-file cannot be combined")},
        ParseCase{"KeyAndTextOnStandardInput",
                  {"encrypt", "--key-file", "-"},
                  Refused("standard input cannot hold both the key and the text")},
        ParseCase{"KeyAndPrekeyOnStandardInput",
                  {"decrypt", "--key-file=-", "--prekey-file", "-", "in.txt"},
                  Refused("standard input cannot hold both the key and the pre-key")},
        ParseCase{
            "AllThreeOnStandardInput",
            {"decrypt", "--key-file=-", "--prekey-file", "-", "-"},
            Refused(
                "standard input cannot hold more than one of the key, the pre-key and the text")},
        ParseCase{"CribAndTextOnStandardInput",
                  {"crib", "--crib-file", "-"},
                  Refused("standard input cannot hold both the crib and the text")},
        ParseCase{"CribAndPrekeyListOnStandardInput",
                  {"crib", "--crib-file", "-", "--prekeys", "-", "in.txt"},
                  Refused("standard input cannot hold both the crib and the pre-key list")},
        ParseCase{"BothListsOnStandardInput",
                  {"crack", "--keys", "-", "--prekeys", "-", "in.txt"},
                  Refused("standard input cannot hold both the key list and the pre-key list")},
        ParseCase{"KeyListAndTextOnStandardInput",
                  {"crack", "--keys=-"},
                  Refused("standard input cannot hold both the key list and the text")},
        ParseCase{"LogAndOutputOnStandardOutput",
                  {"encrypt", "-k", "a", "--log", "-", "in.txt"},
                  Refused("the log and the output cannot both go to standard output")},
        ParseCase{"LogAndOutputDashOnStandardOutput",
                  {"encrypt", "-k", "a", "-o", "-", "--log=-"},
                  Refused("the log and the output cannot both go to standard output")},
        ParseCase{"LogAndAlphabetOnStandardOutput",
                  {"alphabet", "--log=-"},
                  Refused("the log and the output cannot both go to standard output")},
        ParseCase{
            "LineBreakInAnOption", {"encrypt", "--k\ney"}, Refused("unknown option '--k\\x0aey'")},
        ParseCase{"VerticalTabInAnOperand",
                  {"encrypt", "-k", "a", "in", "x\x0by"},
                  Refused("unexpected second file operand 'x\\x0by'")},
        ParseCase{"EscapeAndC1ControlInACommand",
                  {"scr\x1b[2Jamble\xc2\x9b"},
                  Refused("unknown command 'scr\\x1b[2Jamble\\xc2\\x9b'")},
        ParseCase{"RawCsiByteAndBrokenUtf8",
                  {"x\x9b"
                   "31m\xff\xc3"},
                  Refused("unknown command 'x\\x9b31m\\xff\\xc3'")},
        // crack's parts, and the form of crack that merges them.
        ParseCase{"NodeNamesAPart",
                  {"crack", "--node", "3/7", "in.txt"},
                  Cmd(Action::Crack).Node("3/7").Input("in.txt")},
        ParseCase{"NodeOfOne", {"crack", "--node=1/1"}, Cmd(Action::Crack).Node("1/1")},
        ParseCase{"NodeFromZero",
                  {"crack", "--node", "0/3"},
                  Refused("option --node needs I/N, part I of N parts (1 <= I <= N <= 1000000), "
                          "got '0/3'")},
        ParseCase{"NodePastItsParts",
                  {"crack", "--node", "4/3"},
                  Refused("option --node needs I/N, part I of N parts (1 <= I <= N <= 1000000), "
                          "got '4/3'")},
        ParseCase{"NodeWithoutParts",
                  {"crack", "--node", "3"},
                  Refused("option --node needs I/N, part I of N parts (1 <= I <= N <= 1000000), "
                          "got '3'")},
        ParseCase{"NodeOfTooManyParts",
                  {"crack", "--node", "1/1000001"},
                  Refused("option --node needs I/N, part I of N parts (1 <= I <= N <= 1000000), "
                          "got '1/1000001'")},
        ParseCase{"MergeTakesThePartsAsOperands",
                  {"crack", "a.json", "--merge", "b.json", "--json", "c.json"},
                  Cmd(Action::CrackMerge).Json().Merge({"a.json", "b.json", "c.json"})},
        ParseCase{"MergeByAPrefix", {"crack", "--mer", "-"}, Cmd(Action::CrackMerge).Merge({"-"})},
        ParseCase{"MergeAsAFileNameIsAFileName",
                  {"crack", "--keys", "--merge", "in.txt"},
                  Cmd(Action::Crack).Keys("--merge").Input("in.txt")},
        ParseCase{"MergeTakesNoSearchOption",
                  {"crack", "--merge", "--keys", "k.txt", "a.json"},
                  Refused("'crack --merge' does not take option --keys")},
        ParseCase{"SearchOptionBeforeMerge",
                  {"crack", "-j", "2", "--merge", "a.json"},
                  Refused("'crack --merge' does not take option -j")},
        ParseCase{"MergeNeedsParts",
                  {"crack", "--merge"},
                  Refused("'crack --merge' needs one or more FILE operands")},
        ParseCase{"MergeReadsStandardInputOnce",
                  {"crack", "--merge", "-", "a.json", "-"},
                  Refused("standard input can be only one of the FILE operands")},
        ParseCase{"CrackTakesOneOperand",
                  {"crack", "a.tvl", "b.tvl"},
                  Refused("unexpected second file operand 'b.tvl'")},
        ParseCase{"AssessKeysAndTextOnStandardInput",
                  {"assess", "-k", "a", "--prekeys", "-"},
                  Refused("standard input cannot hold both the pre-key list and the text")},
        ParseCase{"PrintableUtf8PassesAsItIs",
                  {"café-Zoë ½ €"},
                  Refused("unknown command 'café-Zoë ½ €'")}),
    [](const auto& info) { return std::string(info.param.name); });

// Escapes for outside text, at the edges of the sequences UTF-8 allows.
struct PrintableCase {
  const char* name;
  std::string text;
  std::string shown;
};

void PrintTo(const PrintableCase& c, std::ostream* os) { *os << c.name; }

class Printable : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(Printable, EscapesControlsAndMalformedBytes) {
  EXPECT_EQ(tavlock::cli::Printable(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, Printable,
    ::testing::Values(PrintableCase{"Plain", "in.txt", "in.txt"},
                      PrintableCase{"C0AndDelete", std::string("\0\t\x1f\x7f", 4),
                                    "\\x00\\x09\\x1f\\x7f"},
                      PrintableCase{"C1FirstAndLast", "\xc2\x80|\xc2\x9f", "\\xc2\\x80|\\xc2\\x9f"},
                      PrintableCase{"NoBreakSpaceIsNoControl", "\xc2\xa0", "\xc2\xa0"},
                      PrintableCase{"LoneContinuationByte", "\x80", "\\x80"},
                      PrintableCase{"OverlongSlash", "\xc0\xaf", "\\xc0\\xaf"},
                      PrintableCase{"OverlongThreeBytes", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
                      PrintableCase{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
                      PrintableCase{"PastUnicode", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
                      PrintableCase{"LastCodePoint", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
                      PrintableCase{"TruncatedAtTheEnd", "ab\xe2\x82", "ab\\xe2\\x82"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every command and option the parser knows appears in --help, and the man
// page's synopsis names every command.
TEST(UsageText, NamesEveryCommandAndOption) {
  const std::string help = tavlock::cli::HelpText();
  const std::string synopsis = tavlock::cli::ManSynopsis();
  for (const char* command :
       {"encrypt", "decrypt", "format", "alphabet", "trace", "stats", "crib", "crack", "assess"}) {
    EXPECT_NE(help.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    EXPECT_NE(synopsis.find(std::string(".B tavlock\\-cli ") + command + "\n"), std::string::npos)
        << command;
  }
  for (const char* option : {"-k, --key TEXT", "--key-file FILE", "-p, --prekey TEXT",
                             "--prekey-file FILE", "--log FILE", "-o, --output FILE", "--crlf",
                             "-h, --help", "-V, --version", "--node I/N", "--merge"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  for (std::size_t start = 0; start < help.size();) {
    const std::size_t end = help.find('\n', start);
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    start = end + 1;
  }
  // Each form of crack has its synopsis.
  EXPECT_NE(help.find("  crack     --merge [--json] FILE...\n"), std::string::npos) << help;
  EXPECT_NE(synopsis.find(".B tavlock\\-cli crack\n.B \\-\\-merge\n"), std::string::npos)
      << synopsis;
}

// COMMAND --help: the command's usage, each form of it, what it does, every
// option it takes and none it does not, within 79 columns.
class CommandHelp : public ::testing::TestWithParam<Action> {};

TEST_P(CommandHelp, GivesTheUsageTheOptionsAndWhatItDoes) {
  using tavlock::cli::table::kCommands;
  using tavlock::cli::table::kOptions;
  const std::string help = tavlock::cli::CommandHelpText(GetParam());
  const auto asked = std::find_if(kCommands.begin(), kCommands.end(), [&](const auto& command) {
    return command.action == GetParam();
  });
  ASSERT_NE(asked, kCommands.end());
  EXPECT_TRUE(help.starts_with("Usage: tavlock-cli " + std::string(asked->name) + " ")) << help;
  std::string unwrapped = help;
  std::replace(unwrapped.begin(), unwrapped.end(), '\n', ' ');
  for (const auto& command : kCommands) {
    if (command.name != asked->name) continue;
    // What it does, its first words as the tool's --help gives them.
    const std::string does(command.help.substr(1, 20));
    EXPECT_NE(unwrapped.find(does), std::string::npos) << does << " in\n" << help;
  }
  for (const auto& option : kOptions) {
    bool taken = false;
    for (const auto& command : kCommands) {
      if (command.name == asked->name)
        taken = taken || tavlock::cli::table::TakesOption(command, option);
    }
    EXPECT_EQ(help.find("--" + std::string(option.long_name) + " ") != std::string::npos ||
                  help.find("--" + std::string(option.long_name) + "\n") != std::string::npos,
              taken)
        << option.long_name << " in\n"
        << help;
  }
  EXPECT_NE(help.find("Exit status: 0 on success"), std::string::npos) << help;
  for (std::size_t start = 0; start < help.size();) {
    const std::size_t end = help.find('\n', start);
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    start = end + 1;
  }
  // The whole tool's help is another text, and says where this one is.
  EXPECT_NE(help, tavlock::cli::HelpText());
  EXPECT_NE(tavlock::cli::HelpText().find("'tavlock-cli COMMAND --help' describes one command."),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(UsageText, CommandHelp,
                         ::testing::Values(Action::Encrypt, Action::Decrypt, Action::Format,
                                           Action::Alphabet, Action::Trace, Action::Stats,
                                           Action::Crib, Action::Crack, Action::CrackMerge,
                                           Action::Assess),
                         [](const auto& info) {
                           for (const auto& command : tavlock::cli::table::kCommands) {
                             if (command.action != info.param) continue;
                             return std::string(command.name) +
                                    (tavlock::cli::table::LeadOf(command) ? "Merge" : "");
                           }
                           return std::string("Unknown");
                         });

// Both forms of crack, whichever is asked about.
TEST(UsageText, CrackHelpGivesBothItsForms) {
  for (const Action action : {Action::Crack, Action::CrackMerge}) {
    const std::string help = tavlock::cli::CommandHelpText(action);
    EXPECT_NE(help.find("\n  or:  tavlock-cli crack --merge [--json] FILE...\n"), std::string::npos)
        << help;
    EXPECT_NE(help.find("\nWith --merge: the result of a search run in parts"), std::string::npos)
        << help;
  }
}

}  // namespace
