// The command line of tavlock-cli: a pure parser from argument strings to a
// command, with no I/O and no exit, so that tests and fuzzers can call it
// directly. The options and commands it knows are rows of one table
// (cli/src/command_table.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavlock::cli {

inline constexpr std::string_view ProgramName = "tavlock-cli";

enum class Action {
  Encrypt,
  Decrypt,
  Format,
  Alphabet,
  Trace,
  Stats,
  Crib,
  Crack,
  CrackMerge,
  Assess,
  Help,
  Version
};

// Numbers from `first` to `last` (absent: to the end), as --letters takes
// them: "FROM-TO", "FROM-" or "N", counting from 1.
struct NumberRange {
  std::uint64_t first = 1;
  std::optional<std::uint64_t> last;
  bool Contains(std::uint64_t n) const { return n >= first && (!last || n <= *last); }
  bool operator==(const NumberRange&) const = default;
};

// A command as given. File names are never empty. An absent input or "-"
// means standard input, and so does "-" as a key or pre-key file; an absent
// output or "-" means standard output.
//
// One struct serves every command: an option several commands take (the key
// options, -o, --json, --prekeys) is one field, filled by the one row of the
// option table that names it, whichever command it comes with. The parser
// refuses the options a command does not take, so the fields of the others
// stay empty.
struct Command {
  Action action = Action::Help;
  std::optional<std::string> key;
  std::optional<std::string> key_file;
  std::optional<std::string> prekey;
  std::optional<std::string> prekey_file;
  std::optional<std::string> log_file;
  std::optional<std::string> output_file;  // absent or "-": standard output
  std::optional<std::string> input_file;   // absent or "-": standard input
  bool crlf = false;
  // trace, stats, crib and crack
  bool decrypt = false;
  bool mix = false;
  bool json = false;
  std::optional<NumberRange> letters;   // trace
  std::optional<std::uint64_t> period;  // trace
  bool all_periods = false;             // stats
  bool all_patterns = false;            // crib
  std::optional<std::string> crib;
  std::optional<std::string> crib_file;
  std::optional<std::uint64_t> at;
  std::optional<std::string> prekeys_file;
  std::optional<std::string> keys_file;
  std::optional<std::uint64_t> top;
  std::optional<std::uint64_t> jobs;
  std::optional<std::string> node;  // crack --node I/N, as given (the parser checks its form)
  bool merge = false;
  // The operands of a command that takes several (crack --merge: the
  // parts' results), in order; never "-" twice.
  std::vector<std::string> operands;
  // --help after a command: the command (the form given) whose help it is.
  std::optional<Action> help_for;

  bool ReadsStandardInput() const { return !input_file || *input_file == "-"; }
  bool operator==(const Command&) const = default;
};

// crack --node I/N: part I of N parts of a search, counting from 1.
inline constexpr std::uint32_t MostParts = 1'000'000;
struct PartNumber {
  std::uint32_t part = 1;
  std::uint32_t parts = 1;
};
// "I/N" in decimal digits, 1 <= I <= N <= MostParts; nothing for any other
// text.
std::optional<PartNumber> ParsePartNumber(std::string_view text);

// A command line that cannot run. `message` is one line without the program
// name or a line break.
struct UsageError {
  std::string message;
  bool operator==(const UsageError&) const = default;
};

using ParseResult = std::variant<Command, UsageError>;

// Parses the arguments after the program name. Long options take their value
// as `--key TEXT` or `--key=TEXT` and may be shortened to any unambiguous
// prefix; short ones take it as `-k TEXT` or `-kTEXT`. Options may stand
// before or after the file operand, and `--` ends them. Nothing after
// --help or --version is read.
ParseResult ParseCommandLine(std::span<const std::string_view> args);

}  // namespace tavlock::cli
