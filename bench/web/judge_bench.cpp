// Crack's inner loop in the page's WebAssembly, under node: the pairs of a
// key judged sixteen at a time on WebAssembly SIMD (PairScorer::JudgeColumns)
// against one by one (PairScorer::Judge), and the first derivations alone
// (KeyMixer::MixColumns against KeyMixer::Mix), in one process, alternating
// round by round: the medians and ranges of the rounds' ratios. Figures
// only, never pass/fail. Run by scripts/bench.sh: node judge_bench.js.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "crack_scorer.h"
#include "tavlock/cipher.h"
#include "tavlock/key_mixer.h"

namespace {

using namespace tavlock;
using analysis::internal::PairScorer;
using Clock = std::chrono::steady_clock;

constexpr std::size_t Columns = PairScorer::Columns;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

std::string RandomWord(std::mt19937& rng) {
  std::string word;
  for (std::size_t i = 0, length = 4 + rng() % 8; i < length; ++i) {
    word.push_back(static_cast<char>('a' + rng() % 26));
  }
  return word;
}

struct Pairs {
  std::vector<std::string> keys;
  std::vector<Alphabet> prekeys;  // a multiple of Columns
};

// Seconds to judge every pair, sixteen at a time or one by one.
double Judging(const PairScorer& scorer, const Pairs& pairs,
               const std::vector<PairScorer::ColumnPrekeys>& prepared, bool columns, double& sink) {
  const auto start = Clock::now();
  for (const std::string& key : pairs.keys) {
    const KeyMixer mixer(key);
    for (std::size_t begin = 0; begin < pairs.prekeys.size(); begin += Columns) {
      const auto sixteen = std::span(pairs.prekeys).subspan(begin).first<Columns>();
      if (columns) {
        std::array<PairScorer::Judgement, Columns> judgements;
        scorer.JudgeColumns(mixer, sixteen, prepared[begin / Columns], judgements);
        sink += judgements[0].rank;
      } else {
        for (const Alphabet& alphabet : sixteen) sink += scorer.Judge(mixer, alphabet).rank;
      }
    }
  }
  return Seconds(start);
}

// Seconds to derive every pair's first alphabet, sixteen at a time or one by one.
double Deriving(const Pairs& pairs, bool columns, double& sink) {
  const auto start = Clock::now();
  for (const std::string& key : pairs.keys) {
    const KeyMixer mixer(key);
    KeyMixer::MixedColumns mixed;
    for (std::size_t begin = 0; begin < pairs.prekeys.size(); begin += Columns) {
      const auto sixteen = std::span(pairs.prekeys).subspan(begin).first<Columns>();
      if (columns) {
        mixer.MixColumns(sixteen, mixed);
        sink += mixed.letters[0][0];
      } else {
        for (const Alphabet& alphabet : sixteen) sink += mixer.Mix(alphabet)[0];
      }
    }
  }
  return Seconds(start);
}

void Report(const char* what, std::vector<double> ratios) {
  std::sort(ratios.begin(), ratios.end());
  std::printf("%s: %.2f (%.2f to %.2f)\n", what, ratios[ratios.size() / 2], ratios.front(),
              ratios.back());
}

}  // namespace

int main() {
  std::mt19937 rng(1);
  NullAlphabetLog log;
  Pairs pairs;
  for (int i = 0; i < 200; ++i) pairs.keys.push_back(RandomWord(rng));
  for (std::size_t i = 0; i < 512; ++i) {
    pairs.prekeys.push_back(PreKeyAlphabet(RandomWord(rng), log));
  }
  const std::string plain =
      "The keeper of the lighthouse wrote in his log every evening: the ships that passed, the "
      "wind and the weather, and what the gulls were doing on the rocks below. In winter the "
      "storms came often, and he would sit by the lamp for hours, listening to the sea.";
  const PairScorer scorer(
      EncipherText(plain, "lighthouse", PreKeyAlphabet("ferry", log).view(), log));
  if (!scorer.JudgesColumns()) {
    std::printf("this module judges pairs one by one (%s)\n",
                std::string(VectorSetName(KeyMixer::ColumnVectorSet())).c_str());
    return 0;
  }
  std::vector<PairScorer::ColumnPrekeys> prepared;
  for (std::size_t begin = 0; begin < pairs.prekeys.size(); begin += Columns) {
    prepared.push_back(
        scorer.PrepareColumns(std::span(pairs.prekeys).subspan(begin).first<Columns>()));
  }
  double sink = 0;
  std::vector<double> judging;
  std::vector<double> deriving;
  for (int round = 0; round < 15; ++round) {
    judging.push_back(Judging(scorer, pairs, prepared, false, sink) /
                      Judging(scorer, pairs, prepared, true, sink));
    deriving.push_back(Deriving(pairs, false, sink) / Deriving(pairs, true, sink));
  }
  const std::string set(VectorSetName(KeyMixer::ColumnVectorSet()));
  std::printf("%zu keys x %zu pre-keys a round, 15 alternating rounds: median (least to most)\n",
              pairs.keys.size(), pairs.prekeys.size());
  Report(("PairScorer::JudgeColumns (" + set + ") / PairScorer::Judge, pairs/s").c_str(), judging);
  Report(("KeyMixer::MixColumns (" + set + ") / KeyMixer::Mix, alphabets/s").c_str(), deriving);
  return sink == 1 ? 1 : 0;
}
