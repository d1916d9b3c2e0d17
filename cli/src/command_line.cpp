#include "tavlock/cli/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "command_table.h"
#include "tavlock/cli/printable.h"
#include "text_join.h"

namespace tavlock::cli {
namespace {

using table::CommandEntry;
using table::OptionEntry;

// Quotes a piece of the command line for a one-line message. (Built with
// append: g++ 12 at -O3 warns of a false -Wrestrict in `"'" + std::string`.)
std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(Printable(text));
  quoted.push_back('\'');
  return quoted;
}

std::string LongSpelling(const OptionEntry& entry) {
  std::string spelling("--");
  spelling.append(entry.long_name);
  return spelling;
}

// How an option was spelt on the command line, for messages.
std::string Spelling(const OptionEntry& entry, bool as_long) {
  if (as_long || entry.short_name == '\0') return LongSpelling(entry);
  return std::string{'-', entry.short_name};
}

// A refusal, its message joined from `parts`.
UsageError Error(std::initializer_list<std::string_view> parts) {
  std::string message = Cat(parts);
  message.append(" (see '").append(ProgramName).append(" --help')");
  return UsageError{std::move(message)};
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items, std::string_view last_joint) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text.append(i + 1 == items.size() ? last_joint : ", ");
    text.append(items[i]);
  }
  return text;
}

std::string CommandNames() {
  std::vector<std::string> names;
  for (const CommandEntry& entry : table::kCommands) {
    if (table::LeadOf(entry) == nullptr) names.emplace_back(entry.name);
  }
  return Listed(names, " or ");
}

const CommandEntry* FindCommand(std::string_view name) {
  for (const CommandEntry& entry : table::kCommands) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

const OptionEntry* FindShort(char name) {
  for (const OptionEntry& entry : table::kOptions) {
    if (entry.short_name != '\0' && entry.short_name == name) return &entry;
  }
  return nullptr;
}

// A long option named in full or by an unambiguous prefix. A prefix is
// matched against the options `takes` accepts first, so a command's own
// options win over those of others; then against all, so that an option the
// command does not take is reported as such.
template <typename Takes>
std::variant<const OptionEntry*, UsageError> FindLong(std::string_view name, Takes takes) {
  const std::string typed = Cat({"--", name});
  if (name.empty()) return Error({"unknown option ", Quoted(typed)});
  if (const OptionEntry* exact = table::FindOption(name)) return exact;
  for (const bool own_only : {true, false}) {
    std::vector<const OptionEntry*> matches;
    for (const OptionEntry& entry : table::kOptions) {
      if (entry.long_name.starts_with(name) && (!own_only || takes(entry))) {
        matches.push_back(&entry);
      }
    }
    if (matches.size() == 1) return matches.front();
    if (matches.size() > 1) {
      std::vector<std::string> names;
      names.reserve(matches.size());
      for (const OptionEntry* match : matches) names.push_back(LongSpelling(*match));
      return Error({"option ", Quoted(typed), " is ambiguous: ", Listed(names, " or ")});
    }
  }
  return Error({"unknown option ", Quoted(typed)});
}

bool IsSet(const Command& command, const OptionEntry& entry) {
  return std::visit(
      [&](const auto& field) {
        using Field = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<Field, std::monostate>) {
          return false;
        } else if constexpr (std::is_same_v<Field, table::FlagField>) {
          return command.*field;
        } else {
          return (command.*field).has_value();
        }
      },
      entry.field);
}

const std::optional<std::string>* FileOf(const Command& command, const OptionEntry& entry) {
  if (!entry.TakesFile()) return nullptr;
  return &(command.*std::get<table::TextField>(entry.field));
}

// A number of things, in decimal digits only: no sign, no blanks.
std::optional<std::uint64_t> ParseNumber(std::string_view text) {
  std::uint64_t number = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (text.empty() || text[0] == '+' || text[0] == '-' || error != std::errc{} || stop != end) {
    return std::nullopt;
  }
  return number;
}

// How messages name a form of a command: "crack", "crack --merge".
std::string FormName(const CommandEntry& command) {
  const OptionEntry* lead = table::LeadOf(command);
  if (lead == nullptr) return std::string(command.name);
  return Cat({command.name, " ", LongSpelling(*lead)});
}

// The form of `command`'s name that `option` leads, if any.
const CommandEntry* FormLedBy(const CommandEntry& command, const OptionEntry& option) {
  for (const CommandEntry& entry : table::kCommands) {
    if (entry.name == command.name && table::LeadOf(entry) == &option) return &entry;
  }
  return nullptr;
}

// "FROM-TO", "FROM-" or "N", counting from 1, with TO not below FROM.
std::optional<NumberRange> ParseRange(std::string_view text) {
  const std::size_t dash = text.find('-');
  const std::optional<std::uint64_t> first = ParseNumber(text.substr(0, dash));
  if (!first || *first == 0) return std::nullopt;
  NumberRange range{*first, first};
  if (dash == std::string_view::npos) return range;
  range.last.reset();
  const std::string_view rest = text.substr(dash + 1);
  if (rest.empty()) return range;
  range.last = ParseNumber(rest);
  if (!range.last || *range.last < *first) return std::nullopt;
  return range;
}

class Parser {
 public:
  Parser(const CommandEntry& command, std::span<const std::string_view> args)
      : command_(command), args_(args) {
    result_.action = command.action;
  }

  ParseResult Run() {
    bool options_ended = false;
    while (next_ < args_.size() && !done_) {
      const std::string_view arg = args_[next_++];
      std::optional<UsageError> error;
      if (options_ended || arg == "-" || arg.empty() || arg[0] != '-') {
        error = Operand(arg);
      } else if (arg == "--") {
        options_ended = true;
      } else if (arg.starts_with("--")) {
        error = Long(arg.substr(2));
      } else {
        error = ShortCluster(arg.substr(1));
      }
      if (next_form_) return UsageError{};
      if (error) return std::move(*error);
    }
    if (done_) return std::move(result_);
    return Finish();
  }

  // The form of the command that an option given selects: parse again with
  // it.
  const CommandEntry* next_form() const { return next_form_; }

 private:
  // --name, --name=VALUE or --name VALUE.
  std::optional<UsageError> Long(std::string_view body) {
    const std::size_t equals = body.find('=');
    const auto found = FindLong(body.substr(0, equals), [&](const OptionEntry& entry) {
      return table::TakesOption(command_, entry);
    });
    if (const auto* error = std::get_if<UsageError>(&found)) return *error;
    const OptionEntry& entry = *std::get<const OptionEntry*>(found);
    std::optional<std::string_view> attached;
    if (equals != std::string_view::npos) attached = body.substr(equals + 1);
    return Take(entry, true, attached);
  }

  // A cluster of short options: flags may be followed by more options, an
  // option with a value takes the rest of the argument or the next one.
  std::optional<UsageError> ShortCluster(std::string_view cluster) {
    for (std::size_t j = 0; j < cluster.size() && !done_; ++j) {
      const OptionEntry* entry = FindShort(cluster[j]);
      if (entry == nullptr) return Error({"unknown option ", Quoted(std::string{'-', cluster[j]})});
      if (!entry->TakesValue()) {
        if (auto error = Take(*entry, false, std::nullopt)) return error;
        continue;
      }
      std::optional<std::string_view> attached;
      if (j + 1 < cluster.size()) attached = cluster.substr(j + 1);
      return Take(*entry, false, attached);
    }
    return std::nullopt;
  }

  // Reads an option's value, long or short alike: the text attached to it
  // in the same argument, else the next argument. Then applies it.
  std::optional<UsageError> Take(const OptionEntry& entry, bool as_long,
                                 std::optional<std::string_view> attached) {
    const std::string spelling = Spelling(entry, as_long);
    if (!table::TakesOption(command_, entry)) {
      if (const CommandEntry* form = FormLedBy(command_, entry)) {
        next_form_ = form;
        return UsageError{};
      }
      return Error({Quoted(FormName(command_)), " does not take option ", spelling});
    }
    if (!entry.TakesValue()) {
      if (attached) return Error({"option ", spelling, " takes no value"});
      Apply(entry, {});
      return std::nullopt;
    }
    if (!attached) {
      if (next_ == args_.size()) return Error({"option ", spelling, " needs a value"});
      attached = args_[next_++];
    }
    const std::string_view value = *attached;
    if (entry.TakesFile() && value.empty()) {
      return Error({"option ", spelling, " needs a file name"});
    }
    if (entry.value == table::Value::Number && !ParseNumber(value)) {
      return Error({"option ", spelling, " needs a number, got ", Quoted(value)});
    }
    if (entry.value == table::Value::Part && !ParsePartNumber(value)) {
      return Error({"option ", spelling, " needs I/N, part I of N parts (1 <= I <= N <= ",
                    std::to_string(MostParts), "), got ", Quoted(value)});
    }
    if (entry.value == table::Value::Range && !ParseRange(value)) {
      return Error({"option ", spelling,
                    " needs FROM-TO, FROM- or N, counting from 1 with TO not below FROM, got ",
                    Quoted(value)});
    }
    Apply(entry, value);
    return std::nullopt;
  }

  void Apply(const OptionEntry& entry, std::string_view value) {
    if (entry.action) {
      if (*entry.action == Action::Help) result_.help_for = command_.action;
      result_.action = *entry.action;
      done_ = true;
      return;
    }
    std::visit(
        [&](const auto& field) {
          using Field = std::decay_t<decltype(field)>;
          if constexpr (std::is_same_v<Field, table::FlagField>) {
            result_.*field = true;
          } else if constexpr (std::is_same_v<Field, table::TextField>) {
            result_.*field = std::string(value);
          } else if constexpr (std::is_same_v<Field, table::NumberField>) {
            result_.*field = ParseNumber(value);
          } else if constexpr (std::is_same_v<Field, table::RangeField>) {
            result_.*field = ParseRange(value);
          }
        },
        entry.field);
  }

  std::optional<UsageError> Operand(std::string_view operand) {
    if (!table::TakesOperand(command_)) {
      return Error({Quoted(command_.name), " takes no file operand, got ", Quoted(operand)});
    }
    if (operand.empty()) return Error({"the file operand is an empty name"});
    if (table::TakesOperands(command_)) {
      result_.operands.emplace_back(operand);
      return std::nullopt;
    }
    if (result_.input_file) return Error({"unexpected second file operand ", Quoted(operand)});
    result_.input_file = std::string(operand);
    return std::nullopt;
  }

  ParseResult Finish() {
    for (const auto& [a, b] : table::kExclusive) {
      if (auto error = Exclusive(*table::FindOption(a), *table::FindOption(b))) return *error;
    }
    for (const table::UsageItem& item : command_.usage) {
      if (item.item != table::Item::OneOf) continue;
      const OptionEntry& a = *table::FindOption(item.name);
      const OptionEntry& b = *table::FindOption(item.other);
      if (auto error = Exclusive(a, b)) return *error;
      if (!IsSet(result_, a) && !IsSet(result_, b)) {
        return Error(
            {Quoted(command_.name), " needs option ", LongSpelling(a), " or ", LongSpelling(b)});
      }
    }

    // Standard input can be read to its end only once, and standard output
    // carries one stream.
    std::vector<std::string> readers;
    std::vector<std::string> writers;
    bool output_named = false;
    table::ForEachOption(command_, [&](const OptionEntry& entry) {
      const std::optional<std::string>* file = FileOf(result_, entry);
      if (file == nullptr) return;
      const bool is_output = entry.role == FileRole::Output;
      if (is_output && *file && **file != "-") output_named = true;
      if (is_output || *file != "-") return;
      std::vector<std::string>& claimants =
          entry.value == table::Value::ReadFile ? readers : writers;
      const std::string_view content = RoleOf(*entry.role).content;
      if (std::find(claimants.begin(), claimants.end(), content) == claimants.end()) {
        claimants.emplace_back(content);
      }
    });
    if (table::TakesOperands(command_)) {
      if (result_.operands.empty()) {
        return Error({Quoted(FormName(command_)), " needs one or more FILE operands"});
      }
      if (std::count(result_.operands.begin(), result_.operands.end(), "-") > 1) {
        return Error({"standard input can be only one of the FILE operands"});
      }
    } else if (table::TakesOperand(command_) && result_.ReadsStandardInput()) {
      readers.emplace_back(RoleOf(FileRole::Input).content);
    }
    if (!output_named) writers.emplace_back(RoleOf(FileRole::Output).content);
    if (readers.size() == 2) {
      return Error({"standard input cannot hold both ", Listed(readers, " and ")});
    }
    if (readers.size() > 2) {
      return Error({"standard input cannot hold more than one of ", Listed(readers, " and ")});
    }
    if (writers.size() > 1) {
      return Error({Listed(writers, " and "), " cannot both go to standard output"});
    }
    return std::move(result_);
  }

  std::optional<UsageError> Exclusive(const OptionEntry& a, const OptionEntry& b) const {
    if (!IsSet(result_, a) || !IsSet(result_, b)) return std::nullopt;
    return Error({"options ", LongSpelling(a), " and ", LongSpelling(b), " cannot be combined"});
  }

  const CommandEntry& command_;
  const CommandEntry* next_form_ = nullptr;
  std::span<const std::string_view> args_;
  std::size_t next_ = 0;
  Command result_;
  bool done_ = false;
};

// --help or --version in front of any command, long names shortened or not.
std::optional<Action> InfoOption(std::string_view arg) {
  const OptionEntry* entry = nullptr;
  if (arg.starts_with("--")) {
    const auto found = FindLong(
        arg.substr(2), [](const OptionEntry& option) { return option.action.has_value(); });
    if (const auto* const* option = std::get_if<const OptionEntry*>(&found)) entry = *option;
  } else if (arg.size() == 2 && arg[0] == '-') {
    entry = FindShort(arg[1]);
  }
  if (entry == nullptr) return std::nullopt;
  return entry->action;
}

}  // namespace

ParseResult ParseCommandLine(std::span<const std::string_view> args) {
  if (args.empty()) return Error({"missing command: ", CommandNames()});

  const std::string_view first = args[0];
  if (const std::optional<Action> info = InfoOption(first)) {
    Command command;
    command.action = *info;
    return command;
  }
  const CommandEntry* command = FindCommand(first);
  if (command == nullptr) {
    if (first.size() > 1 && first[0] == '-') {
      return Error({"missing command before ", Quoted(first), ": ", CommandNames()});
    }
    return Error({"unknown command ", Quoted(first)});
  }
  for (;;) {
    Parser parser(*command, args.subspan(1));
    ParseResult result = parser.Run();
    if (parser.next_form() == nullptr) return result;
    command = parser.next_form();
  }
}

std::optional<PartNumber> ParsePartNumber(std::string_view text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::optional<std::uint64_t> part = ParseNumber(text.substr(0, slash));
  const std::optional<std::uint64_t> parts = ParseNumber(text.substr(slash + 1));
  if (!part || !parts || *part < 1 || *part > *parts || *parts > MostParts) return std::nullopt;
  return PartNumber{static_cast<std::uint32_t>(*part), static_cast<std::uint32_t>(*parts)};
}

}  // namespace tavlock::cli
