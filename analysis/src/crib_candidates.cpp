#include "crib_candidates.h"

#include <algorithm>

#include "neighbour_search.h"
#include "period_solver.h"
#include "tavlock/cipher.h"

namespace tavlock::analysis::internal {
namespace {

// A period with fewer crib letters leaves more alphabets than
// MaxAlphabetsPerPeriod (with 17 letters, about 375 fit random pairs), so it
// is not worth solving.
constexpr int SolvedLetters = 18;
// A period whose letters leave more alphabets than this is no place to
// start a key search from.
constexpr std::size_t MaxAnchorAlphabets = 8;

std::optional<CribContradiction> RepeatedPair(const Placement& placement) {
  for (std::size_t i = 0; i < placement.periods.size(); ++i) {
    const PeriodLetters& period = placement.periods[i];
    std::array<std::int8_t, AlphabetSize * AlphabetSize> seen;
    seen.fill(-1);
    for (std::uint32_t places = period.known; places; places &= places - 1) {
      const int j = std::countr_zero(places);
      std::int8_t& first = seen[period.plain[j] * AlphabetSize + period.cipher[j]];
      if (first >= 0) {
        CribContradiction why;
        why.kind = CribContradiction::Kind::RepeatedPair;
        why.offset = placement.offset;
        why.period = placement.first_period + i;
        why.place = static_cast<unsigned>(first);
        why.other_place = static_cast<unsigned>(j);
        why.plain = static_cast<char>('a' + period.plain[j]);
        why.cipher = static_cast<char>('a' + period.cipher[j]);
        return why;
      }
      first = static_cast<std::int8_t>(j);
    }
  }
  return std::nullopt;
}

CribContradiction Contradiction(const Placement& placement, CribContradiction::Kind kind,
                                std::size_t index) {
  CribContradiction why;
  why.kind = kind;
  why.offset = placement.offset;
  why.period = placement.first_period + index;
  return why;
}

}  // namespace

std::optional<Candidate> Verify(const Placement& placement, std::size_t index,
                                const Alphabet& alphabet, const std::string& key, Source source) {
  const std::vector<PeriodLetters>& periods = placement.periods;
  if (!Fits(alphabet, periods[index])) return std::nullopt;
  const KeyMixer mixer(key);
  Candidate candidate;
  candidate.offset = placement.offset;
  candidate.key = key;
  candidate.source = source;
  Alphabet at = alphabet;
  for (std::size_t i = index + 1; i < periods.size(); ++i) {
    at = mixer.Mix(at);
    if (!Fits(at, periods[i])) return std::nullopt;
  }
  // Two alphabets of the pass for the key's equivalents: this period's and
  // the next one's.
  candidate.from = alphabet;
  candidate.to = mixer.Mix(alphabet);
  candidate.from_period = placement.first_period + index;
  at = alphabet;
  for (std::size_t i = index; i-- > 0;) {
    at = UnmixAlphabet(key, at.view());
    if (!Fits(at, periods[i])) return std::nullopt;
  }
  // Back from the crib's first period to the pre-key alphabet.
  for (std::uint64_t i = placement.first_period + 1; i-- > 0;) {
    at = UnmixAlphabet(key, at.view());
  }
  candidate.prekey_alphabet = at;
  return candidate;
}

Examination Examine(const Placement& placement) {
  const std::vector<PeriodLetters>& periods = placement.periods;
  Examination result;
  result.contradiction = RepeatedPair(placement);
  if (result.contradiction) return result;

  // The best-known period is always solved: its letters rule out most wrong
  // offsets. Periods with too few letters to pin their alphabet stay open.
  std::size_t best = 0;
  for (std::size_t i = 1; i < periods.size(); ++i) {
    if (periods[i].Count() > periods[best].Count()) best = i;
  }
  std::vector<std::optional<PeriodAlphabets>> solved(periods.size());
  for (std::size_t i = 0; i < periods.size(); ++i) {
    if (i != best && periods[i].Count() < SolvedLetters) continue;
    solved[i] = SolvePeriod(periods[i]);
    if (solved[i]->complete && solved[i]->alphabets.empty()) {
      result.contradiction = Contradiction(placement, CribContradiction::Kind::NoAlphabet, i);
      return result;
    }
  }

  // Two consecutive periods whose every fitting alphabet is known: every key
  // that leads from one to the other, of every length, is tried, so when
  // none fits the whole crib, none does.
  for (std::size_t first = 0; first + 1 < periods.size(); ++first) {
    const std::optional<PeriodAlphabets>& these = solved[first];
    const std::optional<PeriodAlphabets>& next = solved[first + 1];
    if (!these || !next || !these->complete || !next->complete) continue;
    const Source source = these->alphabets.size() == 1 && next->alphabets.size() == 1
                              ? Source::TwoPinnedPeriods
                              : Source::TwoPeriods;
    for (const Alphabet& from : these->alphabets) {
      for (const Alphabet& to : next->alphabets) {
        for (const KeyPattern& pattern : KeysBetween(from, to)) {
          if (std::optional<Candidate> candidate =
                  Verify(placement, first, from, pattern.First(), source)) {
            result.candidates.push_back(std::move(*candidate));
          }
        }
      }
    }
    if (result.candidates.empty()) {
      result.contradiction = Contradiction(placement, CribContradiction::Kind::NoKey, first);
    } else {
      result.two_periods = true;
    }
    return result;
  }

  for (std::size_t i = 0; i < periods.size(); ++i) {
    if (!solved[i] || !solved[i]->complete || solved[i]->alphabets.size() > MaxAnchorAlphabets) {
      continue;
    }
    result.anchors.push_back({i, solved[i]->alphabets});
  }
  std::stable_sort(result.anchors.begin(), result.anchors.end(),
                   [&](const AnchorPeriod& a, const AnchorPeriod& b) {
                     if (a.alphabets.size() != b.alphabets.size()) {
                       return a.alphabets.size() < b.alphabets.size();
                     }
                     return periods[a.index].Count() > periods[b.index].Count();
                   });
  return result;
}

void LongKeys(const Placement& placement, std::size_t index, const Alphabet& alphabet,
              std::size_t shortest, std::vector<Candidate>& out) {
  const std::vector<PeriodLetters>& periods = placement.periods;
  const PeriodLetters* before = index > 0 ? &periods[index - 1] : nullptr;
  const PeriodLetters* after = index + 1 < periods.size() ? &periods[index + 1] : nullptr;
  if (!before && !after) return;
  for (std::size_t length = shortest; length <= AlphabetSize; ++length) {
    for (const Alphabet& previous : NeighbourAlphabets(alphabet, length, before, after)) {
      for (const KeyPattern& pattern : KeysBetween(previous, alphabet)) {
        if (pattern.Length() < shortest) continue;
        if (std::optional<Candidate> candidate =
                Verify(placement, index, alphabet, pattern.First(), Source::Search)) {
          out.push_back(std::move(*candidate));
        }
      }
    }
  }
}

CribCoverage CoverageOf(std::uint64_t offset, std::uint64_t crib_letters,
                        std::uint64_t text_letters) {
  CribCoverage coverage;
  coverage.offset = offset;
  const std::uint64_t end = offset + crib_letters;  // one past the crib's last letter
  for (std::uint64_t at = offset; at < end;) {
    const std::uint64_t period = at / RekeyPeriod;
    const std::uint64_t period_end = std::min(end, (period + 1) * RekeyPeriod);
    coverage.parts.push_back(
        {period, static_cast<unsigned>(at % RekeyPeriod), static_cast<unsigned>(period_end - at)});
    at = period_end;
  }
  // Two whole periods from period m cover [25m, 25m + 50): extended to
  // them, the crib needs max(0, offset - 25m) letters before it and
  // max(0, 25m + 50 - end) after, within the text.
  // Only the periods near the crib can be the nearest pair.
  constexpr std::uint64_t Two = 2 * RekeyPeriod;
  if (text_letters < Two) return coverage;
  const std::uint64_t last_m = std::min((text_letters - Two) / RekeyPeriod, end / RekeyPeriod + 2);
  const std::uint64_t span = crib_letters / RekeyPeriod + 3;
  const std::uint64_t first_m = offset / RekeyPeriod > span ? offset / RekeyPeriod - span : 0;
  for (std::uint64_t m = first_m; m <= last_m; ++m) {
    const std::uint64_t start = m * RekeyPeriod;
    const std::uint64_t before = offset > start ? offset - start : 0;
    const std::uint64_t after = start + Two > end ? start + Two - end : 0;
    if (after == 0 && (!coverage.more_before || before < *coverage.more_before)) {
      coverage.more_before = before;
    }
    if (before == 0 && (!coverage.more_after || after < *coverage.more_after)) {
      coverage.more_after = after;
    }
    if (!coverage.more_both || before + after < *coverage.more_both) {
      coverage.more_both = before + after;
      coverage.both_before = before;
    }
  }
  return coverage;
}

}  // namespace tavlock::analysis::internal
