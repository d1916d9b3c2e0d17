// What crack prints, for a whole search, one part of it and the merge of
// its parts alike: the verdict, the table of the best pairs with the score
// explained, or the same as JSON with what a merge needs to read back.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tavlock/analysis/crack.h"
#include "text_output.h"

namespace tavlock::cli {

// How much of a candidate's plain text a report keeps: enough for an
// excerpt on the widest terminal line it fills.
inline constexpr std::size_t kPlainStartBytes = 240;

struct CrackPlainStart {
  std::string text;        // the plain text's first bytes, at most kPlainStartBytes
  bool continues = false;  // the plain text goes on past them
};

// A search's result and the start of each candidate's plain text.
struct CrackReport {
  analysis::CrackResult result;
  std::vector<CrackPlainStart> plain_starts;  // one per candidate, in order
  // The cipher text's letters the pairs were scored on, so that a merge can
  // score each part's pairs again.
  std::string scored_text;
};

// The first `count` ASCII letters of `text`.
std::string ScoredText(std::string_view text, std::uint64_t count);

// The first kPlainStartBytes of `text` or fewer, cut where a UTF-8
// character ends (or at any byte where none does); `continues` when `text`,
// or what follows it (`more`), goes on.
CrackPlainStart PlainStartOf(std::string_view text, bool more);

// The report as a table for a person, `width` columns wide.
void PrintCrackTable(TextOutput& out, const CrackReport& report, std::size_t width);
// The report as one JSON object, which crack --merge reads back.
void PrintCrackJson(TextOutput& out, const CrackReport& report);

// The least score that counts as English in this search, for messages:
// "-5.500", or nothing when none does (too few letters).
std::optional<double> SolvedScoreOf(const analysis::CrackResult& result);

// Why a whole search that found no English pair failed: one line.
std::string NotSolvedMessage(const analysis::CrackResult& result);

}  // namespace tavlock::cli
