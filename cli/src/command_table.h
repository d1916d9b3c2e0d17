// tavlock-cli's options and commands, in one place. The parser reads them,
// --help, the man page's synopsis and the bash completion are generated from
// them, and each command's row names its handler (commands.h), so none of
// these can drift from what the parser accepts and RunCommand runs.
//
// A new option is a field of Command that its value fills, its row in
// kOptions (naming the field, and the role of its file if it takes one), and
// its name in the usage of each command that takes it. A new command is a
// value of Action, its handler declared in commands.h and written in a file
// of its own, and its row in kCommands; a second form of a command (crack
// --merge) is a row of the same name whose usage starts with Lead(option),
// the option that selects it. The man page describes each by hand;
// tests/cli/man_page_test.cpp fails until it does. A command that reads or
// writes files declares them, each in its role, to CheckFiles (file_roles.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "commands.h"
#include "file_roles.h"
#include "tavlock/cli/command_line.h"

namespace tavlock::cli::table {

// What an option's value is. A file the run reads may be "-" for standard
// input; one it writes, "-" for standard output. A part is "I/N", part I of
// N parts counting from 1, which the parser checks.
enum class Value : std::uint8_t { None, Text, Number, ReadFile, WriteFile, Part };

using FlagField = bool Command::*;
using TextField = std::optional<std::string> Command::*;
using NumberField = std::optional<std::uint64_t> Command::*;
// Where an option's value goes; --help and --version set the action instead.
using Field = std::variant<std::monostate, FlagField, TextField, NumberField>;

// The headings --help lists options under, in this order, each with a note
// printed after its options.
enum class Section : std::uint8_t { Key, Prekey, Study, Other };

struct SectionEntry {
  Section section;
  std::string_view heading;
  std::string_view note;
};

inline constexpr std::array kSections{
    SectionEntry{Section::Key, "Key options",
                 "With neither, the key is asked for on the terminal (\"Key: \"), without echo. "
                 "A key needs at least one letter A to Z; only its letters count."},
    SectionEntry{Section::Prekey, "Pre-key options",
                 "Without a pre-key, or one without letters, the pre-key alphabet is A to Z."},
    SectionEntry{Section::Study, "Options of trace, stats, crib, crack and assess",
                 "A list holds one entry a line; only an entry's letters count, and entries "
                 "without letters, blank lines and repeats are skipped."},
    SectionEntry{Section::Other, "Other options", ""},
};

struct OptionEntry {
  std::string_view long_name;
  char short_name;  // '\0' when there is none
  Value value;
  Field field;
  std::optional<Action> action;  // --help and --version: the action, and parsing ends
  Section section;
  std::optional<FileRole> role;  // the part its file plays in a run; only for a file
  std::string_view help;
  Handler* run = nullptr;  // --help and --version: what the action does

  constexpr bool TakesValue() const { return value != Value::None; }
  constexpr bool TakesFile() const { return value == Value::ReadFile || value == Value::WriteFile; }
  constexpr std::string_view ValueName() const {
    switch (value) {
      case Value::Text:
        return "TEXT";
      case Value::Number:
        return "N";
      case Value::Part:
        return "I/N";
      case Value::ReadFile:
      case Value::WriteFile:
        return "FILE";
      case Value::None:
        break;
    }
    return {};
  }
};

inline constexpr std::array kOptions{
    OptionEntry{"key",
                'k',
                Value::Text,
                &Command::key,
                {},
                Section::Key,
                {},
                "the key. Other local users can read it in the process list (ps); prefer "
                "--key-file or the prompt"},
    OptionEntry{"key-file",
                '\0',
                Value::ReadFile,
                &Command::key_file,
                {},
                Section::Key,
                FileRole::KeyFile,
                "the key is the whole content of FILE (- reads it from standard input when "
                "the text comes from FILE)"},
    OptionEntry{"prekey",
                'p',
                Value::Text,
                &Command::prekey,
                {},
                Section::Prekey,
                {},
                "the pre-key (also visible in the process list)"},
    OptionEntry{"prekey-file",
                '\0',
                Value::ReadFile,
                &Command::prekey_file,
                {},
                Section::Prekey,
                FileRole::PrekeyFile,
                "the pre-key is the whole content of FILE (or -)"},
    OptionEntry{"log",
                '\0',
                Value::WriteFile,
                &Command::log_file,
                {},
                Section::Other,
                FileRole::Log,
                "write every alphabet derived, one per line (- is standard output when -o "
                "names a file)"},
    OptionEntry{"output",
                'o',
                Value::WriteFile,
                &Command::output_file,
                {},
                Section::Other,
                FileRole::Output,
                "write the output to FILE, replacing it only when the whole run succeeds; FILE "
                "may be the input itself, and - is standard output"},
    OptionEntry{"crlf",
                '\0',
                Value::None,
                &Command::crlf,
                {},
                Section::Other,
                {},
                "end format's lines with CR LF instead of LF"},
    OptionEntry{"decrypt",
                '\0',
                Value::None,
                &Command::decrypt,
                {},
                Section::Study,
                {},
                "trace the deciphering pass instead of the enciphering one"},
    OptionEntry{"mix",
                '\0',
                Value::None,
                &Command::mix,
                {},
                Section::Study,
                {},
                "trace every derivation too: its 26 turns, its pieces and their join"},
    OptionEntry{"json",
                '\0',
                Value::None,
                &Command::json,
                {},
                Section::Study,
                {},
                "print the results as JSON for programs; trace prints JSON Lines, one object "
                "per letter and per alphabet"},
    OptionEntry{"crib",
                '\0',
                Value::Text,
                &Command::crib,
                {},
                Section::Study,
                {},
                "plain text believed to stand in the cipher text; only its letters count"},
    OptionEntry{"crib-file",
                '\0',
                Value::ReadFile,
                &Command::crib_file,
                {},
                Section::Study,
                FileRole::CribFile,
                "the crib is the whole content of FILE (or -)"},
    OptionEntry{"at",
                '\0',
                Value::Number,
                &Command::at,
                {},
                Section::Study,
                {},
                "the crib's first letter is letter N of the text, counting from 0; without "
                "--at every offset is tried"},
    OptionEntry{"prekeys",
                '\0',
                Value::ReadFile,
                &Command::prekeys_file,
                {},
                Section::Study,
                FileRole::PrekeyList,
                "crib: name the entries of FILE that give the pre-key alphabet found; crack: "
                "the candidate pre-keys (without it, the empty pre-key alone); assess: the "
                "pre-keys a dictionary attack would try (without it, /usr/share/dict/words)"},
    OptionEntry{"keys",
                '\0',
                Value::ReadFile,
                &Command::keys_file,
                {},
                Section::Study,
                FileRole::KeyList,
                "the candidate keys (without it, /usr/share/dict/words less its possessives "
                "such as Aaron's); an entry may hold 4096 bytes, a pipe or device 64 MiB"},
    OptionEntry{"top",
                '\0',
                Value::Number,
                &Command::top,
                {},
                Section::Study,
                {},
                "print the N best candidates (1 to 10000; 10 without it)"},
    OptionEntry{"jobs",
                'j',
                Value::Number,
                &Command::jobs,
                {},
                Section::Study,
                {},
                "search on N threads (1 to 1024; one per processor without it)"},
    OptionEntry{"node",
                '\0',
                Value::Part,
                &Command::node,
                {},
                Section::Study,
                {},
                "search only part I of N equal parts of the pairs (1 <= I <= N <= 1000000), "
                "for a search shared out among machines; merge the parts' --json with --merge"},
    OptionEntry{"merge",
                '\0',
                Value::None,
                &Command::merge,
                {},
                Section::Study,
                {},
                "merge the --json results of every part of one search (crack --node), each "
                "FILE one part, into the result of the whole search"},
    OptionEntry{"help",
                'h',
                Value::None,
                {},
                Action::Help,
                Section::Other,
                {},
                "show this help and exit",
                &RunHelp},
    OptionEntry{"version",
                'V',
                Value::None,
                {},
                Action::Version,
                Section::Other,
                {},
                "show the version and exit",
                &RunVersion},
};

// Options of which a command line may give only one.
inline constexpr std::array<std::array<std::string_view, 2>, 2> kExclusive{{
    {"key", "key-file"},
    {"prekey", "prekey-file"},
}};

// Options shown together in a synopsis under one name.
struct GroupEntry {
  std::string_view title;  // as --help shows it; the man page shows it in lower case
  std::array<std::string_view, 8> options;
};

inline constexpr std::array kGroups{
    GroupEntry{"KEY OPTIONS", {"key", "key-file", "prekey", "prekey-file"}},
    GroupEntry{"PRE-KEY OPTIONS", {"prekey", "prekey-file"}},
};

// One item of a command's synopsis, in order.
enum class Item : std::uint8_t {
  None,      // an unused place of the row
  Option,    // [--log FILE]: the option `name`
  Group,     // [KEY OPTIONS]: the group titled `name`
  OneOf,     // (--a TEXT | --b FILE): exactly one of `name` and `other` is required
  Operand,   // [FILE]: the one file operand; absent or "-" is standard input
  Operands,  // FILE...: one or more file operands, each "-" for standard input
  // --merge: the option `name`, given; it selects this row among the rows
  // of the same command name, which are that command's forms.
  Lead,
};

struct UsageItem {
  Item item = Item::None;
  std::string_view name;
  std::string_view other;
};

constexpr UsageItem Opt(std::string_view name) { return {Item::Option, name, {}}; }
constexpr UsageItem Group(std::string_view title) { return {Item::Group, title, {}}; }
constexpr UsageItem OneOf(std::string_view a, std::string_view b) { return {Item::OneOf, a, b}; }
constexpr UsageItem Lead(std::string_view name) { return {Item::Lead, name, {}}; }
inline constexpr UsageItem kOperand{Item::Operand, {}, {}};
inline constexpr UsageItem kOperands{Item::Operands, {}, {}};

struct CommandEntry {
  std::string_view name;
  Action action;
  std::array<UsageItem, 10> usage;  // --help and --version go with every command
  std::string_view help;
  Handler& run;
};

inline constexpr std::array kCommands{
    CommandEntry{"encrypt",
                 Action::Encrypt,
                 {Group("KEY OPTIONS"), Opt("log"), Opt("output"), kOperand},
                 "encipher FILE",
                 RunEncrypt},
    CommandEntry{"decrypt",
                 Action::Decrypt,
                 {Group("KEY OPTIONS"), Opt("log"), Opt("output"), kOperand},
                 "decipher FILE",
                 RunDecrypt},
    CommandEntry{"format",
                 Action::Format,
                 {Opt("crlf"), Opt("output"), kOperand},
                 "upper-case letters in groups of five, 25 letters to a line",
                 RunFormat},
    CommandEntry{"alphabet",
                 Action::Alphabet,
                 {Group("PRE-KEY OPTIONS"), Opt("log")},
                 "print the pre-key alphabet",
                 RunAlphabet},
    CommandEntry{
        "trace",
        Action::Trace,
        {Group("KEY OPTIONS"), Opt("decrypt"), Opt("mix"), Opt("json"), Opt("output"), kOperand},
        "every step of enciphering FILE (deciphering, with --decrypt): each letter's "
        "shift and position looked "
        "up, each alphabet derived, one block per period",
        RunTrace},
    CommandEntry{"stats",
                 Action::Stats,
                 {Opt("json"), Opt("output"), kOperand},
                 "letter counts and frequencies of FILE, its index of coincidence, whole and "
                 "by period, its chi-squared distance from English, and a bar chart",
                 RunStats},
    CommandEntry{"crib",
                 Action::Crib,
                 {OneOf("crib", "crib-file"), Opt("at"), Opt("prekeys"), Opt("json"), Opt("output"),
                  kOperand},
                 "find the key and the pre-key alphabet from a known stretch of plain text; "
                 "-o FILE receives the whole deciphered text",
                 RunCrib},
    CommandEntry{"crack",
                 Action::Crack,
                 {Opt("keys"), Opt("prekeys"), Opt("node"), Opt("top"), Opt("jobs"), Opt("json"),
                  Opt("output"), kOperand},
                 "try every pair of candidate pre-key and key and print the pairs whose plain "
                 "text looks most like English, and whether the best reads as English; -o FILE "
                 "receives its whole plain text when it does",
                 RunCrack},
    CommandEntry{"crack",
                 Action::CrackMerge,
                 {Lead("merge"), Opt("json"), kOperands},
                 "the result of a search run in parts (--node I/N), from the parts' --json",
                 RunCrackMerge},
    CommandEntry{"assess",
                 Action::Assess,
                 {Group("KEY OPTIONS"), Opt("keys"), Opt("prekeys"), Opt("json"), kOperand},
                 "how strong a puzzle is: FILE is its plain text, enciphered with the keys and "
                 "attacked by dictionary, by known plain text and by letter frequencies",
                 RunAssess},
};

// Lookups over the rows. Nothing is found for a name no row has.
constexpr const OptionEntry* FindOption(std::string_view long_name) {
  for (const OptionEntry& entry : kOptions) {
    if (entry.long_name == long_name) return &entry;
  }
  return nullptr;
}

// The handler of an action: its command's, or that of --help or --version.
// Every action the parser gives comes from one of these rows.
constexpr Handler* HandlerOf(Action action) {
  for (const CommandEntry& entry : kCommands) {
    if (entry.action == action) return &entry.run;
  }
  for (const OptionEntry& entry : kOptions) {
    if (entry.action == action) return entry.run;
  }
  return nullptr;
}

constexpr const GroupEntry* FindGroup(std::string_view title) {
  for (const GroupEntry& entry : kGroups) {
    if (entry.title == title) return &entry;
  }
  return nullptr;
}

// Calls `f` with every option a command takes, --help and --version first;
// an option listed twice (in two groups) is passed twice.
template <typename F>
constexpr void ForEachOption(const CommandEntry& command, F&& f) {
  for (const OptionEntry& entry : kOptions) {
    if (entry.action) f(entry);
  }
  for (const UsageItem& item : command.usage) {
    switch (item.item) {
      case Item::Option:
        f(*FindOption(item.name));
        break;
      case Item::OneOf:
        f(*FindOption(item.name));
        f(*FindOption(item.other));
        break;
      case Item::Group:
        for (const std::string_view& name : FindGroup(item.name)->options) {
          if (!name.empty()) f(*FindOption(name));
        }
        break;
      case Item::Lead:
        f(*FindOption(item.name));
        break;
      case Item::None:
      case Item::Operand:
      case Item::Operands:
        break;
    }
  }
}

constexpr bool TakesOption(const CommandEntry& command, const OptionEntry& option) {
  bool found = false;
  ForEachOption(command, [&](const OptionEntry& entry) { found = found || &entry == &option; });
  return found;
}

constexpr bool TakesOperand(const CommandEntry& command) {
  for (const UsageItem& item : command.usage) {
    if (item.item == Item::Operand || item.item == Item::Operands) return true;
  }
  return false;
}

constexpr bool TakesOperands(const CommandEntry& command) {
  for (const UsageItem& item : command.usage) {
    if (item.item == Item::Operands) return true;
  }
  return false;
}

// The option that selects a form of a command, or nothing for its first.
constexpr const OptionEntry* LeadOf(const CommandEntry& command) {
  for (const UsageItem& item : command.usage) {
    if (item.item == Item::Lead) return FindOption(item.name);
  }
  return nullptr;
}

// Every name a row uses must name a row: a typo fails the build. (Written
// with indices: GCC's UndefinedBehaviorSanitizer makes pointer comparisons
// unusable in constant expressions.)
constexpr bool HasOption(std::string_view long_name) {
  for (const OptionEntry& entry : kOptions) {
    if (entry.long_name == long_name) return true;
  }
  return false;
}

constexpr bool HasGroup(std::string_view title) {
  for (const GroupEntry& entry : kGroups) {
    if (entry.title == title) return true;
  }
  return false;
}

constexpr bool RowsAreConsistent() {
  for (std::size_t i = 0; i < kOptions.size(); ++i) {
    const OptionEntry& entry = kOptions[i];
    if (entry.long_name.empty()) return false;
    const bool has_field = !std::holds_alternative<std::monostate>(entry.field);
    if (has_field == entry.action.has_value()) return false;
    if (has_field &&
        std::holds_alternative<FlagField>(entry.field) != (entry.value == Value::None)) {
      return false;
    }
    if (std::holds_alternative<NumberField>(entry.field) != (entry.value == Value::Number)) {
      return false;
    }
    if (entry.TakesFile() != entry.role.has_value()) return false;
    for (std::size_t j = 0; j < kOptions.size(); ++j) {
      if (i == j) continue;
      if (kOptions[j].long_name == entry.long_name) return false;
      if (entry.short_name != '\0' && kOptions[j].short_name == entry.short_name) return false;
    }
  }
  for (const GroupEntry& group : kGroups) {
    for (const std::string_view& name : group.options) {
      if (!name.empty() && !HasOption(name)) return false;
    }
  }
  for (const auto& pair : kExclusive) {
    if (!HasOption(pair[0]) || !HasOption(pair[1])) return false;
  }
  for (std::size_t c = 0; c < kCommands.size(); ++c) {
    const CommandEntry& command = kCommands[c];
    // A form led by an option follows the command's first form, which has
    // none; two forms of one command never share a lead.
    bool named_before = false;
    for (std::size_t d = 0; d < c; ++d) {
      if (kCommands[d].name != command.name) continue;
      named_before = true;
      if (command.usage[0].item == Item::Lead && kCommands[d].usage[0].item == Item::Lead &&
          kCommands[d].usage[0].name == command.usage[0].name) {
        return false;
      }
    }
    if (named_before != (command.usage[0].item == Item::Lead)) return false;
    for (std::size_t u = 0; u < command.usage.size(); ++u) {
      const UsageItem& item = command.usage[u];
      switch (item.item) {
        case Item::Option:
          if (!HasOption(item.name)) return false;
          break;
        case Item::OneOf:
          if (!HasOption(item.name) || !HasOption(item.other)) return false;
          break;
        case Item::Group:
          if (!HasGroup(item.name)) return false;
          break;
        case Item::Lead:
          if (!HasOption(item.name) || u != 0) return false;
          break;
        case Item::None:
        case Item::Operand:
        case Item::Operands:
          break;
      }
    }
  }
  return true;
}
static_assert(RowsAreConsistent(), "a row of the option or command table names no row");

}  // namespace tavlock::cli::table
