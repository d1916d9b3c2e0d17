// The dictionary attack's two ways of judging pairs, sixteen at a time and
// one by one, give every pair the same judgement.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "analysis_test_support.h"
#include "crack_scorer.h"
#include "tavlock/cipher.h"
#include "tavlock/key_mixer.h"

namespace {

using tavlock::Alphabet;
using tavlock::KeyMixer;
using tavlock::analysis::internal::PairScorer;

struct Text {
  const char* name;
  std::string plain;
};

// Prose (most pairs end after a few letters; the true one is scored in
// full), a single period (no period to read on into), and an opening that
// may be English in part (pairs read on into the next periods).
TEST(PairScorerColumns, JudgeEveryPairAsTheOneByOneWay) {
  const std::string& prose = analysis_test::Prose();
  const std::array<Text, 3> texts = {{
      {"prose", prose.substr(0, 400)},
      {"one period", "The crossing took three hours."},
      {"heading", "Re: Fwd: [PATCH v3 07/12] xfs: fix qgroup rbtree\n" + prose.substr(0, 300)},
  }};
  std::mt19937 rng(11);
  tavlock::NullAlphabetLog log;
  for (const Text& text : texts) {
    const std::string true_key = "lantern";
    const Alphabet true_prekey = tavlock::PreKeyAlphabet("harbor", log);
    const PairScorer scorer(tavlock::EncipherText(text.plain, true_key, true_prekey.view(), log));
    if (!scorer.JudgesColumns()) GTEST_SKIP() << "this processor judges pairs one by one";
    std::size_t read_on = 0;
    for (int trial = 0; trial < 200; ++trial) {
      const std::string key =
          trial % 10 == 0 ? true_key : analysis_test::RandomKey(rng, 1 + rng() % 14);
      const KeyMixer mixer(key);
      std::array<Alphabet, PairScorer::Columns> prekeys;
      for (Alphabet& alphabet : prekeys) alphabet = analysis_test::RandomAlphabet(rng);
      prekeys[rng() % prekeys.size()] = true_prekey;
      std::array<PairScorer::Judgement, PairScorer::Columns> judgements;
      scorer.JudgeColumns(mixer, prekeys, scorer.PrepareColumns(prekeys), judgements);
      for (std::size_t n = 0; n < prekeys.size(); ++n) {
        const PairScorer::Judgement want = scorer.Judge(mixer, prekeys[n]);
        ASSERT_EQ(judgements[n].rank, want.rank) << text.name << ": " << key << " column " << n;
        ASSERT_EQ(judgements[n].full, want.full) << text.name << ": " << key << " column " << n;
        if (want.full || want.rank > -100 + PairScorer::MaybeThreshold / 1000.0) ++read_on;
      }
    }
    EXPECT_GT(read_on, 0u) << text.name << ": no pair went past its first period's reading";
  }
}

}  // namespace
