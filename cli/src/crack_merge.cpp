// tavlock-cli crack --merge: the parts of one search, each run with
// crack --node I/N --json, read back and merged into the whole search's
// result, printed as a single run prints it.
#include <charconv>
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
    result.cancelled = !Flag(*json, "complete");
    result.scored_letters = Whole(*json, "scored_letters");
    result.top = Whole(*json, "top");
    const std::string& search = Text(*json, "search");
    const auto [end, parse_error] =
        std::from_chars(search.data(), search.data() + search.size(), result.search, 16);
    if (search.size() != 16 || parse_error != std::errc{} || end != search.data() + search.size()) {
      Refuse("\"search\" is not 16 hexadecimal digits");
    }
    const JsonValue::Array* candidates = Member(*json, "candidates").array();
    if (candidates == nullptr) Refuse("\"candidates\" is not a list");
    if (candidates->size() > result.top) Refuse("more candidates than its \"top\"");
    for (const JsonValue& entry : *candidates) {
      if (entry.object() == nullptr) Refuse("a candidate is not an object");
      analysis::CrackCandidate candidate;
      candidate.prekey = Text(entry, "prekey");
      candidate.key = Text(entry, "key");
      candidate.score = Real(entry, "score");
      candidate.rank = Real(entry, "search_score");
      candidate.prekey_index = Index(entry, "prekey_entry");
      candidate.key_index = Index(entry, "key_entry");
      result.candidates.push_back(std::move(candidate));
      report.plain_starts.push_back(
          {Text(entry, "plaintext_start"), Flag(entry, "plaintext_continues")});
    }
    return report;
  }

 private:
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
    part.report = PartReader(part.name).Read(ReadBounded(path, {kLongestPartFile, "a part's results"}));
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
