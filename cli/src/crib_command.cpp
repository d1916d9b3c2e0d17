// tavlock-cli crib: the known-plaintext attack, its verdict and the reasons
// for it, with progress on a terminal and Ctrl+C honoured.
#include <atomic>
#include <memory>
#include <vector>

#include "bounded_input.h"
#include "commands.h"
#include "failures.h"
#include "file_io.h"
#include "file_roles.h"
#include "report_layout.h"
#include "word_list.h"
#include "progress_line.h"
#include "tavlock/analysis/crack.h"
#include "tavlock/analysis/crib.h"
#include "tavlock/cipher.h"
#include "text_join.h"
#include "text_output.h"

namespace tavlock::cli {
namespace {

using analysis::CribContradiction;
using analysis::CribCoverage;
using analysis::CribResult;
using analysis::CribSolution;
using analysis::CribVerdict;
using analysis::KeyPattern;

// How many consistent places a report names.
constexpr std::size_t kNamedPlaces = 5;
// Lines of the plain text's start in the report.
constexpr std::size_t kExcerptLines = 3;

std::string Plural(std::uint64_t count, std::string_view one, std::string_view many) {
  return Cat({Count(count), " ", count == 1 ? one : many});
}

// A pattern of keys: a position with several letters shows them in brackets.
std::string PatternText(const KeyPattern& pattern) {
  std::string text;
  for (const std::string& letters : pattern.letters) {
    if (letters.size() == 1) {
      text += letters;
    } else {
      text += Cat({"[", letters, "]"});
    }
  }
  return text;
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

// A letter of the text, counting from 1, from the library's offset.
std::uint64_t LetterAt(std::uint64_t offset) { return offset + 1; }

// Writes a report's lines within the width of the terminal.
class Lines {
 public:
  Lines(TextOutput& out, std::size_t width) : out_(out), width_(width) {}

  // A paragraph, wrapped.
  void Say(std::string_view text, std::string_view first = "", std::string_view rest = "") {
    out_ << Wrapped(text, width_, first, rest);
  }
  // `label` and then a pattern, broken between its positions where it is
  // wider than a line; `note` follows when it fits on the last line.
  void Pattern(std::string_view label, const KeyPattern& pattern, std::string_view note) {
    const std::string indent(label.size(), ' ');
    std::string line(label);
    std::size_t columns = Columns(label);
    const auto position = [](const std::string& letters) {
      return letters.size() == 1 ? letters : Cat({"[", letters, "]"});
    };
    for (const std::string& letters : pattern.letters) {
      const std::string piece = position(letters);
      if (columns + piece.size() > width_ && columns > indent.size()) {
        out_ << line << '\n';
        line = indent;
        columns = indent.size();
      }
      line += piece;
      columns += piece.size();
    }
    if (!note.empty()) {
      if (columns + 2 + Columns(note) > width_) {
        out_ << line << '\n';
        line = indent;
      } else {
        line += "  ";
      }
      line += note;
    }
    out_ << line << '\n';
  }
  TextOutput& out() { return out_; }
  std::size_t width() const { return width_; }

 private:
  TextOutput& out_;
  std::size_t width_;
};

std::string CribWords(const std::vector<std::string>& words) {
  return words.empty() ? std::string("none") : Listed(words);
}

// The patterns of keys or pre-keys, the first and how many more. Each
// pattern's count is shown where the patterns are several, or where the
// label gives none.
void Patterns(Lines& lines, std::string_view label, const std::vector<KeyPattern>& patterns,
              bool all, std::string_view kind, bool counted) {
  const std::string indent(label.size(), ' ');
  for (std::size_t i = 0; i < patterns.size() && (all || i == 0); ++i) {
    const KeyPattern& pattern = patterns[i];
    const bool note = pattern.Count() > 1 && (!counted || patterns.size() > 1);
    lines.Pattern(i == 0 ? label : indent, pattern,
                  note ? Cat({"(", Plural(pattern.Count(), kind, Cat({kind, "s"})), ")"}) : "");
  }
  if (!all && patterns.size() > 1) {
    lines.Say(Cat({"(and ", Plural(patterns.size() - 1, "longer pattern", "longer patterns"),
                   ": --all-patterns shows them)"}),
              indent, indent);
  }
}

void SolutionTable(Lines& lines, const CribResult& result, const std::string& excerpt,
                   const Command& command) {
  const CribSolution& solution = *result.solution;
  if (result.verdict == CribVerdict::Determined) {
    lines.Say(
        "Verdict: determined. The crib gives the key: every key that fits it gives this plain "
        "text.");
  } else {
    lines.Say(Cat({"Verdict: confirmed. More than one key fits the crib; with this one the ",
                   Count(solution.outside_letters), " letters outside it read as English (score ",
                   Fixed(solution.outside_score, 2),
                   "; English prose about -4.2, random letters about -7.8), better than a wrong ",
                   "key would by chance once in 10,000 searches like this one."}));
  }
  lines.Say(Cat({"Crib found at letter ", Count(LetterAt(solution.offset)),
                 " of the text (letters count from 1)."}));
  lines.out() << "Key: " << solution.key << '\n';
  const std::string label = Cat({"Equivalent keys (", Count(solution.equivalent_keys), "): "});
  Patterns(lines, label, solution.keys, command.all_patterns, "key", true);
  if (command.keys_file) lines.Say(CribWords(solution.key_words), "Keys in the list: ", "  ");
  lines.out() << "Pre-key alphabet: " << solution.prekey_alphabet.view();
  if (solution.prekey_empty) lines.out() << "  (the plain alphabet: no pre-key)";
  lines.out() << '\n';
  Patterns(lines, "Shortest pre-keys: ", solution.prekeys, command.all_patterns, "pre-key", false);
  if (command.prekeys_file) {
    lines.Say(CribWords(solution.prekey_words), "Pre-keys in the list: ", "  ");
  }
  lines.out() << "Plain text begins:\n" << excerpt;
}

std::string PlacesOf(const CribCoverage::Part& part) {
  const unsigned first = part.first_place + 1;
  const unsigned last = part.first_place + part.letters;
  return first == last ? Cat({"place ", Number(first)})
                       : Cat({"places ", Number(first), " to ", Number(last)});
}

// Which periods the crib covers and what would make it two whole ones.
void Coverage(Lines& lines, const CribCoverage& coverage) {
  lines.Say("The crib covers, in periods of 25 letters (counting from 1):");
  for (const CribCoverage::Part& part : coverage.parts) {
    lines.Say(Cat({"period ", Count(part.period + 1), ", ", PlacesOf(part), ": ",
                   Plural(part.letters, "letter", "letters"),
                   part.letters == RekeyPeriod ? ", the whole period" : ""}),
              "  ", "    ");
  }
  std::vector<std::string> ways;
  if (coverage.more_after) {
    ways.push_back(Cat({Plural(*coverage.more_after, "more letter", "more letters"), " after it"}));
  }
  if (coverage.more_before) ways.push_back(Cat({Count(*coverage.more_before), " before it"}));
  if (coverage.more_both && coverage.both_before > 0 &&
      coverage.both_before < *coverage.more_both) {
    ways.push_back(Cat({Count(coverage.both_before), " before and ",
                        Count(*coverage.more_both - coverage.both_before), " after it"}));
  }
  if (ways.empty()) {
    lines.Say(
        "The text is too short for a crib here to cover two whole consecutive periods, which "
        "would give the key.");
    return;
  }
  std::string text = "Two whole consecutive periods would give the key: the crib would need ";
  for (std::size_t i = 0; i < ways.size(); ++i) {
    if (i > 0) text += i + 1 == ways.size() ? ", or " : ", ";
    text += ways[i];
  }
  lines.Say(Cat({text, "."}));
}

// What the key search from a period the crib pins down tried and found, and
// why no key that fits was taken.
void Search(Lines& lines, const CribResult& result, const Command& command) {
  const analysis::CribKeySearch& search = result.search;
  if (search.offsets == 0) {
    lines.Say(
        "No key search: the crib pins down the alphabet of no period (that takes most of a "
        "period's 25 letters).");
  } else {
    std::string tried = Cat({"every key of 1 to ", Number(search.longest_exhaustive), " letters"});
    if (search.list_keys > 0) {
      tried += Cat({" and ", Plural(search.list_keys, "key", "keys"), " of the list"});
    } else if (!command.keys_file) {
      tried += " (--keys FILE adds a list)";
    }
    lines.Say(Cat({"Key search from a period the crib pins down",
                   search.offsets > 1 ? Cat({" (at ", Count(search.offsets), " places)"}) : "",
                   ": tried ", tried, "; ",
                   search.fitting_keys == 0
                       ? std::string("no key fits the crib")
                       : Cat({Plural(search.fitting_keys, "key fits", "keys fit"), " the crib"}),
                   "."}));
  }
  if (result.unconfirmed_keys > 0) {
    if (result.outside_letters < result.needed_letters) {
      lines.Say(
          Cat({"Keys fit the crib, but the ", Plural(result.outside_letters, "letter", "letters"),
               " of the text outside it are too few to tell whether one is right: ",
               Count(result.needed_letters),
               " would be enough (fewer, where the text reads well as English)."}));
    } else {
      lines.Say(
          "Keys fit the crib, but with none of them does the text outside it read as English.");
    }
  }
}

// The places of the text where a crib of `letters` letters at `offset`
// stands in `period` (from 0).
CribCoverage::Part PartIn(std::uint64_t period, std::uint64_t offset, std::uint64_t letters) {
  const std::uint64_t begin = std::max(offset, period * RekeyPeriod);
  const std::uint64_t end = std::min(offset + letters, (period + 1) * RekeyPeriod);
  return {period, static_cast<unsigned>(begin - period * RekeyPeriod),
          static_cast<unsigned>(end - begin)};
}

std::string Proof(const CribContradiction& why, std::uint64_t crib_letters) {
  const std::string period = Cat({"period ", Count(why.period + 1)});
  switch (why.kind) {
    case CribContradiction::Kind::RepeatedPair:
      return Cat({"in ", period, ", places ", Number(why.place + 1), " and ",
                  Number(why.other_place + 1), " both encipher the plain letter ",
                  std::string(1, why.plain), " as ",
                  std::string(1, static_cast<char>(why.cipher & ~32)),
                  ", so the period's alphabet would need one letter, the shift, at both of ",
                  "those places"});
    case CribContradiction::Kind::NoAlphabet:
      return Cat({"no alphabet enciphers the crib's letters of ", period, " (",
                  PlacesOf(PartIn(why.period, why.offset, crib_letters)), ")"});
    case CribContradiction::Kind::NoKey:
      return Cat({"no key derives an alphabet that fits period ", Count(why.period + 2),
                  " from one that fits ", period});
  }
  return {};
}

std::string FirstPlaces(const CribResult& result) {
  std::vector<std::string> letters;
  for (std::size_t i = 0; i < result.first_consistent.size() && i < kNamedPlaces; ++i) {
    letters.push_back(Count(LetterAt(result.first_consistent[i])));
  }
  return Listed(letters);
}

// The verdicts that give no key, with their reasons.
void NoSolutionTable(Lines& lines, const CribResult& result, const Command& command,
                     std::uint64_t crib_letters, std::uint64_t places) {
  if (result.verdict == CribVerdict::Contradicted) {
    if (result.contradiction) {
      lines.Say(Cat({"Verdict: contradicted. The crib does not fit at letter ",
                     Count(LetterAt(result.contradiction->offset)), ": ",
                     Proof(*result.contradiction, crib_letters), "."}));
    } else {
      lines.Say(
          Cat({"Verdict: contradicted. The crib does not fit anywhere in the text: at each of ",
               Plural(places, "place", "places"),
               " where it could stand, no alphabet gives its pairs of plain and cipher letters, or "
               "no key joins two periods' alphabets (--at N gives the proof at one place)."}));
    }
    return;
  }
  if (result.coverage) {
    lines.Say(Cat({"Verdict: undetermined. The crib is consistent with the text at letter ",
                   Count(LetterAt(result.coverage->offset)),
                   command.at ? "" : " (the only place where it fits)",
                   ", but it does not give the key."}));
    Coverage(lines, *result.coverage);
  } else {
    lines.Say(Cat({"Verdict: undetermined. The crib is consistent with the text at ",
                   Plural(result.consistent_offsets, "place", "places"), " (the first at ",
                   result.consistent_offsets == 1 ? "letter " : "letters ", FirstPlaces(result),
                   "), but it gives the key at none of them. A crib that covers two whole ",
                   "consecutive periods of 25 letters gives it; --at N examines one place."}));
  }
  Search(lines, result, command);
}

// How many ASCII letters a text holds.
std::uint64_t LettersIn(std::string_view text) {
  std::uint64_t letters = 0;
  for (const char ch : text) {
    const char upper = static_cast<char>(ch & ~32);
    letters += upper >= 'A' && upper <= 'Z' ? 1 : 0;
  }
  return letters;
}

void PatternsJson(TextOutput& out, const std::vector<KeyPattern>& list) {
  out << '[';
  for (std::size_t i = 0; i < list.size(); ++i) {
    out << (i > 0 ? "," : "") << R"({"length":)" << Number(list[i].Length()) << R"(,"first":")"
        << list[i].First() << R"(","pattern":")" << PatternText(list[i]) << R"(","count":)"
        << Number(list[i].Count()) << '}';
  }
  out << ']';
}

void WordsJson(TextOutput& out, const std::vector<std::string>& words) {
  out << '[';
  for (std::size_t i = 0; i < words.size(); ++i) out << (i > 0 ? "," : "") << JsonString(words[i]);
  out << ']';
}

// Everything but the plain text, which streams after it.
void ResultJson(TextOutput& out, const CribResult& result, bool complete) {
  out << R"({"verdict":")" << analysis::VerdictName(result.verdict) << R"(","complete":)"
      << (complete ? "true" : "false") << R"(,"consistent_places":)"
      << Number(result.consistent_offsets) << R"(,"first_consistent":[)";
  for (std::size_t i = 0; i < result.first_consistent.size(); ++i) {
    out << (i > 0 ? "," : "") << Number(LetterAt(result.first_consistent[i]));
  }
  const analysis::CribKeySearch& search = result.search;
  out << R"(],"search":{"places":)" << Number(search.offsets) << R"(,"longest_exhaustive":)"
      << Number(search.longest_exhaustive) << R"(,"list_keys":)" << Number(search.list_keys)
      << R"(,"fitting_keys":)" << Number(search.fitting_keys) << '}';
  if (result.solution) {
    const CribSolution& solution = *result.solution;
    out << R"(,"letter":)" << Number(LetterAt(solution.offset)) << R"(,"key":")" << solution.key
        << R"(","equivalent_keys":)" << Number(solution.equivalent_keys) << R"(,"keys":)";
    PatternsJson(out, solution.keys);
    out << R"(,"key_words":)";
    WordsJson(out, solution.key_words);
    out << R"(,"prekey_alphabet":")" << solution.prekey_alphabet.view() << R"(","prekey_empty":)"
        << (solution.prekey_empty ? "true" : "false") << R"(,"prekeys":)";
    PatternsJson(out, solution.prekeys);
    out << R"(,"prekey_words":)";
    WordsJson(out, solution.prekey_words);
    out << R"(,"score":)" << Fixed(solution.score, 4) << R"(,"outside_letters":)"
        << Number(solution.outside_letters) << R"(,"outside_score":)"
        << Fixed(solution.outside_score, 4);
  }
  if (result.coverage) {
    const CribCoverage& coverage = *result.coverage;
    const auto optional = [](const std::optional<std::uint64_t>& value) {
      return value ? Number(*value) : std::string("null");
    };
    out << R"(,"letter":)" << Number(LetterAt(coverage.offset)) << R"(,"coverage":{"parts":[)";
    for (std::size_t i = 0; i < coverage.parts.size(); ++i) {
      const CribCoverage::Part& part = coverage.parts[i];
      out << (i > 0 ? "," : "") << R"({"period":)" << Number(part.period + 1)
          << R"(,"first_place":)" << Number(part.first_place + 1) << R"(,"letters":)"
          << Number(part.letters) << '}';
    }
    out << R"(],"more_before":)" << optional(coverage.more_before) << R"(,"more_after":)"
        << optional(coverage.more_after) << R"(,"more_both":)" << optional(coverage.more_both)
        << R"(,"both_before":)" << Number(coverage.both_before) << '}';
  }
  if (result.contradiction) {
    const CribContradiction& why = *result.contradiction;
    const char* kind = why.kind == CribContradiction::Kind::RepeatedPair ? "repeated_pair"
                       : why.kind == CribContradiction::Kind::NoAlphabet ? "no_alphabet"
                                                                         : "no_key";
    out << R"(,"letter":)" << Number(LetterAt(why.offset)) << R"(,"contradiction":{"kind":")"
        << kind << R"(","period":)" << Number(why.period + 1);
    if (why.kind == CribContradiction::Kind::RepeatedPair) {
      out << R"(,"places":[)" << Number(why.place + 1) << ',' << Number(why.other_place + 1)
          << R"(],"plain":")" << std::string(1, why.plain) << R"(","cipher":")"
          << std::string(1, why.cipher) << '"';
    }
    out << '}';
  }
  if (result.verdict == CribVerdict::Undetermined) {
    out << R"(,"unconfirmed_keys":)" << Number(result.unconfirmed_keys) << R"(,"outside_letters":)"
        << Number(result.outside_letters) << R"(,"needed_letters":)"
        << Number(result.needed_letters);
  }
}

// The progress of the attack's stages, and Ctrl+C turned into a stop.
class Watch {
 public:
  Watch() = default;
  void Report(analysis::CribStage stage, std::uint64_t done, std::uint64_t total) {
    if (interrupt_.Pending()) cancel_.store(true);
    stage_ = stage;
    done_ = done;
    total_ = total;
    if (stage == analysis::CribStage::Offsets) {
      line_.Update("examining places", done, total, "places");
    } else {
      line_.Update("searching keys", done, total, "blocks");
    }
  }
  const std::atomic<bool>* cancel() const { return &cancel_; }
  bool Pending() const { return interrupt_.Pending(); }
  void Erase() { line_.Erase(); }
  // How far the run got, for the message of an interruption.
  std::string Reached() const {
    if (stage_ == analysis::CribStage::Offsets) {
      return Cat({"after examining ", Count(done_), " of ", Plural(total_, "place", "places")});
    }
    return Cat({"in the key search, after ", Count(done_), " of ",
                Plural(total_, "block", "blocks"), " of keys"});
  }

 private:
  InterruptWatch interrupt_;
  std::atomic<bool> cancel_{false};
  ProgressLine line_;
  analysis::CribStage stage_ = analysis::CribStage::Offsets;
  std::uint64_t done_ = 0;
  std::uint64_t total_ = 0;
};

std::vector<std::string> ListOf(const std::optional<std::string>& path, FileRole role) {
  if (!path) return {};
  return ReadWordList(*path, role).entries;
}

}  // namespace

void RunCrib(const Command& command) {
  RunFiles files;
  files.Reads(FileRole::CribFile, command.crib_file)
      .Reads(FileRole::KeyList, command.keys_file)
      .Reads(FileRole::PrekeyList, command.prekeys_file)
      .Reads(FileRole::Input, command.input_file.value_or("-"))
      .Writes(FileRole::Report, "-")
      .Writes(FileRole::Output, command.output_file);
  CheckFiles(files);
  if (command.at && *command.at == 0) {
    throw UsageFailure("option --at counts the text's letters from 1");
  }
  const std::string crib =
      command.crib ? *command.crib : ReadBounded(command.crib_file, {kLongestCrib, "a crib"});
  const std::vector<std::string> keys = ListOf(command.keys_file, FileRole::KeyList);
  const std::vector<std::string> prekeys = ListOf(command.prekeys_file, FileRole::PrekeyList);
  const std::string text =
      ReadBounded(command.input_file, {kLongestExaminedText, "a cipher text for crib"});

  const std::uint64_t crib_letters = LettersIn(crib);
  const std::uint64_t text_letters = LettersIn(text);
  // The analysis counts from 0; a message about --at counts as the user did.
  if (command.at && crib_letters > 0 && crib_letters <= text_letters &&
      *command.at - 1 > text_letters - crib_letters) {
    throw UsageFailure(Cat(
        {"at letter ", Count(*command.at), " the crib (", Plural(crib_letters, "letter", "letters"),
         ") runs past the end of the text (", Plural(text_letters, "letter", "letters"), ")"}));
  }

  analysis::CribQuery query;
  query.cipher_text = text;
  query.crib = crib;
  if (command.at) query.at = *command.at - 1;
  query.key_words = keys;
  query.prekey_words = prekeys;
  // Made just before the search threads start, so that they inherit the
  // blocked SIGINT; a Ctrl+C then stops the search, and the report of what
  // it found is printed before the process ends by the signal.
  std::optional<Watch> watch(std::in_place);
  query.progress = [&](analysis::CribStage stage, std::uint64_t done, std::uint64_t total) {
    watch->Report(stage, done, total);
  };
  query.cancel = watch->cancel();
  CribResult result;
  try {
    result = analysis::SolveCrib(query);
  } catch (const analysis::CribError& error) {
    throw UsageFailure(error.what());
  }
  watch->Erase();
  const bool cancelled = result.cancelled;
  const bool interrupted = cancelled || watch->Pending();
  const std::string reached = watch->Reached();
  // Without an interruption, Ctrl+C ends the rest of the run at once again.
  if (!interrupted) watch.reset();
  const std::uint64_t places = command.at ? 1 : text_letters - crib_letters + 1;

  // The plain text, deciphered a chunk at a time: its start for the report,
  // all of it for -o and --json.
  const std::optional<CribSolution>& solution = result.solution;
  std::string excerpt;
  const std::size_t width = ReportWidth(std::nullopt);
  if (solution && !command.json) {
    NullAlphabetLog discard;
    RunningAlphabet pass(CipherDirection::Decipher, solution->key, solution->prekey_alphabet.view(),
                         discard);
    excerpt =
        Excerpt(pass.Feed(std::string_view(text).substr(0, 4096)), width, kExcerptLines, "  ");
  }

  TextOutput out(std::nullopt);
  if (command.json) {
    ResultJson(out, result, !cancelled);
  } else {
    Lines lines(out, width);
    if (cancelled) {
      lines.Say(Cat({"Interrupted ", reached,
                     ": what follows holds for the part examined, not for the whole text."}));
    }
    if (solution) {
      SolutionTable(lines, result, excerpt, command);
    } else {
      NoSolutionTable(lines, result, command, crib_letters, places);
    }
  }

  // -o is written only with a solution of a whole run.
  std::optional<TextOutput> plain_file;
  if (solution && !interrupted && command.output_file) plain_file.emplace(command.output_file);
  if (solution && (command.json || plain_file)) {
    if (command.json) out << R"(,"plaintext":")";
    NullAlphabetLog discard;
    RunningAlphabet pass(CipherDirection::Decipher, solution->key, solution->prekey_alphabet.view(),
                         discard);
    JsonEscaper escaper;
    std::string chunk;
    for (std::size_t at = 0; at < text.size(); at += kChunkSize) {
      const std::string_view piece = std::string_view(text).substr(at, kChunkSize);
      chunk.resize(piece.size());
      pass.Transform(piece, chunk.data());
      if (plain_file) {
        *plain_file << chunk;
        plain_file->Spill();
      }
      if (command.json) {
        escaper.Feed(chunk, out.text(), at + kChunkSize >= text.size());
        out.Spill();
      }
    }
    if (command.json) out << '"';
  }
  if (command.json) out << "}\n";
  out.Finish();
  if (interrupted) {
    ReportError(cancelled ? Cat({"interrupted ", reached})
                          : std::string("interrupted; the plain text is not written"));
    DieOfInterrupt();
  }
  if (plain_file) plain_file->Finish();
  if (!solution) {
    throw RunFailure(Cat({analysis::VerdictName(result.verdict), ": ", analysis::NoKeyReason(result)}));
  }
}

}  // namespace tavlock::cli
