// tavlock-cli's man page against its option and command tables. The
// synopsis is generated from the tables; the descriptions of the commands and
// options are written by hand, so these tests check that every command and
// option has one, and that the page names nothing the tool lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "command_table.h"

namespace {

using tavlock::cli::table::CommandEntry;
using tavlock::cli::table::kCommands;
using tavlock::cli::table::kOptions;
using tavlock::cli::table::OptionEntry;

// Roff text without its font changes, with minus signs as hyphens.
std::string Unroffed(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && text.substr(i + 1).starts_with('-')) {
      out += '-';
      ++i;
    } else if (text[i] == '\\' && text.substr(i + 1).starts_with('f') && i + 2 < text.size()) {
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool IsLetter(char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; }
bool IsLetterOrDigit(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; }

// The options a line of roff names, as "--key-file" and "-k": a hyphen
// that starts a word, then a long name (letters and inner hyphens) after a
// second hyphen, or a single letter alone.
std::vector<std::string> OptionsNamed(std::string_view line) {
  const std::string text = Unroffed(line);
  std::vector<std::string> named;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '-' ||
        (i > 0 && std::string_view(" (\"[|").find(text[i - 1]) == std::string_view::npos)) {
      continue;
    }
    if (i + 2 < text.size() && text[i + 1] == '-' && IsLetter(text[i + 2])) {
      std::size_t end = i + 2;
      while (end < text.size() &&
             (IsLetter(text[end]) ||
              (text[end] == '-' && end + 1 < text.size() && IsLetter(text[end + 1])))) {
        ++end;
      }
      named.push_back(text.substr(i, end - i));
      i = end;
    } else if (i + 1 < text.size() && IsLetter(text[i + 1]) &&
               (i + 2 == text.size() || !IsLetterOrDigit(text[i + 2]))) {
      named.push_back(text.substr(i, 2));
      ++i;
    }
  }
  return named;
}

// The man page as the build writes it (TAVLOCK_CLI_MAN_PAGE, set by CMake),
// in lines.
class ManPage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::ifstream file(TAVLOCK_CLI_MAN_PAGE, std::ios::binary);
    ASSERT_TRUE(file) << "cannot read " << TAVLOCK_CLI_MAN_PAGE;
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines_.push_back(line);
  }

  // The lines of a section (.SH), without its heading.
  static std::vector<std::string> Section(std::string_view heading) {
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line : lines_) {
      if (line.starts_with(".SH ")) {
        inside = line == ".SH " + std::string(heading);
      } else if (inside) {
        section.push_back(line);
      }
    }
    return section;
  }

  // The tag of every entry (.TP) of a section, as a reader sees it: "-k TEXT,
  // --key TEXT".
  static std::vector<std::string> Tags(std::string_view heading) {
    const std::vector<std::string> section = Section(heading);
    std::vector<std::string> tags;
    for (std::size_t i = 0; i + 1 < section.size(); ++i) {
      if (section[i] == ".TP") tags.push_back(Plain(section[i + 1]));
    }
    return tags;
  }

  // A roff line as a reader sees its words: without its macro, quotes and
  // font changes, with minus signs as hyphens.
  static std::string Plain(const std::string& line) {
    const std::string_view words =
        line.starts_with('.') ? std::string_view(line).substr(std::min(line.find(' '), line.size()))
                              : std::string_view(line);
    std::string text;
    for (const char ch : Unroffed(words)) {
      if (ch == '"') continue;
      if (ch == ',') {
        while (text.ends_with(' ')) text.pop_back();
      }
      if (ch == ' ' && (text.empty() || text.ends_with(' '))) continue;
      text += ch;
      if (ch == ',') text += ' ';
    }
    while (text.ends_with(' ')) text.pop_back();
    return text;
  }

  inline static std::vector<std::string> lines_;
};

const OptionEntry* LongOption(std::string_view name) {
  for (const OptionEntry& entry : kOptions) {
    if (entry.long_name == name) return &entry;
  }
  return nullptr;
}

const OptionEntry* ShortOption(char name) {
  for (const OptionEntry& entry : kOptions) {
    if (entry.short_name == name) return &entry;
  }
  return nullptr;
}

// One spelling of an option as a tag shows it: "--key TEXT", "-h".
struct Spelling {
  const OptionEntry* option = nullptr;
  bool is_long = false;
  std::string value;
};

// The spellings of an option tag ("-k TEXT, --key TEXT"); an option the
// tables lack fails the test.
std::vector<Spelling> Spellings(const std::string& tag) {
  std::vector<Spelling> spellings;
  std::istringstream parts(tag);
  for (std::string part; std::getline(parts, part, ',');) {
    std::istringstream words(part);
    std::string name;
    Spelling spelling;
    words >> name >> spelling.value;
    spelling.is_long = name.starts_with("--");
    spelling.option = spelling.is_long                     ? LongOption(name.substr(2))
                      : name.size() == 2 && name[0] == '-' ? ShortOption(name[1])
                                                           : nullptr;
    EXPECT_NE(spelling.option, nullptr) << "the man page describes " << name << " in '" << tag
                                        << "', which tavlock-cli does not take";
    if (spelling.option != nullptr) spellings.push_back(spelling);
  }
  return spellings;
}

TEST_F(ManPage, DescribesEveryCommandAndNoOther) {
  std::set<std::string> described;
  for (const std::string& tag : Tags("COMMANDS")) {
    described.insert(tag);
    const bool known = std::any_of(kCommands.begin(), kCommands.end(),
                                   [&](const CommandEntry& entry) { return entry.name == tag; });
    EXPECT_TRUE(known) << "the man page describes a command '" << tag << "' the tool lacks";
  }
  for (const CommandEntry& entry : kCommands) {
    EXPECT_TRUE(described.contains(std::string(entry.name)))
        << "COMMANDS does not describe " << entry.name;
  }
}

// Every option has an entry whose tag spells it as --help does, long and
// short, with its value; every option a tag spells exists.
TEST_F(ManPage, DescribesEveryOptionAsTheToolSpellsIt) {
  std::set<std::string> long_described;
  std::set<char> short_described;
  for (const std::string& tag : Tags("OPTIONS")) {
    if (!tag.starts_with('-')) continue;  // an operand
    const std::vector<Spelling> spellings = Spellings(tag);
    for (const Spelling& spelling : spellings) {
      const OptionEntry& option = *spelling.option;
      EXPECT_EQ(spelling.value, option.ValueName()) << "in '" << tag << "'";
      if (spelling.is_long) {
        long_described.insert(std::string(option.long_name));
      } else {
        short_described.insert(option.short_name);
        // A short name stands beside its long one.
        EXPECT_TRUE(std::any_of(
            spellings.begin(), spellings.end(),
            [&](const Spelling& other) { return other.is_long && other.option == &option; }))
            << "-" << option.short_name << " is not --" << option.long_name << " in '" << tag
            << "'";
      }
    }
  }
  for (const OptionEntry& option : kOptions) {
    EXPECT_TRUE(long_described.contains(std::string(option.long_name)))
        << "OPTIONS does not describe --" << option.long_name;
    if (option.short_name != '\0') {
      EXPECT_TRUE(short_described.contains(option.short_name))
          << "OPTIONS does not give --" << option.long_name << " as -" << option.short_name;
    }
  }
}

// Anywhere on the page, an option named is one of the tool's, or a
// shortening of one (the page shows how --out and --ke are read); --option
// stands for any long option.
TEST_F(ManPage, NamesOnlyOptionsTheToolTakes) {
  for (const std::string& line : lines_) {
    for (const std::string& named : OptionsNamed(line)) {
      if (named.starts_with("--")) {
        const std::string_view name = std::string_view(named).substr(2);
        const bool known =
            name == "option" ||
            std::any_of(kOptions.begin(), kOptions.end(), [&](const OptionEntry& entry) {
              return entry.long_name.starts_with(name);
            });
        EXPECT_TRUE(known) << named << " in: " << line;
      } else {
        EXPECT_NE(ShortOption(named[1]), nullptr) << named << " in: " << line;
      }
    }
  }
}

}  // namespace
