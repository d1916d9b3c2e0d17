/*
 * Builds the help texts, the man page synopsis and the bash completion as strings from the same
 * command and option tables, so a new table entry reaches each of them, and adds the version line.
 * For help, a command's usage items become a synopsis that is then wrapped to the line width; the
 * man page walks the same items but writes roff macros. Entries that share a command name are
 * forms of one command, which its own help and the completion merge. Nothing is kept between
 * calls, and output follows the order of the tables.
 */
#include "tavlock/cli/usage_text.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "command_table.h"
#include "tavlock_version.h"
#include "text_join.h"

namespace tavlock::cli {
namespace {

using table::CommandEntry;
using table::Item;
using table::OptionEntry;
using table::UsageItem;

constexpr std::size_t kWidth = 79;
constexpr std::size_t kOptionColumn = 26;
// A blank inside one item of a synopsis, where a line must not break.
constexpr char kBound = '\x01';

// `text` wrapped to kWidth: the first line after `first`, the others after
// `rest` (a run of blanks).
std::string Wrapped(std::string_view text, std::string first, std::string_view rest) {
  std::string out;
  std::string line = std::move(first);
  bool line_has_words = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // At the last word find returns npos and min brings it back to the size; pos then passes the
    // size and the loop ends.
    const std::size_t end = std::min(text.find(' ', pos), text.size());
    const std::string_view word = text.substr(pos, end - pos);
    pos = end + 1;
    if (word.empty()) continue;
    // A line may reach exactly 79: 70 characters, a blank and a word of 8 still fit, a word of 9
    // moves on. A word too long for any line stays whole on a line of its own, since a line
    // without words is never broken.
    if (line_has_words && line.size() + 1 + word.size() > kWidth) {
      out.append(line).push_back('\n');
      line = std::string(rest);
      line_has_words = false;
    }
    if (line_has_words) line += ' ';
    line += word;
    line_has_words = true;
  }
  out.append(line).push_back('\n');
  return out;
}

// An option as a synopsis names it: by its short name when it has one.
std::string Spelling(const OptionEntry& entry) {
  if (entry.short_name != '\0') return {'-', entry.short_name};
  return Cat({"--", entry.long_name});
}

std::string OptionUsage(const OptionEntry& entry) {
  if (!entry.TakesValue()) return Spelling(entry);
  return Cat({Spelling(entry), " ", entry.ValueName()});
}

// A command's synopsis as --help shows it: "[KEY OPTIONS] [--log FILE] [FILE]".
std::string Synopsis(const CommandEntry& command) {
  std::string text;
  for (const UsageItem& item : command.usage) {
    std::string part;
    switch (item.item) {
      case Item::Option:
        // FindOption's result is dereferenced at once, so a name in a command's usage must be one
        // that the option table knows.
        part = Cat({"[", OptionUsage(*table::FindOption(item.name)), "]"});
        break;
      case Item::Group:
        part = Cat({"[", item.name, "]"});
        break;
      case Item::OneOf:
        part = Cat({"(", OptionUsage(*table::FindOption(item.name)), " | ",
                    OptionUsage(*table::FindOption(item.other)), ")"});
        break;
      case Item::Operand:
        part = "[FILE]";
        break;
      case Item::Operands:
        part = "FILE...";
        break;
      case Item::Lead:
        part = OptionUsage(*table::FindOption(item.name));
        break;
      case Item::None:
        continue;
    }
    // Each item stays whole on one line of --help: its blanks are kBound
    // until the synopsis is wrapped.
    std::replace(part.begin(), part.end(), ' ', kBound);
    // The only real blanks are these between items, so Wrapped can break nowhere else.
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

// The synopsis wrapped, its items whole.
std::string WrappedSynopsis(const CommandEntry& command, std::string first, std::string_view rest) {
  // kBound is one character wide like the blank it stands for, so lines measured before the swap
  // keep their width after it.
  std::string text = Wrapped(Synopsis(command), std::move(first), rest);
  std::replace(text.begin(), text.end(), kBound, ' ');
  return text;
}

std::string OptionHelp(const OptionEntry& entry) {
  // Six blanks stand in for "  -x, ", so long names line up with or without a short one.
  std::string left =
      entry.short_name != '\0' ? Cat({"  -", {&entry.short_name, 1}, ", "}) : std::string("      ");
  left.append("--").append(entry.long_name);
  if (entry.TakesValue()) left.append(" ").append(entry.ValueName());
  const std::string indent(kOptionColumn, ' ');
  // At least two blanks must separate the columns: 24 characters on the left still share a line
  // with the help, 25 put the help on the next.
  if (left.size() + 2 > kOptionColumn) {
    return Cat({left, "\n", Wrapped(entry.help, indent, indent)});
  }
  left.resize(kOptionColumn, ' ');
  return Wrapped(entry.help, left, indent);
}

// Roff for the man page: a minus sign is "\-", a hyphen would do for words.
std::string Roff(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    if (ch == '-') out += '\\';
    out += ch;
  }
  return out;
}

// An option in the man page's synopsis: `open` before it, `close` after it.
std::string RoffOption(const OptionEntry& entry, std::string_view open, std::string_view close) {
  const std::string name = Roff(Spelling(entry));
  // A macro splits its arguments at blanks, so "| " is quoted to stay one argument.
  const std::string quoted_open =
      open.find(' ') != std::string_view::npos ? Cat({"\"", open, "\""}) : std::string(open);
  // With an empty close the line gets no trailing blank; ManSynopsis uses that for the first half
  // of a choice, whose bracket the second half closes.
  const std::string_view blank = close.empty() ? "" : " ";
  if (!entry.TakesValue()) return Cat({".RB ", quoted_open, " ", name, blank, close, "\n"});
  // A value is set in italics by a second macro: [--log FILE] with no short name becomes ".RB [
  // \-\-log" and then ".IR FILE ]".
  return Cat({".RB ", quoted_open, " ", name, "\n.IR ", entry.ValueName(), blank, close, "\n"});
}

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

std::string Words(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

void AddOnce(std::vector<std::string>& words, std::string word) {
  if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(std::move(word));
}

// Under each section's heading, the options that any of `forms` takes, in
// the order of the option table, and the section's note.
void SectionsOf(const std::vector<const CommandEntry*>& forms, std::string& text) {
  for (const table::SectionEntry& section : table::kSections) {
    // Gathered before the heading is written, so a section in which no form takes an option is
    // left out together with its note.
    std::string options;
    for (const OptionEntry& entry : table::kOptions) {
      if (entry.section != section.section) continue;
      const bool taken = std::any_of(forms.begin(), forms.end(), [&](const CommandEntry* form) {
        return table::TakesOption(*form, entry);
      });
      if (taken) options += OptionHelp(entry);
    }
    if (options.empty()) continue;
    text += Cat({"\n", section.heading, ":\n", options});
    if (!section.note.empty()) text += Wrapped(section.note, "  ", "  ");
  }
}

// A command's line of help as a sentence: "Encipher FILE."
std::string Sentence(std::string_view help) {
  std::string text(help);
  if (!text.empty()) {
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  }
  return text + ".";
}

constexpr std::string_view kExitStatus =
    "Exit status: 0 on success, 1 on a run-time failure (unreadable input, unwritable output, a "
    "full disk, a crib that gives no key), 2 on a usage error.";

}  // namespace

std::string CommandHelpText(Action action) {
  const CommandEntry* asked = nullptr;
  for (const CommandEntry& command : table::kCommands) {
    // Only the name of the entry found is used below, so each form of a command leads to the same
    // help.
    if (command.action == action) asked = &command;
  }
  if (asked == nullptr) return HelpText();
  // Every form of the command's name: crack and crack --merge.
  std::vector<const CommandEntry*> forms;
  for (const CommandEntry& command : table::kCommands) {
    if (command.name == asked->name) forms.push_back(&command);
  }
  std::string text;
  for (const CommandEntry* form : forms) {
    // "Usage: " and "  or:  " are both seven characters long, so the forms line up; lines carried
    // over go two columns deeper than the start of the synopsis.
    const std::string lead =
        Cat({text.empty() ? "Usage: " : "  or:  ", ProgramName, " ", form->name, " "});
    text += WrappedSynopsis(*form, lead, std::string(lead.size() + 2, ' '));
  }
  for (const CommandEntry* form : forms) {
    // A form without a lead option is described by a plain sentence; one with a lead option is
    // introduced by it, which tells forms of the same name apart.
    const OptionEntry* led = table::LeadOf(*form);
    text += Wrapped(led == nullptr ? Sentence(form->help)
                                   : Cat({"With --", led->long_name, ": ", form->help, "."}),
                    "", "");
  }
  // Forms that take FILE... are excluded, because the sentence below describes a single FILE that
  // may be left out.
  const bool operand = std::any_of(forms.begin(), forms.end(), [](const CommandEntry* form) {
    return table::TakesOperand(*form) && !table::TakesOperands(*form);
  });
  if (operand) text += "With no FILE, or when FILE is -, the input is standard input.\n";
  SectionsOf(forms, text);
  text += '\n';
  text += Wrapped(kExitStatus, "", "");
  text += Wrapped(Cat({"'", ProgramName, " --help' describes every command."}), "", "");
  return text;
}

std::string HelpText() {
  std::string text = Cat({"Usage: ", ProgramName, " COMMAND [OPTION]... [FILE]\n"});
  text += Wrapped(
      "Enciphers, deciphers and groups texts with Tavlock's running-alphabet cipher, a classical "
      "letter cipher for puzzles, teaching and hobby use, and traces, measures and attacks it. "
      "It does not protect real secrets.",
      "", "");

  text += "\nCommands:\n";
  std::size_t name_width = 0;
  for (const CommandEntry& command : table::kCommands) {
    // The widest name is needed first: with 7 letters the indent is 2 + 7 + 2 = 11, and shorter
    // names are padded to the same width.
    name_width = std::max(name_width, command.name.size());
  }
  const std::string indent(2 + name_width + 2, ' ');
  for (const CommandEntry& command : table::kCommands) {
    std::string name = Cat({"  ", command.name});
    name.resize(indent.size(), ' ');
    text += WrappedSynopsis(command, name, indent);
    text += Wrapped(command.help, indent, indent);
  }

  text += '\n';
  text += Wrapped(
      "With no FILE, or when FILE is -, the input is standard input. Only the ASCII letters A to Z "
      "and a to z are transformed; every other byte passes unchanged and does not advance the "
      "alphabet, so encrypt and decrypt write exactly as many bytes as they read.",
      "", "");

  for (const table::SectionEntry& section : table::kSections) {
    text += Cat({"\n", section.heading, ":\n"});
    for (const OptionEntry& entry : table::kOptions) {
      if (entry.section == section.section) text += OptionHelp(entry);
    }
    if (!section.note.empty()) text += Wrapped(section.note, "  ", "  ");
  }

  text += '\n';
  text += Wrapped(kExitStatus, "", "");
  text += Wrapped(Cat({"'", ProgramName, " COMMAND --help' describes one command."}), "", "");
  return text;
}

std::string VersionText() { return Cat({ProgramName, " ", TAVLOCK_VERSION, "\n"}); }

// The counterpart of Synopsis in roff, with a switch over the same items: a new kind of item needs
// a case in both. Roff joins the lines of one command into running text until .br.
std::string ManSynopsis() {
  const std::string program = Roff(ProgramName);
  std::string out;
  for (const CommandEntry& command : table::kCommands) {
    out += Cat({".B ", program, " ", Roff(command.name), "\n"});
    for (const UsageItem& item : command.usage) {
      switch (item.item) {
        case Item::Option:
          out += RoffOption(*table::FindOption(item.name), "[", "]");
          break;
        case Item::Group:
          // The quotes keep a group of several words one italic argument: KEY OPTIONS becomes [
          // "key options" ].
          out += Cat({".RI [ \"", Lowered(item.name), "\" ]\n"});
          break;
        case Item::OneOf:
          out += RoffOption(*table::FindOption(item.name), "(", "");
          out += RoffOption(*table::FindOption(item.other), "| ", ")");
          break;
        case Item::Operand:
          out += ".RI [ FILE ]\n";
          break;
        case Item::Operands:
          out += ".IR FILE ...\n";
          break;
        case Item::Lead:
          out += Cat({".B ", Roff(Spelling(*table::FindOption(item.name))), "\n"});
          break;
        case Item::None:
          break;
      }
    }
    out += ".br\n";
  }
  // The commands above already ended with .br, so these entries put theirs before each one except
  // the first, and none is left at the end.
  bool first = true;
  for (const OptionEntry& entry : table::kOptions) {
    // Options that carry an action stand in place of a command, so they get synopsis lines of
    // their own.
    if (!entry.action) continue;
    if (!first) out += ".br\n";
    first = false;
    out += Cat({".B ", program, "\n"});
    const std::string long_name = Roff(Cat({"--", entry.long_name}));
    if (entry.short_name != '\0') {
      out += Cat({".BR ", Roff(std::string{'-', entry.short_name}), " | ", long_name, "\n"});
    } else {
      out += Cat({".B ", long_name, "\n"});
    }
  }
  return out;
}

std::string BashCompletion() {
  std::vector<std::string> commands;
  std::vector<std::string> info;
  for (const CommandEntry& command : table::kCommands) AddOnce(commands, std::string(command.name));
  for (const OptionEntry& entry : table::kOptions) {
    if (!entry.action) continue;
    if (entry.short_name != '\0') info.push_back(std::string{'-', entry.short_name});
    info.push_back(Cat({"--", entry.long_name}));
  }

  // A command's forms (crack and crack --merge) complete as one.
  std::string cases;
  for (const std::string& name : commands) {
    // options gets every spelling, files those followed by a file name and values those followed
    // by something else, after which the script offers nothing.
    std::vector<std::string> options;
    std::vector<std::string> files;
    std::vector<std::string> values;
    bool operand = false;
    for (const CommandEntry& command : table::kCommands) {
      if (command.name != name) continue;
      operand = operand || table::TakesOperand(command);
      table::ForEachOption(command, [&](const OptionEntry& entry) {
        // Both spellings are listed, because the script compares the word before the cursor with
        // them literally.
        std::vector<std::string> spellings{Cat({"--", entry.long_name})};
        if (entry.short_name != '\0') spellings.push_back(std::string{'-', entry.short_name});
        for (const std::string& spelling : spellings) {
          AddOnce(options, spelling);
          if (entry.TakesFile()) AddOnce(files, spelling);
          if (entry.TakesValue() && !entry.TakesFile()) AddOnce(values, spelling);
        }
      });
    }
    // The lists go between single quotes and are split at blanks, so no name may contain either.
    cases += Cat({"    ", name, ")\n"});
    cases += Cat({"      options='", Words(options), "'\n"});
    cases += Cat({"      files='", Words(files), "'\n"});
    cases += Cat({"      values='", Words(values), "'\n"});
    // The script tests operand with -n, so "no" must be empty; 0 would count as yes.
    cases += Cat({"      operand=", operand ? "1" : "", "\n"});
    cases += "      ;;\n";
  }

  // The lists are spliced into fixed script text at three places. Before a "--", a word after a
  // file option completes to file names and a word after another value option to nothing; a word
  // of "-" and more completes to options. What remains is an operand. A lone "-" is not taken for
  // an option, since it can stand for standard input as FILE.
  return Cat({R"(# bash completion for tavlock-cli: its commands, the options each command
# takes, and file names where an option or the operand names a file.
# Generated from tavlock-cli's option and command tables.

_tavlock_cli_files() {
  local IFS=$'\n'
  COMPREPLY=($(compgen -f -- "$cur"))
  compopt -o filenames 2>/dev/null
}

_tavlock_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev= i ended=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  # bash hands "--log=FILE" over as "--log", "=" and "FILE".
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi

  if ((COMP_CWORD == 1)); then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W ')",
              Words(info), R"(' -- "$cur"))
    else
      COMPREPLY=($(compgen -W ')",
              Words(commands), R"(' -- "$cur"))
    fi
    return 0
  fi

  local options files values operand
  case ${COMP_WORDS[1]} in
)",
              cases, R"(    *)
      return 0
      ;;
  esac

  for ((i = 2; i < COMP_CWORD; i++)); do
    [[ ${COMP_WORDS[i]} == -- ]] && ended=1
  done
  if [[ -z $ended ]]; then
    if [[ " $files " == *" $prev "* ]]; then
      _tavlock_cli_files
      return 0
    fi
    [[ " $values " == *" $prev "* ]] && return 0
    if [[ $cur == -?* ]]; then
      COMPREPLY=($(compgen -W "$options" -- "$cur"))
      return 0
    fi
  fi
  [[ -n $operand ]] && _tavlock_cli_files
  return 0
}

complete -F _tavlock_cli tavlock-cli
)"});
}

}  // namespace tavlock::cli
