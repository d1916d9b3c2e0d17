// The command line of tavlock-cli: a pure parser from argument strings to a
// command, with no I/O and no exit, so that tests and fuzzers can call it
// directly.
#pragma once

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
};

// A command line that cannot run. `message` is one line without the program
// name or a line break.
struct UsageError {
  std::string message;
};

using ParseResult = std::variant<Command, UsageError>;

// Parses the arguments after the program name. Long options take their value
// as `--key TEXT` or `--key=TEXT`, short ones as `-k TEXT` or `-kTEXT`;
// options may stand before or after the file operand, and `--` ends them.
ParseResult ParseCommandLine(std::span<const std::string_view> args);

// Outside text (a file name, an argument) made safe for a one-line message:
// control bytes would break the line, so they are shown as \x escapes.
std::string Printable(std::string_view text);

// What --help and --version print.
std::string HelpText();
std::string VersionText();

}  // namespace tavlock::cli
