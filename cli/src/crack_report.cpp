#include "crack_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "report_layout.h"
#include "tavlock/cipher_rules.h"
#include "tavlock/cli/printable.h"
#include "text_join.h"

namespace tavlock::cli {
namespace {

// A key wider than this is shown cut (--json gives it whole).
constexpr std::size_t kWidestKeyColumn = 20;
// The excerpt is given at least this many columns, whatever the keys.
constexpr std::size_t kNarrowestExcerpt = 20;

// A number as JSON writes it, exactly: the shortest decimal that reads back
// as the same double, so that a merge ranks as the search did.
std::string Exact(double value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc{} ? std::string(buffer, end) : std::string("0");
}

std::string Hex(std::uint64_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4)
    text[static_cast<std::size_t>(i)] = kDigits[value & 0xf];
  return text;
}

std::string Left(std::string_view text, std::size_t width) {
  std::string out = FitColumns(text, width);
  out.append(width - std::min(width, Columns(out)), ' ');
  return out;
}

bool Whole(const analysis::CrackResult& result) { return result.part.count == 1; }

std::string PartName(const analysis::CrackResult& result) {
  return Cat({"part ", Number(result.part.index + 1), " of ", Number(result.part.count)});
}

// The first line: what the search found, and no more.
std::string Verdict(const analysis::CrackResult& result) {
  const std::optional<double> needed = SolvedScoreOf(result);
  const std::string of = Whole(result) ? std::string() : Cat({" of ", PartName(result)});
  if (result.candidates.empty()) {
    return Cat({"No pair was tried", Whole(result) ? "" : " in ",
                Whole(result) ? "" : PartName(result), "."});
  }
  const std::string best = Fixed(result.candidates.front().score, 3);
  if (result.cancelled) {
    const std::string stopped = "Interrupted after " + Count(result.pairs_tried) + " of " +
                                Count(result.pairs_total) + " pairs" + of + ": ";
    if (result.solved) {
      return stopped + "the best so far reads as English (score " + best + ", " +
             Fixed(*needed, 3) + " needed).";
    }
    return stopped + "none so far reads as English.";
  }
  if (result.solved) {
    return "Solved: the best pair" + of + " reads as English (score " + best + ", " +
           Fixed(*needed, 3) + " needed).";
  }
  if (!needed) {
    return "No pair" + of + " reads as English: the text has too few letters (" +
           Number(result.scored_letters) + ") to tell English from chance.";
  }
  return "No pair" + of + " reads as English: the best scores " + best + ", " + Fixed(*needed, 3) +
         " needed.";
}

std::string PairsLine(const analysis::CrackResult& result) {
  std::string line =
      "Pairs tried: " + Count(result.pairs_tried) + " of " + Count(result.pairs_total);
  if (!Whole(result)) {
    line += " in " + PartName(result) + " (" + Count(result.pairs_in_search) + " in the search)";
  }
  if (result.cancelled) line += ", interrupted";
  return line + ".";
}

std::string Legend(const analysis::CrackResult& result) {
  std::string legend =
      "Score: the mean log10 probability in English of each run of 4 letters of the plain "
      "text's first " +
      Number(result.scored_letters) +
      " letters; English prose scores about -4.2, random letters about -7.8.";
  if (const std::optional<double> needed = SolvedScoreOf(result)) {
    legend += " Among " + Count(result.pairs_in_search) + " pairs, " + Fixed(*needed, 3) +
              " or more reads as English: a wrong pair reaches it with a chance below 1 in "
              "10,000.";
  } else {
    legend += " With fewer than 25 letters no score tells English from chance.";
  }
  return legend;
}

}  // namespace

CrackPlainStart PlainStartOf(std::string_view text, bool more) {
  std::size_t end = 0;
  while (end < text.size()) {
    const auto code = static_cast<unsigned char>(text[end]);
    const std::size_t length =
        code < 0x80 ? 1 : std::max<std::size_t>(1, Utf8Length(text.substr(end)));
    if (end + length > kPlainStartBytes) break;
    end += length;
  }
  return {std::string(text.substr(0, end)), more || end < text.size()};
}

std::string ScoredText(std::string_view text, std::uint64_t count) {
  std::string letters;
  for (const char ch : text) {
    if (letters.size() == count) break;
    if (LetterNumber(ch) >= 0) letters += ch;
  }
  return letters;
}

std::optional<double> SolvedScoreOf(const analysis::CrackResult& result) {
  const double score = analysis::CrackSolvedScore(result.scored_letters, result.pairs_in_search);
  if (!std::isfinite(score)) return std::nullopt;
  return score;
}

std::string NotSolvedMessage(const analysis::CrackResult& result) {
  if (result.candidates.empty()) return "no pair was tried";
  const std::optional<double> needed = SolvedScoreOf(result);
  if (!needed) {
    return "no pair reads as English: " + Number(result.scored_letters) +
           " letters are too few to tell English from chance";
  }
  return "no pair reads as English: its best score " + Fixed(result.candidates.front().score, 3) +
         " is below " + Fixed(*needed, 3);
}

void PrintCrackTable(TextOutput& out, const CrackReport& report, std::size_t width) {
  const analysis::CrackResult& result = report.result;
  out << Wrap(Verdict(result), width);
  const std::vector<analysis::CrackCandidate>& candidates = result.candidates;
  if (!candidates.empty()) {
    // Every column as wide as its widest cell, so that the rows line up at
    // any rank and with keys of any length; the excerpt takes the rest.
    std::size_t rank_width = std::string_view("rank").size();
    std::size_t score_width = std::string_view("score").size();
    std::size_t prekey_width = std::string_view("pre-key").size();
    std::size_t key_width = std::string_view("key").size();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      rank_width = std::max(rank_width, Number(i + 1).size());
      score_width = std::max(score_width, Fixed(candidates[i].score, 3).size());
      prekey_width = std::max(prekey_width, std::max<std::size_t>(1, candidates[i].prekey.size()));
      key_width = std::max(key_width, candidates[i].key.size());
    }
    prekey_width = std::min(prekey_width, kWidestKeyColumn);
    key_width = std::min(key_width, kWidestKeyColumn);
    const std::size_t used = rank_width + 2 + score_width + 2 + prekey_width + 2 + key_width + 2;
    const std::size_t excerpt_width = std::max(kNarrowestExcerpt, width > used ? width - used : 0);
    const auto row = [&](std::string_view rank, std::string_view score, std::string_view prekey,
                         std::string_view key, std::string_view excerpt) {
      out << Right(rank, rank_width) << "  " << Right(score, score_width) << "  "
          << Left(prekey, prekey_width) << "  " << Left(key, key_width) << "  " << excerpt << '\n';
    };
    row("rank", "score", "pre-key", "key", "plain text begins");
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      const analysis::CrackCandidate& candidate = candidates[i];
      const CrackPlainStart& start = report.plain_starts[i];
      row(Number(i + 1), Fixed(candidate.score, 3),
          candidate.prekey.empty() ? "-" : Printable(candidate.prekey), Printable(candidate.key),
          OneLineExcerpt(start.text, excerpt_width, start.continues));
      out.Spill();
    }
  }
  out << Wrap(PairsLine(result), width);
  out << Wrap(Legend(result), width);
}

void PrintCrackJson(TextOutput& out, const CrackReport& report) {
  const analysis::CrackResult& result = report.result;
  const std::optional<double> needed = SolvedScoreOf(result);
  out << R"({"solved":)" << (result.solved ? "true" : "false") << R"(,"solved_score":)"
      << (needed ? Exact(*needed) : std::string("null")) << R"(,"complete":)"
      << (result.cancelled ? "false" : "true") << R"(,"pairs_tried":)" << Number(result.pairs_tried)
      << R"(,"pairs_total":)" << Number(result.pairs_total) << R"(,"pairs_in_search":)"
      << Number(result.pairs_in_search) << R"(,"part":)" << Number(result.part.index + 1)
      << R"(,"parts":)" << Number(result.part.count) << R"(,"search":")" << Hex(result.search)
      << R"(","scored_letters":)" << Number(result.scored_letters) << R"(,"scored_text":)"
      << JsonString(report.scored_text) << R"(,"top":)" << Number(result.top)
      << R"(,"candidates":[)";
  for (std::size_t i = 0; i < result.candidates.size(); ++i) {
    const analysis::CrackCandidate& candidate = result.candidates[i];
    const CrackPlainStart& start = report.plain_starts[i];
    out << (i > 0 ? "," : "") << R"({"rank":)" << Number(i + 1) << R"(,"prekey":)"
        << JsonString(candidate.prekey) << R"(,"key":)" << JsonString(candidate.key)
        << R"(,"score":)" << Exact(candidate.score) << R"(,"search_score":)"
        << Exact(candidate.rank) << R"(,"prekey_entry":)" << Number(candidate.prekey_index + 1ull)
        << R"(,"key_entry":)" << Number(candidate.key_index + 1ull) << R"(,"plaintext_start":)"
        << JsonString(start.text) << R"(,"plaintext_continues":)"
        << (start.continues ? "true" : "false") << '}';
    out.Spill();
  }
  out << "]}\n";
}

}  // namespace tavlock::cli
