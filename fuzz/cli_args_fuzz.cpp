// Fuzzes tavlock-cli's argument parser, the pure function main() hands its
// arguments to. No I/O: nothing here runs a command.
//
// Input layout: the arguments after the program name, each ended by a NUL
// byte; bytes after the last NUL make one more argument. An empty input is an
// empty command line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz_check.h"
#include "tavlock/cli/command_line.h"

namespace {

using tavlock::cli::Action;
using tavlock::cli::Command;
using tavlock::cli::UsageError;

std::vector<std::string_view> SplitArguments(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> args;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find('\0', start);
    if (end == std::string_view::npos) {
      args.push_back(bytes.substr(start));
      break;
    }
    args.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

std::string_view CommandName(Action action) {
  switch (action) {
    case Action::Encrypt:
      return "encrypt";
    case Action::Decrypt:
      return "decrypt";
    case Action::Format:
      return "format";
    case Action::Alphabet:
      return "alphabet";
    case Action::Trace:
      return "trace";
    case Action::Stats:
      return "stats";
    case Action::Crib:
      return "crib";
    case Action::Crack:
    case Action::CrackMerge:
      return "crack";
    case Action::Assess:
      return "assess";
    case Action::Help:
    case Action::Version:
      return {};
  }
  tavlock_fuzz::Fail("an action outside the enumeration", __FILE__, __LINE__);
}

// A value the parser kept must come from the command line: a whole
// argument, or the tail of one (--key=TEXT, -kTEXT).
bool ComesFromArguments(const std::string& value, const std::vector<std::string_view>& args) {
  for (const std::string_view arg : args) {
    if (arg.ends_with(value)) return true;
  }
  return false;
}

void CheckCommand(const Command& command, const std::vector<std::string_view>& args) {
  const std::string_view name = CommandName(command.action);
  if (name.empty()) {
    // --help or --version, at the front or after a known command.
    FUZZ_CHECK(!args.empty());
    const std::string_view first = args[0];
    // Long names may be shortened to any prefix the two do not share.
    const bool info_first =
        first == "-h" || first == "-V" ||
        (first.size() > 2 && (std::string_view("--help").starts_with(first) ||
                              std::string_view("--version").starts_with(first)));
    FUZZ_CHECK(info_first || first == "encrypt" || first == "decrypt" || first == "format" ||
               first == "alphabet" || first == "trace" || first == "stats" || first == "crib" ||
               first == "crack" || first == "assess");
    // The help of the command given, after it; the whole tool's in front.
    FUZZ_CHECK(!command.help_for || command.action == Action::Help);
    FUZZ_CHECK(!command.help_for || CommandName(*command.help_for) == first);
    FUZZ_CHECK(command.help_for || info_first || command.action == Action::Version);
    return;
  }
  FUZZ_CHECK(!command.help_for);
  FUZZ_CHECK(!args.empty() && args[0] == name);

  for (const std::optional<std::string>* file :
       {&command.key_file, &command.prekey_file, &command.log_file, &command.output_file,
        &command.input_file, &command.crib_file, &command.prekeys_file, &command.keys_file}) {
    FUZZ_CHECK(!*file || !(*file)->empty());
    FUZZ_CHECK(!*file || ComesFromArguments(**file, args));
  }
  for (const std::string& operand : command.operands) {
    FUZZ_CHECK(!operand.empty() && ComesFromArguments(operand, args));
  }
  for (const std::optional<std::string>* text :
       {&command.key, &command.prekey, &command.crib, &command.node}) {
    FUZZ_CHECK(!*text || ComesFromArguments(**text, args));
  }
  FUZZ_CHECK(!(command.key && command.key_file));
  FUZZ_CHECK(!(command.prekey && command.prekey_file));

  const Action action = command.action;
  const bool keyed = action == Action::Encrypt || action == Action::Decrypt ||
                     action == Action::Trace || action == Action::Assess;
  const bool takes_file = action != Action::Alphabet && action != Action::CrackMerge;
  const bool studies = action == Action::Trace || action == Action::Stats ||
                       action == Action::Crib || action == Action::Crack ||
                       action == Action::CrackMerge || action == Action::Assess;
  if (!keyed) FUZZ_CHECK(!command.key && !command.key_file);
  if (action == Action::Format || action == Action::Stats || action == Action::Crib ||
      action == Action::Crack || action == Action::CrackMerge) {
    FUZZ_CHECK(!command.prekey && !command.prekey_file);
  }
  if (action != Action::Encrypt && action != Action::Decrypt && action != Action::Alphabet) {
    FUZZ_CHECK(!command.log_file);
  }
  if (action != Action::Trace) FUZZ_CHECK(!command.decrypt && !command.mix);
  if (!studies) FUZZ_CHECK(!command.json);
  // crib needs exactly one of its two crib options; no other command takes them.
  if (action == Action::Crib) {
    FUZZ_CHECK(command.crib.has_value() != command.crib_file.has_value());
  } else {
    FUZZ_CHECK(!command.crib && !command.crib_file && !command.at);
  }
  if (action != Action::Crib && action != Action::Crack && action != Action::Assess) {
    FUZZ_CHECK(!command.prekeys_file && !command.keys_file);
  }
  if (action != Action::Crack) FUZZ_CHECK(!command.top && !command.jobs && !command.node);
  // crack --node takes part I of N, 1 <= I <= N; crack --merge, its parts
  // as one or more operands, and nothing else reads several.
  if (command.node) FUZZ_CHECK(tavlock::cli::ParsePartNumber(*command.node).has_value());
  FUZZ_CHECK(command.merge == (action == Action::CrackMerge));
  FUZZ_CHECK(command.operands.empty() != (action == Action::CrackMerge));
  if (action != Action::Crib) FUZZ_CHECK(!command.all_patterns);
  if (action != Action::Stats) FUZZ_CHECK(!command.all_periods);
  // trace's range counts from 1 and never ends before it starts.
  if (action != Action::Trace) FUZZ_CHECK(!command.letters && !command.period);
  if (command.letters) {
    FUZZ_CHECK(command.letters->first >= 1);
    FUZZ_CHECK(!command.letters->last || *command.letters->last >= command.letters->first);
  }
  if (!takes_file) FUZZ_CHECK(!command.input_file && !command.output_file);
  if (action == Action::Assess) FUZZ_CHECK(!command.output_file);
  if (command.action != Action::Format) FUZZ_CHECK(!command.crlf);

  // Standard input holds at most one of the key, the pre-key, the crib, the
  // lists and the text;
  // standard output at most one of the output and the log.
  const int stdin_readers =
      (command.key_file == "-") + (command.prekey_file == "-") + (command.crib_file == "-") +
      (command.prekeys_file == "-") + (command.keys_file == "-") +
      (takes_file && command.ReadsStandardInput()) +
      static_cast<int>(std::count(command.operands.begin(), command.operands.end(), "-"));
  FUZZ_CHECK(stdin_readers <= 1);
  if (command.log_file == "-") FUZZ_CHECK(command.output_file && *command.output_file != "-");
}

void CheckUsageError(const UsageError& error, std::size_t input_size) {
  const std::string& message = error.message;
  FUZZ_CHECK(!message.empty());
  // Printed as "tavlock-cli: <message>" and a line break: one line, without
  // the program name twice.
  FUZZ_CHECK(!message.starts_with(tavlock::cli::ProgramName));
  for (const char ch : message) {
    const auto code = static_cast<unsigned char>(ch);
    FUZZ_CHECK(code >= 0x20 && code != 0x7f);
  }
  FUZZ_CHECK(message.ends_with("(see 'tavlock-cli --help')"));
  // Escapes make a quoted argument at most four times as long.
  FUZZ_CHECK(message.size() <= 4 * input_size + 200);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> args = SplitArguments(data, size);
  const tavlock::cli::ParseResult result = tavlock::cli::ParseCommandLine(args);
  if (const auto* command = std::get_if<Command>(&result)) {
    CheckCommand(*command, args);
  } else {
    CheckUsageError(std::get<UsageError>(result), size);
  }

  // The parser keeps no state: the same arguments parse the same way.
  FUZZ_CHECK(tavlock::cli::ParseCommandLine(args) == result);
  return 0;
}
