#include "tavlock/cli/command_line.h"

#include <array>
#include <cstdint>
#include <string>

#include "tavlock_version.h"

namespace tavlock::cli {
namespace {

enum class Option : std::uint8_t {
  Help,
  Version,
  Key,
  KeyFile,
  Prekey,
  PrekeyFile,
  Log,
  Output,
  Crlf,
};

constexpr unsigned Bit(Option option) { return 1u << static_cast<unsigned>(option); }

struct OptionEntry {
  Option option;
  char short_name;  // '\0' when there is none
  std::string_view long_name;
  bool takes_value;
};

constexpr std::array<OptionEntry, 9> kOptions{{
    {Option::Help, 'h', "help", false},
    {Option::Version, 'V', "version", false},
    {Option::Key, 'k', "key", true},
    {Option::KeyFile, '\0', "key-file", true},
    {Option::Prekey, 'p', "prekey", true},
    {Option::PrekeyFile, '\0', "prekey-file", true},
    {Option::Log, '\0', "log", true},
    {Option::Output, 'o', "output", true},
    {Option::Crlf, '\0', "crlf", false},
}};

constexpr unsigned kAlwaysAllowed = Bit(Option::Help) | Bit(Option::Version);
constexpr unsigned kKeyOptions = Bit(Option::Key) | Bit(Option::KeyFile);
constexpr unsigned kPrekeyOptions = Bit(Option::Prekey) | Bit(Option::PrekeyFile);

struct CommandEntry {
  std::string_view name;
  Action action;
  unsigned options;
  bool takes_file;
};

constexpr std::array<CommandEntry, 4> kCommands{{
    {"encrypt", Action::Encrypt,
     kAlwaysAllowed | kKeyOptions | kPrekeyOptions | Bit(Option::Log) | Bit(Option::Output), true},
    {"decrypt", Action::Decrypt,
     kAlwaysAllowed | kKeyOptions | kPrekeyOptions | Bit(Option::Log) | Bit(Option::Output), true},
    {"format", Action::Format, kAlwaysAllowed | Bit(Option::Crlf) | Bit(Option::Output), true},
    {"alphabet", Action::Alphabet, kAlwaysAllowed | kPrekeyOptions | Bit(Option::Log), false},
}};

const OptionEntry* FindLong(std::string_view name) {
  for (const OptionEntry& entry : kOptions) {
    if (entry.long_name == name) return &entry;
  }
  return nullptr;
}

const OptionEntry* FindShort(char name) {
  for (const OptionEntry& entry : kOptions) {
    if (entry.short_name != '\0' && entry.short_name == name) return &entry;
  }
  return nullptr;
}

const CommandEntry* FindCommand(std::string_view name) {
  for (const CommandEntry& entry : kCommands) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// How an option was spelt on the command line, for messages.
std::string Spelling(const OptionEntry& entry, bool as_long) {
  if (as_long || entry.short_name == '\0') return "--" + std::string(entry.long_name);
  return std::string{'-', entry.short_name};
}

// Quotes a piece of the command line for a one-line message.
std::string Quoted(std::string_view text) { return "'" + Printable(text) + "'"; }

UsageError Error(std::string message) {
  return UsageError{std::move(message) + " (see '" + std::string(ProgramName) + " --help')"};
}

class Parser {
 public:
  explicit Parser(const CommandEntry& command) : command_(command) {
    result_.action = command.action;
  }

  // Applies one option. Returns an error, or nothing; sets `done_` for
  // --help and --version, which end parsing.
  std::optional<UsageError> Apply(const OptionEntry& entry, bool as_long, std::string_view value) {
    if ((command_.options & Bit(entry.option)) == 0) {
      return Error("'" + std::string(command_.name) + "' does not take option " +
                   Spelling(entry, as_long));
    }
    const bool names_file = entry.option == Option::KeyFile || entry.option == Option::PrekeyFile ||
                            entry.option == Option::Log || entry.option == Option::Output;
    if (names_file && value.empty()) {
      return Error("option " + Spelling(entry, as_long) + " needs a file name");
    }
    switch (entry.option) {
      case Option::Help:
        result_.action = Action::Help;
        done_ = true;
        break;
      case Option::Version:
        result_.action = Action::Version;
        done_ = true;
        break;
      case Option::Key:
        result_.key = std::string(value);
        break;
      case Option::KeyFile:
        result_.key_file = std::string(value);
        break;
      case Option::Prekey:
        result_.prekey = std::string(value);
        break;
      case Option::PrekeyFile:
        result_.prekey_file = std::string(value);
        break;
      case Option::Log:
        result_.log_file = std::string(value);
        break;
      case Option::Output:
        result_.output_file = std::string(value);
        break;
      case Option::Crlf:
        result_.crlf = true;
        break;
    }
    return std::nullopt;
  }

  std::optional<UsageError> Operand(std::string_view operand) {
    if (!command_.takes_file) {
      return Error("'" + std::string(command_.name) + "' takes no file operand, got " +
                   Quoted(operand));
    }
    if (result_.input_file) return Error("unexpected second file operand " + Quoted(operand));
    if (operand.empty()) return Error("the file operand is an empty name");
    result_.input_file = std::string(operand);
    return std::nullopt;
  }

  ParseResult Finish() {
    if (result_.key && result_.key_file) {
      return Error("options --key and --key-file cannot be combined");
    }
    if (result_.prekey && result_.prekey_file) {
      return Error("options --prekey and --prekey-file cannot be combined");
    }
    // Standard input can be read to its end only once.
    const int stdin_readers = (result_.key_file == "-") + (result_.prekey_file == "-") +
                              (command_.takes_file && result_.ReadsStandardInput());
    if (stdin_readers > 1) {
      return Error("standard input cannot hold more than one of the key, the pre-key and the text");
    }
    // Standard output carries the output unless -o names a file.
    const bool output_on_stdout = !result_.output_file || *result_.output_file == "-";
    if (result_.log_file == "-" && output_on_stdout) {
      return Error("the log and the output cannot both go to standard output");
    }
    return std::move(result_);
  }

  bool done() const { return done_; }
  Command& result() { return result_; }

 private:
  const CommandEntry& command_;
  Command result_;
  bool done_ = false;
};

}  // namespace

ParseResult ParseCommandLine(std::span<const std::string_view> args) {
  if (args.empty()) return Error("missing command: encrypt, decrypt, format or alphabet");

  const std::string_view first = args[0];
  if (first == "-h" || first == "--help" || first == "-V" || first == "--version") {
    Command info;
    info.action = first[1] == 'h' || first == "--help" ? Action::Help : Action::Version;
    return info;
  }
  const CommandEntry* command = FindCommand(first);
  if (command == nullptr) {
    if (first.size() > 1 && first[0] == '-') {
      return Error("missing command before " + Quoted(first) +
                   ": encrypt, decrypt, format or alphabet");
    }
    return Error("unknown command " + Quoted(first));
  }

  Parser parser(*command);
  bool options_ended = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    std::optional<UsageError> error;

    if (options_ended || arg == "-" || arg.empty() || arg[0] != '-') {
      error = parser.Operand(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg.starts_with("--")) {
      const std::string_view body = arg.substr(2);
      const std::size_t equals = body.find('=');
      const std::string_view name = body.substr(0, equals);
      const OptionEntry* entry = FindLong(name);
      if (entry == nullptr) return Error("unknown option " + Quoted("--" + std::string(name)));
      std::string_view value;
      if (entry->takes_value) {
        if (equals != std::string_view::npos) {
          value = body.substr(equals + 1);
        } else if (i + 1 < args.size()) {
          value = args[++i];
        } else {
          return Error("option --" + std::string(name) + " needs a value");
        }
      } else if (equals != std::string_view::npos) {
        return Error("option --" + std::string(name) + " takes no value");
      }
      error = parser.Apply(*entry, true, value);
    } else {
      // A cluster of short options: flags may be followed by more options,
      // an option with a value takes the rest of the argument or the next one.
      for (std::size_t j = 1; j < arg.size() && !error && !parser.done(); ++j) {
        const OptionEntry* entry = FindShort(arg[j]);
        if (entry == nullptr) return Error("unknown option " + Quoted(std::string{'-', arg[j]}));
        if (!entry->takes_value) {
          error = parser.Apply(*entry, false, {});
          continue;
        }
        std::string_view value;
        if (j + 1 < arg.size()) {
          value = arg.substr(j + 1);
        } else if (i + 1 < args.size()) {
          value = args[++i];
        } else {
          return Error("option -" + std::string{arg[j]} + " needs a value");
        }
        error = parser.Apply(*entry, false, value);
        break;
      }
    }

    if (error) return std::move(*error);
    if (parser.done()) return std::move(parser.result());
  }
  return parser.Finish();
}

std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto code = static_cast<unsigned char>(ch);
    if (code < 0x20 || code == 0x7f) {
      out += "\\x";
      out += kHex[code >> 4];
      out += kHex[code & 0xf];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string HelpText() {
  return R"(Usage: tavlock-cli COMMAND [OPTION]... [FILE]
Enciphers, deciphers and groups texts with Tavlock's running-alphabet cipher,
a classical letter cipher for puzzles, teaching and hobby use. It does not
protect real secrets.

Commands:
  encrypt  [KEY OPTIONS] [--log FILE] [-o FILE] [FILE]   encipher FILE
  decrypt  [KEY OPTIONS] [--log FILE] [-o FILE] [FILE]   decipher FILE
  format   [--crlf] [-o FILE] [FILE]      upper-case letters in groups of five,
                                          25 letters to a line
  alphabet [PRE-KEY OPTIONS] [--log FILE] print the pre-key alphabet

With no FILE, or when FILE is -, the input is standard input. Only the ASCII
letters A to Z and a to z are transformed; every other byte passes unchanged
and does not advance the alphabet, so encrypt and decrypt write exactly as
many bytes as they read.

Key options:
  -k, --key TEXT          the key. Other local users can read it in the
                          process list (ps); prefer --key-file or the prompt
      --key-file FILE     the key is the whole content of FILE (- reads it
                          from standard input when the text comes from FILE)
  With neither, the key is asked for on the terminal ("Key: "), without echo.
  A key needs at least one letter A to Z; only its letters count.

Pre-key options:
  -p, --prekey TEXT       the pre-key (also visible in the process list)
      --prekey-file FILE  the pre-key is the whole content of FILE (or -)
  Without a pre-key, or one without letters, the pre-key alphabet is A to Z.

Other options:
      --log FILE          write every alphabet derived, one per line (- is
                          standard output when -o names a file)
  -o, --output FILE       write the output to FILE, replacing it only when the
                          whole run succeeds; FILE may be the input itself,
                          and - is standard output
      --crlf              end format's lines with CR LF instead of LF
  -h, --help              show this help and exit
  -V, --version           show the version and exit

Exit status: 0 on success, 1 on a run-time failure (unreadable input,
unwritable output, a full disk), 2 on a usage error.
)";
}

std::string VersionText() { return std::string(ProgramName) + " " + TAVLOCK_VERSION + "\n"; }

}  // namespace tavlock::cli
