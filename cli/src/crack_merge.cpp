// tavlock-cli crack --merge: the parts of one search, each run with
// crack --node I/N --json, read back and merged into the whole search's
// result, printed as a single run prints it.
#include <charconv>
#include <cmath>
#include <memory>
#include <vector>

#include "bounded_input.h"
#include "commands.h"
#include "crack_report.h"
#include "failures.h"
#include "file_io.h"
#include "file_roles.h"
#include "json_reader.h"
#include "report_layout.h"
#include "tavlock/analysis/crack.h"
#include "tavlock/analysis/english.h"
#include "tavlock/cipher.h"
#include "tavlock/cli/printable.h"
#include "text_join.h"
#include "text_output.h"

namespace tavlock::cli {
namespace {

struct Part {
  std::string name;
  CrackReport report;
};

// Reads one part's --json; throws RunFailure naming the file and what is
// wrong with it.
class PartReader {
 public:
  explicit PartReader(std::string name) : name_(std::move(name)) {}

  [[noreturn]] void Refuse(std::string_view why) const {
    throw RunFailure(
        Cat({Printable(name_), ": not the --json result of a crack part (", why, ")"}));
  }

  const JsonValue& Member(const JsonValue& object, std::string_view name) const {
    const JsonValue* member = object.Member(name);
    if (member == nullptr) Refuse(Cat({"no \"", name, "\""}));
    return *member;
  }
  std::uint64_t Whole(const JsonValue& object, std::string_view name) const {
    const std::optional<std::uint64_t> value = Member(object, name).whole();
    if (!value) Refuse(Cat({"\"", name, "\" is not a count"}));
    return *value;
  }
  double Real(const JsonValue& object, std::string_view name) const {
    const std::optional<double> value = Member(object, name).number();
    if (!value) Refuse(Cat({"\"", name, "\" is not a number"}));
    return *value;
  }
  const std::string& Text(const JsonValue& object, std::string_view name) const {
    const std::string* value = Member(object, name).string();
    if (value == nullptr) Refuse(Cat({"\"", name, "\" is not a string"}));
    return *value;
  }
  bool Flag(const JsonValue& object, std::string_view name) const {
    const bool* value = Member(object, name).boolean();
    if (value == nullptr) Refuse(Cat({"\"", name, "\" is not true or false"}));
    return *value;
  }
  std::uint32_t Index(const JsonValue& object, std::string_view name) const {
    const std::uint64_t value = Whole(object, name);
    if (value < 1 || value > UINT32_MAX) Refuse(Cat({"\"", name, "\" is out of range"}));
    return static_cast<std::uint32_t>(value - 1);
  }

  CrackReport Read(std::string_view text) const {
    std::string error;
    const std::optional<JsonValue> json = ParseJsonText(text, error);
    if (!json) Refuse(Cat({"not JSON: ", error}));
    if (json->object() == nullptr) Refuse("not a JSON object");
    CrackReport report;
    analysis::CrackResult& result = report.result;
    const std::uint64_t part = Whole(*json, "part");
    const std::uint64_t parts = Whole(*json, "parts");
    if (part < 1 || part > parts || parts > MostParts) Refuse("its part is out of range");
    result.part = {static_cast<std::uint32_t>(part - 1), static_cast<std::uint32_t>(parts)};
    result.pairs_tried = Whole(*json, "pairs_tried");
    result.pairs_total = Whole(*json, "pairs_total");
    result.pairs_in_search = Whole(*json, "pairs_in_search");
    if (result.pairs_tried > result.pairs_total || result.pairs_total > result.pairs_in_search) {
      Refuse("its counts of pairs do not add up");
    }
    result.cancelled = !Flag(*json, "complete");
    result.scored_letters = Whole(*json, "scored_letters");
    report.scored_text = Text(*json, "scored_text");
    if (result.scored_letters > analysis::CrackScoredLetters ||
        report.scored_text.size() != result.scored_letters ||
        CleanKey(report.scored_text).size() != report.scored_text.size()) {
      Refuse("its scored letters are not letters of a text crack scores");
    }
    result.top = Whole(*json, "top");
    if (result.top < 1) Refuse("its \"top\" is 0");
    const std::string& search = Text(*json, "search");
    const auto [end, parse_error] =
        std::from_chars(search.data(), search.data() + search.size(), result.search, 16);
    if (search.size() != 16 || parse_error != std::errc{} || end != search.data() + search.size()) {
      Refuse("\"search\" is not 16 hexadecimal digits");
    }
    const JsonValue::Array* candidates = Member(*json, "candidates").array();
    if (candidates == nullptr) Refuse("\"candidates\" is not a list");
    if (candidates->size() > result.top) Refuse("more candidates than its \"top\"");
    if (candidates->size() > result.pairs_tried) Refuse("more candidates than pairs tried");
    for (const JsonValue& entry : *candidates) {
      if (entry.object() == nullptr) Refuse("a candidate is not an object");
      const std::size_t rank = result.candidates.size() + 1;
      if (Whole(entry, "rank") != rank) Refuse("its candidates are not ranked from 1 in order");
      analysis::CrackCandidate candidate;
      candidate.prekey = Text(entry, "prekey");
      candidate.key = Text(entry, "key");
      if (candidate.key.empty() || CleanKey(candidate.key) != candidate.key ||
          CleanKey(candidate.prekey) != candidate.prekey) {
        Refuse(Cat({"the keys of candidate ", Number(rank), " are not keys as crack cleans them"}));
      }
      candidate.score = Real(entry, "score");
      candidate.rank = Real(entry, "search_score");
      candidate.prekey_index = Index(entry, "prekey_entry");
      candidate.key_index = Index(entry, "key_entry");
      report.plain_starts.push_back(
          {Text(entry, "plaintext_start"), Flag(entry, "plaintext_continues")});
      CheckCandidate(report, candidate, rank);
      result.candidates.push_back(std::move(candidate));
    }
    return report;
  }

 private:
  // A candidate's figures against what the English model can give and what
  // its own keys give on the letters scored: a part cannot claim a score
  // its pair does not reach.
  void CheckCandidate(const CrackReport& report, const analysis::CrackCandidate& candidate,
                      std::size_t rank) const {
    const analysis::CrackResult& result = report.result;
    const std::string pair =
        Cat({"candidate ", Number(rank), " (pre-key ",
             candidate.prekey.empty() ? "none" : candidate.prekey, ", key ", candidate.key, ")"});
    const double floor = analysis::EnglishScoreFloor();
    if (!(candidate.score >= floor && candidate.score <= 0)) {
      Refuse(Cat({"the score of ", pair, " is not a score English can give"}));
    }
    // Ranked by its score, or below every score when only read in part.
    if (candidate.rank != candidate.score && !(candidate.rank < floor)) {
      Refuse(Cat({"the search score of ", pair, " is neither its score nor below every score"}));
    }
    if (!result.candidates.empty() && result.candidates.back().score < candidate.score) {
      Refuse(Cat({pair, " scores above the candidate before it"}));
    }
    if (candidate.key_index >= result.pairs_in_search ||
        candidate.prekey_index >= result.pairs_in_search / (candidate.key_index + 1ull)) {
      Refuse(Cat({"the list entries of ", pair, " lie beyond the search's pairs"}));
    }
    NullAlphabetLog discard;
    const std::string plain =
        DecipherText(report.scored_text, candidate.key,
                     PreKeyAlphabet(candidate.prekey, discard).view(), discard);
    if (std::abs(analysis::EnglishScore(plain) - candidate.score) > 1e-9) {
      Refuse(Cat({pair, " does not score ", Fixed(candidate.score, 3), " on the letters scored"}));
    }
    // The plain text shown is the pair's own.
    const std::string shown = CleanKey(report.plain_starts.back().text);
    const std::string letters = CleanKey(plain);
    const std::size_t common = std::min(shown.size(), letters.size());
    if (shown.compare(0, common, letters, 0, common) != 0) {
      Refuse(Cat({"the plain text of ", pair, " is not what its keys decipher"}));
    }
  }

  std::string name_;
};

}  // namespace

void RunCrackMerge(const Command& command) {
  RunFiles files;
  for (const std::string& path : command.operands) files.Reads(FileRole::CrackPart, path);
  CheckFiles(files.Writes(FileRole::Report, "-"));

  std::vector<Part> parts;
  for (const std::string& path : command.operands) {
    Part part;
    part.name = path == "-" ? "standard input" : path;
    part.report =
        PartReader(part.name).Read(ReadBounded(path, {kLongestPartFile, "a part's results"}));
    // A part given twice is named by its files, which the search cannot do.
    for (const Part& other : parts) {
      const analysis::CrackResult& a = other.report.result;
      const analysis::CrackResult& b = part.report.result;
      if (a.search == b.search && a.part == b.part) {
        if (other.name == part.name)
          throw RunFailure(Cat({Printable(part.name), " is named twice"}));
        throw RunFailure(
            Cat({Printable(other.name), " and ", Printable(part.name), " are both part ",
                 std::to_string(b.part.index + 1), " of ", std::to_string(b.part.count)}));
      }
    }
    // The search's name covers its letters; a part edited apart from it
    // is of no search.
    if (!parts.empty() && parts.front().report.scored_text != part.report.scored_text) {
      throw RunFailure(Cat({Printable(parts.front().name), " and ", Printable(part.name),
                            " were not scored on the same letters"}));
    }
    parts.push_back(std::move(part));
  }

  std::vector<analysis::CrackResult> results;
  results.reserve(parts.size());
  for (const Part& part : parts) results.push_back(part.report.result);
  CrackReport merged;
  try {
    merged.result = analysis::MergeCrackResults(results);
  } catch (const analysis::CrackMergeError& error) {
    throw RunFailure(Cat({"cannot merge the parts: ", error.what()}));
  }
  if (merged.result.pairs_total != merged.result.pairs_in_search) {
    throw RunFailure(
        Cat({"cannot merge the parts: their pairs add up to ", Count(merged.result.pairs_total),
             ", not the search's ", Count(merged.result.pairs_in_search)}));
  }
  merged.scored_text = parts.front().report.scored_text;
  // Each pair is in one part only: its plain text's start comes from there.
  for (const analysis::CrackCandidate& candidate : merged.result.candidates) {
    CrackPlainStart start;
    for (const Part& part : parts) {
      const std::vector<analysis::CrackCandidate>& list = part.report.result.candidates;
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == candidate) start = part.report.plain_starts[i];
      }
    }
    merged.plain_starts.push_back(std::move(start));
  }

  TextOutput out(std::nullopt);
  if (command.json) {
    PrintCrackJson(out, merged);
  } else {
    PrintCrackTable(out, merged, ReportWidth());
  }
  out.Finish();
  if (!merged.result.solved) throw RunFailure(NotSolvedMessage(merged.result));
}

}  // namespace tavlock::cli
