// The dictionary attack's ways of judging pairs, sixteen at a time on each
// vector set and one by one, give every pair the same judgement.
#include "crack_scorer.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "column_cases.h"
#include "tavlock/key_mixer.h"

namespace {

using tavlock::KeyMixer;
using tavlock::VectorSet;

class PairScorerColumns : public testing::TestWithParam<std::tuple<VectorSet, std::size_t>> {};

TEST_P(PairScorerColumns, JudgeEveryPairAsTheOneByOneWay) {
  const auto [set, text_index] = GetParam();
  if (!KeyMixer::RunsColumns(set)) {
    GTEST_SKIP() << "this processor (or build) does not run " << tavlock::VectorSetName(set);
  }
  const column_cases::Text text = column_cases::Texts()[text_index];
  const column_cases::Outcome outcome =
      column_cases::Compare(column_cases::CipherOf(text), set,
                            column_cases::Trials(11 + static_cast<unsigned>(text_index)));
  EXPECT_EQ(outcome.differ, 0u) << text.name << ": first " << outcome.first_difference;
  EXPECT_GT(outcome.read_on, 0u) << text.name << ": no pair went past its first period's reading";
  if (text_index == 0) {
    EXPECT_GT(outcome.full, 0u) << "the true pair was not scored in full";
  }
}

INSTANTIATE_TEST_SUITE_P(EverySetAndText, PairScorerColumns,
                         testing::Combine(testing::Values(VectorSet::Avx2, VectorSet::Avx512),
                                          testing::Range<std::size_t>(0, 3)));

// A scorer on a set this processor does not run judges one by one, and says
// so: crack then never asks it for columns.
TEST(PairScorerColumns, NoColumnsOnASetTheProcessorLacks) {
  const column_cases::Text text = column_cases::Texts()[0];
  const std::string cipher = column_cases::CipherOf(text);
  EXPECT_FALSE(
      tavlock::analysis::internal::PairScorer(cipher, VectorSet::WasmSimd).JudgesColumns());
  EXPECT_FALSE(tavlock::analysis::internal::PairScorer(cipher, VectorSet::None).JudgesColumns());
  // Nor for a text shorter than a period.
  EXPECT_FALSE(tavlock::analysis::internal::PairScorer("Short text.").JudgesColumns());
}

}  // namespace
