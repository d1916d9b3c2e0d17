#include "tavlock/analysis/key_patterns.h"

#include <algorithm>
#include <array>
#include <limits>

#include "tavlock/cipher.h"
#include "tavlock/cipher_rules.h"

namespace tavlock::analysis {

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
  if (cleaned_key.size() > AlphabetSize && letters.size() == AlphabetSize) {
    cleaned_key = cleaned_key.substr(0, AlphabetSize);
  }
  if (cleaned_key.size() != letters.size()) return false;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (letters[i].find(cleaned_key[i]) == std::string::npos) return false;
  }
  return true;
}

std::vector<KeyPattern> KeysBetween(const Alphabet& from, const Alphabet& to) {
  const std::array<std::uint8_t, AlphabetSize> position_in_from = PositionsOf(from);

  std::vector<KeyPattern> patterns;
  for (std::size_t length = 1; length <= AlphabetSize; ++length) {
    const std::array<char, AlphabetSize> chosen = ChosenOrder(to, length);
    Marks marks;
    KeyPattern pattern;
    bool fits = true;
    for (std::size_t turn = 0; turn < AlphabetSize && fits; ++turn) {
      const unsigned taken = position_in_from[static_cast<std::size_t>(chosen[turn] - 'A')];
      if (turn < length) {
        // Every start in the run of taken positions just before `taken`,
        // and `taken` itself, ends there.
        std::string choices;
        unsigned start = taken;
        do {
          choices.push_back(static_cast<char>('a' + LetterStartingAt(start)));
          start = start == 0 ? AlphabetSize - 1 : start - 1;
        } while (marks.Taken(start) && start != taken);
        std::sort(choices.begin(), choices.end());
        pattern.letters.push_back(std::move(choices));
        marks.Take(taken);
      } else {
        const auto driver = static_cast<unsigned>(chosen[turn - length] - 'A');
        fits = marks.Take(StartPosition(driver)) == taken;
      }
    }
    if (fits) patterns.push_back(std::move(pattern));
  }
  return patterns;
}

bool EquivalentKeys(std::string_view a, std::string_view b) {
  std::string ka = CleanKey(a);
  std::string kb = CleanKey(b);
  if (ka.empty() || kb.empty()) return ka.empty() && kb.empty();
  ka.resize(LettersRead(ka.size()));
  kb.resize(LettersRead(kb.size()));
  NullAlphabetLog log;
  if (ka.size() == kb.size()) {
    // Same length: equivalent exactly when the key's own turns take the same
    // positions, for the later turns then run alike.
    Marks marks_a;
    Marks marks_b;
    for (std::size_t i = 0; i < ka.size(); ++i) {
      if (marks_a.Take(StartPosition(static_cast<unsigned>(ka[i] - 'a'))) !=
          marks_b.Take(StartPosition(static_cast<unsigned>(kb[i] - 'a')))) {
        return false;
      }
    }
    return true;
  }
  // Both rearrange positions the same way for every alphabet: one tells.
  // A key of up to 24 letters does not: the position its turn after the key
  // letters takes follows a letter of the alphabet derived from, so it is
  // equivalent to no key of another length. (Keys of two different lengths
  // below 25 can agree on many alphabets, never on all that a test of
  // thousands of random alphabets tried.)
  if (ka.size() >= AlphabetSize - 1 && kb.size() >= AlphabetSize - 1) {
    return MixAlphabet(ka, PlainAlphabet, log) == MixAlphabet(kb, PlainAlphabet, log);
  }
  return false;
}

}  // namespace tavlock::analysis
