#include "crib_candidates.h"

#include <algorithm>

#include "neighbour_search.h"
#include "period_solver.h"
#include "tavlock/cipher.h"

namespace tavlock::analysis::internal {
namespace {

// Adds a candidate for every key that derives `to` (the alphabet of
// periods[first + 1]) from `from` (that of periods[first]) and fits every
// period of the crib. Whether any was added.
bool AddKeys(const Placement& placement, std::size_t first, const Alphabet& from,
             const Alphabet& to, Source source, std::vector<Candidate>& out) {
  const std::vector<PeriodLetters>& periods = placement.periods;
  const std::vector<KeyPattern> patterns = KeysBetween(from, to);
  bool any = false;
  NullAlphabetLog log;
  for (std::size_t p = 0; p < patterns.size(); ++p) {
    const std::string key = patterns[p].First();
    // Every period of the crib must fit: forwards by deriving, back by
    // undoing derivations.
    bool fits = true;
    Alphabet at = from;
    for (std::size_t i = first + 1; i < periods.size() && fits; ++i) {
      at = MixAlphabet(key, at.view(), log);
      fits = Fits(at, periods[i]);
    }
    at = from;
    for (std::size_t i = first + 1; i-- > 0 && fits;) {
      if (i < first) at = UnmixAlphabet(key, at.view());
      fits = Fits(at, periods[i]);
    }
    if (!fits) continue;
    // Back from the first period of the crib to the pre-key alphabet.
    for (std::uint64_t i = placement.first_period + 1; i-- > 0;) {
      at = UnmixAlphabet(key, at.view());
    }
    out.push_back(Candidate{placement.offset, patterns, p, key, at, source, 0});
    any = true;
  }
  return any;
}

// The same when `before` is the alphabet of the period before the crib's
// first, whose alphabet `known` is (known_index 0).
void AddKeysFrom(const Placement& placement, const Alphabet& before, const Alphabet& known,
                 std::size_t known_index, std::vector<Candidate>& out) {
  const std::vector<PeriodLetters>& periods = placement.periods;
  const std::vector<KeyPattern> patterns = KeysBetween(before, known);
  NullAlphabetLog log;
  for (std::size_t p = 0; p < patterns.size(); ++p) {
    const std::string key = patterns[p].First();
    bool fits = true;
    Alphabet at = known;
    for (std::size_t i = known_index + 1; i < periods.size() && fits; ++i) {
      at = MixAlphabet(key, at.view(), log);
      fits = Fits(at, periods[i]);
    }
    if (!fits) continue;
    at = known;
    for (std::uint64_t i = placement.first_period + 1; i-- > 0;) {
      at = UnmixAlphabet(key, at.view());
    }
    out.push_back(Candidate{placement.offset, patterns, p, key, at, Source::Search, 0});
  }
}

}  // namespace

void Candidates(const Placement& placement, std::vector<Candidate>& out) {
  const std::vector<PeriodLetters>& periods = placement.periods;
  for (const PeriodLetters& period : periods) {
    if (RepeatsAPair(period)) return;
  }
  // The best known period first: when it has no alphabet, nothing fits.
  std::size_t best = 0;
  for (std::size_t i = 1; i < periods.size(); ++i) {
    if (periods[i].Count() > periods[best].Count()) best = i;
  }
  {
    const PeriodAlphabets any = SolvePeriod(periods[best], 1);
    if (!any.open && any.alphabets.empty()) return;
  }
  // Two consecutive periods that each pin their alphabet down, the better
  // known pairs first.
  std::vector<std::size_t> pairs;
  for (std::size_t i = 0; i + 1 < periods.size(); ++i) pairs.push_back(i);
  std::stable_sort(pairs.begin(), pairs.end(), [&](std::size_t a, std::size_t b) {
    return std::min(periods[a].Count(), periods[a + 1].Count()) >
           std::min(periods[b].Count(), periods[b + 1].Count());
  });
  for (const std::size_t first : pairs) {
    const PeriodAlphabets these = SolvePeriod(periods[first]);
    if (these.open) continue;
    if (these.alphabets.empty()) return;
    const PeriodAlphabets next = SolvePeriod(periods[first + 1]);
    if (next.open) continue;
    if (next.alphabets.empty()) return;
    bool any = false;
    for (const Alphabet& from : these.alphabets) {
      const Source source = these.alphabets.size() == 1 && next.alphabets.size() == 1
                                ? Source::TwoPinnedPeriods
                                : Source::TwoPeriods;
      for (const Alphabet& to : next.alphabets) {
        any |= AddKeys(placement, first, from, to, source, out);
      }
    }
    if (any) return;
  }
  // No two neighbours pin their alphabets down: search from a period that
  // does, into the partly known periods on either side.
  for (std::size_t i = 0; i < periods.size(); ++i) {
    if (periods[i].Count() < static_cast<int>(RekeyPeriod)) continue;
    const PeriodAlphabets these = SolvePeriod(periods[i], 2);
    if (these.open || these.alphabets.size() != 1) continue;
    const Alphabet& known = these.alphabets.front();
    for (std::size_t length = 1; length <= AlphabetSize; ++length) {
      for (const Alphabet& before :
           NeighbourAlphabets(known, length, i > 0 ? &periods[i - 1] : nullptr,
                              i + 1 < periods.size() ? &periods[i + 1] : nullptr)) {
        if (i > 0) {
          AddKeys(placement, i - 1, before, known, Source::Search, out);
        } else {
          // The known period is the crib's first: the alphabet before it
          // is the one to undo from.
          AddKeysFrom(placement, before, known, i, out);
        }
      }
    }
  }
}

}  // namespace tavlock::analysis::internal
