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

namespace tavlock::cli {

inline constexpr std::string_view ProgramName = "tavlock-cli";

enum class Action { Encrypt, Decrypt, Format, Alphabet, Help, Version };

// A command as given. File names are never empty. An absent input or "-"
// means standard input, and so does "-" as a key or pre-key file; an absent
// output or "-" means standard output.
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

  bool ReadsStandardInput() const { return !input_file || *input_file == "-"; }
  bool operator==(const Command&) const = default;
};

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
