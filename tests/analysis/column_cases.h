// The cases on which every vector set's column path is checked against the
// one-by-one path, natively (crack_scorer_test.cpp) and in the page's
// WebAssembly (tests/wasm/column_check.cpp): keys of every length from 1 to
// 30 with the true key among them, random pre-keys with the true one among
// them, over prose (most pairs end after a few letters; the true pair is
// scored in full), a single period (no period to read on into) and an
// opening that is not prose (many pairs read on into their next periods).
#pragma once

#include <array>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "analysis_test_support.h"
#include "crack_scorer.h"
#include "tavlock/cipher.h"
#include "tavlock/key_mixer.h"

namespace column_cases {

using tavlock::Alphabet;
using tavlock::KeyMixer;
using tavlock::VectorSet;
using tavlock::analysis::internal::PairScorer;

inline constexpr const char* TrueKey = "lantern";
inline constexpr const char* TruePrekey = "harbor";

struct Text {
  const char* name;
  std::string plain;
};

inline std::vector<Text> Texts() {
  const std::string& prose = analysis_test::Prose();
  return {
      {"prose", prose.substr(0, 400)},
      {"one period", "The crossing took three hours."},
      {"an opening that is not prose",
       "Re: Fwd: [PATCH v3 07/12] xfs: fix qgroup rbtree\n" + prose.substr(0, 300)},
  };
}

// Sixteen pre-keys' alphabets tried with one key.
struct Trial {
  std::string key;
  std::array<Alphabet, PairScorer::Columns> prekeys;
};

// Each key length from 1 to 30 four times, every tenth trial the true key;
// random pre-keys, one of them the true one.
inline std::vector<Trial> Trials(unsigned seed) {
  std::mt19937 rng(seed);
  tavlock::NullAlphabetLog log;
  const Alphabet true_prekey = tavlock::PreKeyAlphabet(TruePrekey, log);
  std::vector<Trial> trials;
  for (std::size_t n = 0; n < 120; ++n) {
    Trial trial;
    trial.key = n % 10 == 0 ? TrueKey : analysis_test::RandomKey(rng, 1 + n % 30);
    for (Alphabet& alphabet : trial.prekeys) alphabet = analysis_test::RandomAlphabet(rng);
    trial.prekeys[rng() % trial.prekeys.size()] = true_prekey;
    trials.push_back(std::move(trial));
  }
  return trials;
}

inline std::string CipherOf(const Text& text) {
  tavlock::NullAlphabetLog log;
  return tavlock::EncipherText(text.plain, TrueKey, tavlock::PreKeyAlphabet(TruePrekey, log).view(),
                               log);
}

// What judging the trials on a set found, against the one-by-one path.
struct Outcome {
  std::size_t pairs = 0;
  std::size_t differ = 0;   // judged otherwise than one by one
  std::size_t read_on = 0;  // went past their first period's reading
  std::size_t full = 0;     // scored in full
  std::string first_difference;
};

inline Outcome Compare(const std::string& cipher, VectorSet set, const std::vector<Trial>& trials) {
  const PairScorer scorer(cipher, set);
  Outcome outcome;
  for (const Trial& trial : trials) {
    const KeyMixer mixer(trial.key);
    std::array<PairScorer::Judgement, PairScorer::Columns> judgements;
    scorer.JudgeColumns(mixer, trial.prekeys, scorer.PrepareColumns(trial.prekeys), judgements);
    for (std::size_t n = 0; n < trial.prekeys.size(); ++n) {
      const PairScorer::Judgement want = scorer.Judge(mixer, trial.prekeys[n]);
      ++outcome.pairs;
      outcome.full += want.full ? 1 : 0;
      if (want.full || want.rank > -100 + PairScorer::MaybeThreshold / 1000.0) ++outcome.read_on;
      if (judgements[n].rank != want.rank || judgements[n].full != want.full) {
        if (outcome.differ++ == 0) {
          outcome.first_difference = trial.key + ", column " + std::to_string(n) + ": rank " +
                                     std::to_string(judgements[n].rank) + " against " +
                                     std::to_string(want.rank);
        }
      }
    }
  }
  return outcome;
}

// MixColumns on a set against KeyMixer::Mix, column by column: the letters
// and each letter's place. Returns the first difference, or "".
inline std::string CompareMix(VectorSet set, const std::vector<Trial>& trials) {
  for (const Trial& trial : trials) {
    const KeyMixer mixer(trial.key);
    KeyMixer::MixedColumns mixed;
    mixer.MixColumns(trial.prekeys, mixed, set);
    for (std::size_t n = 0; n < KeyMixer::Columns; ++n) {
      std::array<std::uint8_t, tavlock::AlphabetSize> positions{};
      const Alphabet want = mixer.Mix(trial.prekeys[n], positions);
      if (mixed.Column(n) != want) return trial.key + ", column " + std::to_string(n) + ": letters";
      for (std::size_t q = 0; q < tavlock::AlphabetSize; ++q) {
        unsigned place = 0;
        for (std::size_t b = 0; b < KeyMixer::PlaceBits; ++b) {
          place |= ((mixed.place_bits[b][n] >> q) & 1u) << b;
        }
        if (place != positions[static_cast<std::size_t>(trial.prekeys[n][q] - 'A')]) {
          return trial.key + ", column " + std::to_string(n) + ": the place of position " +
                 std::to_string(q);
        }
      }
    }
  }
  return "";
}

}  // namespace column_cases
