#include "tavlock/analysis/key_patterns.h"

#include <algorithm>
#include <array>
#include <limits>

#include "tavlock/cipher.h"

namespace tavlock::analysis {
namespace {

constexpr std::size_t N = AlphabetSize;
constexpr std::size_t Offset = N / 2 + 1;

// Where a turn driven by letter number `value` (1 for A) starts: 1 to 26.
std::size_t StartFor(std::size_t value) {
  const std::size_t pos = value + Offset;
  return pos > N ? pos - N : pos;
}

// The letter number whose turn starts at `start`.
std::size_t ValueFor(std::size_t start) {
  return start > Offset ? start - Offset : start + N - Offset;
}

// The letters in the order a derivation with `length` key letters chose them,
// given the alphabet it derived: the pieces of `length`, last piece first.
std::array<char, N> ChosenOrder(const Alphabet& derived, std::size_t length) {
  std::array<char, N> chosen{};
  std::size_t at = 0;
  std::size_t piece_start = ((N - 1) / length) * length;
  for (;;) {
    const std::size_t piece_end = piece_start + length < N ? piece_start + length : N;
    for (std::size_t i = piece_start; i < piece_end; ++i) chosen[i] = derived[at++];
    if (piece_start == 0) break;
    piece_start -= length;
  }
  return chosen;
}

}  // namespace

std::string KeyPattern::First() const {
  std::string key;
  for (const std::string& choices : letters) key.push_back(choices.front());
  return key;
}

std::uint64_t KeyPattern::Count() const {
  std::uint64_t count = 1;
  for (const std::string& choices : letters) {
    if (count > std::numeric_limits<std::uint64_t>::max() / choices.size()) {
      return std::numeric_limits<std::uint64_t>::max();
    }
    count *= choices.size();
  }
  return count;
}

bool KeyPattern::Matches(std::string_view cleaned_key) const {
  if (cleaned_key.size() > N && letters.size() == N) cleaned_key = cleaned_key.substr(0, N);
  if (cleaned_key.size() != letters.size()) return false;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (letters[i].find(cleaned_key[i]) == std::string::npos) return false;
  }
  return true;
}

std::vector<KeyPattern> KeysBetween(const Alphabet& from, const Alphabet& to) {
  std::array<std::size_t, 128> position_in_from{};  // 1 to 26
  for (std::size_t i = 0; i < N; ++i) position_in_from[static_cast<unsigned char>(from[i])] = i + 1;

  std::vector<KeyPattern> patterns;
  for (std::size_t length = 1; length <= N; ++length) {
    const std::array<char, N> chosen = ChosenOrder(to, length);
    std::array<bool, N + 1> marked{};
    KeyPattern pattern;
    bool fits = true;
    for (std::size_t turn = 0; turn < N && fits; ++turn) {
      const std::size_t taken = position_in_from[static_cast<unsigned char>(chosen[turn])];
      if (turn < length) {
        // Every start in the run of marked positions just before `taken`,
        // and `taken` itself, ends there.
        std::string choices;
        std::size_t start = taken;
        do {
          choices.push_back(static_cast<char>('a' + ValueFor(start) - 1));
          start = start == 1 ? N : start - 1;
        } while (marked[start] && start != taken);
        std::sort(choices.begin(), choices.end());
        pattern.letters.push_back(std::move(choices));
      } else {
        std::size_t pos = StartFor(static_cast<std::size_t>(chosen[turn - length] - 64));
        while (marked[pos]) pos = pos % N + 1;
        fits = pos == taken;
      }
      marked[taken] = true;
    }
    if (fits) patterns.push_back(std::move(pattern));
  }
  return patterns;
}

bool EquivalentKeys(std::string_view a, std::string_view b) {
  std::string ka = CleanKey(a);
  std::string kb = CleanKey(b);
  if (ka.empty() || kb.empty()) return ka.empty() && kb.empty();
  if (ka.size() > N) ka.resize(N);
  if (kb.size() > N) kb.resize(N);
  NullAlphabetLog log;
  if (ka.size() == kb.size()) {
    // Same length: equivalent exactly when the key's own turns take the same
    // positions, for the later turns then run alike.
    std::array<bool, N + 1> marked_a{};
    std::array<bool, N + 1> marked_b{};
    for (std::size_t i = 0; i < ka.size(); ++i) {
      std::size_t pa = StartFor(static_cast<std::size_t>(ka[i] - 'a' + 1));
      std::size_t pb = StartFor(static_cast<std::size_t>(kb[i] - 'a' + 1));
      while (marked_a[pa]) pa = pa % N + 1;
      while (marked_b[pb]) pb = pb % N + 1;
      if (pa != pb) return false;
      marked_a[pa] = marked_b[pb] = true;
    }
    return true;
  }
  // Both rearrange positions the same way for every alphabet: one tells.
  // A key of up to 24 letters does not: the position its turn after the key
  // letters takes follows a letter of the alphabet derived from, so it is
  // equivalent to no key of another length. (Keys of two different lengths
  // below 25 can agree on many alphabets, never on all that a test of
  // thousands of random alphabets tried.)
  if (ka.size() >= N - 1 && kb.size() >= N - 1) {
    return MixAlphabet(ka, PlainAlphabet, log) == MixAlphabet(kb, PlainAlphabet, log);
  }
  return false;
}

}  // namespace tavlock::analysis
