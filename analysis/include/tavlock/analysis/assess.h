// How strong a puzzle is: a plain text and its keys, attacked the ways this
// library attacks, and what each attack would take.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavlock::analysis {

struct AssessQuery {
  std::string_view plain_text;  // only its ASCII letters count
  std::string_view key;         // raw; at least one letter
  std::string_view prekey;      // raw; may be empty
  // The word lists a dictionary attack would try (raw entries, cleaned
  // here): keys and pre-keys.
  std::span<const std::string> key_words;
  std::span<const std::string> prekey_words;
  unsigned threads = 0;  // 0 for one per processor
  // Called from the calling thread as the assessment goes: what it is
  // doing, in a few words, and how far (done of total steps).
  std::function<void(std::string_view step, std::uint64_t done, std::uint64_t total)> progress;
  const std::atomic<bool>* cancel = nullptr;
};

// The dictionary attack.
struct DictionaryAssessment {
  // The list entries (cleaned) that are the key or equivalent to it, and
  // that give the pre-key's alphabet; an empty pre-key is found when the
  // pre-key list holds an entry without letters or is used alone (no list).
  std::vector<std::string> key_entries;
  std::vector<std::string> prekey_entries;
  bool prekey_empty = false;    // the pre-key has no letter: no list is needed for it
  std::uint64_t pairs = 0;      // every pair of the two lists
  double pairs_per_second = 0;  // measured here, with every thread, a moment before
  double seconds = 0;           // pairs / pairs_per_second
  // Crack run on the true pair among decoys drawn from the lists: whether
  // it ranked the true pair (or one giving the same plain text) first, and
  // said it solved the text.
  bool ranked_first = false;
  bool solved = false;
  std::uint64_t decoy_pairs = 0;
};

// The known-plaintext attack on the text's own cipher text, with the offset
// known and without the search of keys from one period (judged apart).
struct CribAssessment {
  // The fewest letters of a crib that give the key (a key and pre-key
  // alphabet that decipher the whole text exactly) from the text's first
  // letter, and at the worst of the 25 places in a period: none when no
  // crib up to LongestCrib letters does.
  static constexpr std::uint64_t LongestCrib = 100;
  std::optional<std::uint64_t> at_start;
  std::optional<std::uint64_t> anywhere;
  std::uint64_t worst_place = 0;  // from 0: where `anywhere` is needed
  // One whole period known (the text's first) and every key of up to 6
  // letters and the key list searched from it: whether that gives the key.
  bool one_period_enough = false;
  std::uint64_t text_letters = 0;
};

struct FrequencyAssessment {
  std::uint64_t letters = 0;
  double ic = 0;  // of the cipher text; English about 0.066, letters spread evenly 0.0385
  std::optional<bool> looks_english;  // the cipher text's letters (LettersLookEnglish)
};

struct Assessment {
  DictionaryAssessment dictionary;
  CribAssessment crib;
  FrequencyAssessment frequency;
  std::string cipher_text;  // the plain text enciphered with the keys
  bool cancelled = false;
};

// Enciphers the plain text with the keys and attacks it. Throws
// EmptyKeyError for a key without letters.
[[nodiscard]] Assessment Assess(const AssessQuery& query);

}  // namespace tavlock::analysis
