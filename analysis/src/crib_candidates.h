// What a crib placed at one offset proves, and the keys and pre-key
// alphabets that fit it there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "crib_periods.h"
#include "tavlock/alphabet.h"
#include "tavlock/analysis/crib.h"

namespace tavlock::analysis::internal {

// How a candidate was found: from two neighbouring periods whose letters
// leave at most a few alphabets each (every combination tried), one each
// (pinned), or by a search from one period's alphabet.
enum class Source : std::uint8_t { Search, TwoPeriods, TwoPinnedPeriods };

struct Candidate {
  std::uint64_t offset = 0;
  std::string key;  // cleaned
  Alphabet prekey_alphabet;
  // Two consecutive alphabets of the pass (of the crib's periods) that the
  // key leads between: its equivalent keys are those that do too.
  Alphabet from;
  Alphabet to;
  std::uint64_t from_period = 0;  // the period of the text whose alphabet `from` is
  Source source = Source::Search;
  double score = 0;            // EnglishScore of the judged plain text
  std::size_t plain_hash = 0;  // of that plain text
};

// A period whose alphabet the crib leaves among a few: where a key search
// can start.
struct AnchorPeriod {
  std::size_t index = 0;  // in the placement's periods
  std::vector<Alphabet> alphabets;
};

struct Examination {
  // Set when the crib cannot stand here.
  std::optional<CribContradiction> contradiction;
  // Every key of 1 to 26 letters that fits the crib from two neighbouring
  // periods, every combination of their alphabets tried (so the true key is
  // among them): `two_periods` is then set.
  std::vector<Candidate> candidates;
  bool two_periods = false;
  // Otherwise the periods a key search can start from, best first.
  std::vector<AnchorPeriod> anchors;
};

// Examines the crib at this placement: proves it cannot stand here, or
// finds every key from two periods, or names the periods to search from.
Examination Examine(const Placement& placement);

// The candidate for `key` from the alphabet of the placement's period
// `index`, when the key agrees with every period of the crib: the pass
// derived forwards and undone backwards from there, back to the pre-key
// alphabet.
std::optional<Candidate> Verify(const Placement& placement, std::size_t index,
                                const Alphabet& alphabet, const std::string& key, Source source);

// The keys of `shortest` to 26 letters that a bounded search into the
// partly known neighbours of an anchor finds, each checked on the whole
// crib.
void LongKeys(const Placement& placement, std::size_t index, const Alphabet& alphabet,
              std::size_t shortest, std::vector<Candidate>& out);

// Where a crib stands at an offset, and how many more letters would cover
// two whole consecutive periods.
CribCoverage CoverageOf(std::uint64_t offset, std::uint64_t crib_letters,
                        std::uint64_t text_letters);

}  // namespace tavlock::analysis::internal
