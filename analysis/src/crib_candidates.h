// The keys and pre-key alphabets that fit a crib at one placement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "crib_periods.h"
#include "tavlock/alphabet.h"
#include "tavlock/analysis/key_patterns.h"

namespace tavlock::analysis::internal {

// How a candidate was found: from two neighbouring periods whose letters
// leave at most a few alphabets each (every combination tried), one each
// (pinned), or by a search from one period's alphabet.
enum class Source : std::uint8_t { Search, TwoPeriods, TwoPinnedPeriods };

struct Candidate {
  std::uint64_t offset = 0;
  std::vector<KeyPattern> transition;  // every pattern that fitted the transition
  std::size_t pattern = 0;             // the one this candidate's key is from
  std::string key;
  Alphabet prekey_alphabet;
  Source source = Source::Search;
  double score = 0;
  std::size_t plain_hash = 0;  // of the plain text the score is of
};

// Adds to `out` the keys and pre-key alphabets that fit the whole crib at
// this placement.
void Candidates(const Placement& placement, std::vector<Candidate>& out);

}  // namespace tavlock::analysis::internal
