// The alphabets that fit one period's known letters.
#pragma once

#include <cstddef>
#include <vector>

#include "crib_periods.h"
#include "tavlock/alphabet.h"

namespace tavlock::analysis::internal {

// More alphabets than this fitting one period's letters leave it too open to
// be of use: the period does not pin its alphabet down.
inline constexpr std::size_t MaxAlphabetsPerPeriod = 64;

struct PeriodAlphabets {
  std::vector<Alphabet> alphabets;  // every one found, at most the limit asked for
  // Whether the search ran to its end: then `alphabets` holds every
  // alphabet that fits, and none at all proves that no alphabet does.
  bool complete = false;
  // Whether it stopped because more alphabets fit than it may list, or it
  // took too many steps; otherwise it stopped at the limit or ran to its end.
  bool open = false;
};

// Propagates the period's constraints, backtracking over one place's letter
// at a time, and stops once `limit` alphabets are found (1: is there any?).
PeriodAlphabets SolvePeriod(const PeriodLetters& letters,
                            std::size_t limit = MaxAlphabetsPerPeriod);

}  // namespace tavlock::analysis::internal
