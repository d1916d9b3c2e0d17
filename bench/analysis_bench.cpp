// Figures of the attacks, never pass/fail.
//
//   analysis_bench speed HELD_OUT         crib and crack speed, against MixAlphabet
//   analysis_bench tables HELD_OUT WORDS  success tables of crack and crib
//   analysis_bench attack HELD_OUT WORDS  a whole dictionary attack: 10,000 x 10,000 pairs
//   analysis_bench key-search HELD_OUT WORDS  success table of crib's key search
//   analysis_bench thresholds HELD_OUT  the shares behind crack's stages
//   analysis_bench calibrate HELD_OUT   the figures behind the verdicts' bounds
//
// HELD_OUT is prose the English model was not built from (scripts/english-ngrams.py
// --held-out writes it); WORDS a word list, one word a line (/usr/share/dict/words).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "crack_scorer.h"
#include "english_model.h"
#include "openings.h"
#include "tavlock/analysis/crack.h"
#include "tavlock/analysis/crib.h"
#include "tavlock/analysis/english.h"
#include "tavlock/cipher.h"

namespace {

using namespace tavlock;
using namespace tavlock::analysis;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "analysis_bench: cannot read %s\n", path);
    std::exit(1);
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool IsLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

std::size_t CountLetters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), IsLetter));
}

// A stretch of `text` starting at a random place that holds `letters` letters.
std::string Stretch(const std::string& text, std::size_t letters, std::mt19937& rng) {
  const std::size_t start = std::uniform_int_distribution<std::size_t>(0, text.size() / 2)(rng);
  std::size_t end = start;
  for (std::size_t n = 0; n < letters && end < text.size(); ++end) n += IsLetter(text[end]);
  return text.substr(start, end - start);
}

std::string LettersOf(std::string_view text) {
  std::string letters;
  for (const char ch : text) {
    if (IsLetter(ch)) letters.push_back(ch);
  }
  return letters;
}

std::string RandomKey(std::mt19937& rng, std::size_t length) {
  std::string key;
  for (std::size_t i = 0; i < length; ++i) key.push_back(static_cast<char>('a' + rng() % 26));
  return key;
}

// `count` distinct plain lower-case words of 3 to 12 letters, in a seeded
// random order.
std::vector<std::string> Words(const char* path, std::size_t count, unsigned seed) {
  std::istringstream lines(ReadFile(path));
  std::vector<std::string> words;
  for (std::string line; std::getline(lines, line);) {
    if (line.size() < 3 || line.size() > 12) continue;
    if (std::all_of(line.begin(), line.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
      words.push_back(line);
    }
  }
  std::mt19937 rng(seed);
  std::shuffle(words.begin(), words.end(), rng);
  if (words.size() > count) words.resize(count);
  return words;
}

Alphabet PrekeyAlphabet(const std::string& prekey) {
  NullAlphabetLog log;
  return PreKeyAlphabet(prekey, log);
}

// ---- speed ----

// The processors this process may run on (taskset narrows them), for the
// scaling's thread counts.
unsigned UsableProcessors() {
#if defined(__linux__)
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    return std::max(1, CPU_COUNT(&allowed));
  }
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double MixAlphabetRate() {
  NullAlphabetLog log;
  Alphabet alphabet;
  std::uint64_t calls = 0;
  const auto start = Clock::now();
  do {
    for (int i = 0; i < 10000; ++i) alphabet = MixAlphabet("lighthouse", alphabet.view(), log);
    calls += 10000;
  } while (Seconds(start) < 0.5);
  std::printf("  (last alphabet %s)\n", alphabet.str().c_str());
  return static_cast<double>(calls) / Seconds(start);
}

// The engine's fastest public derivations: one chain re-mixing its alphabet.
double ChainRate() {
  AlphabetChain chain("lighthouse", PlainAlphabet);
  std::uint64_t calls = 0;
  char last = 0;
  const auto start = Clock::now();
  do {
    for (int i = 0; i < 10000; ++i) last ^= chain.Next()[0];
    calls += 10000;
  } while (Seconds(start) < 0.5);
  std::printf("  (%d)\n", last);
  return static_cast<double>(calls) / Seconds(start);
}

// 256 shuffled alphabets, the same each time, for the derivation rates.
std::vector<Alphabet> UnrelatedAlphabets() {
  std::mt19937 rng(5);
  std::vector<Alphabet> alphabets;
  for (int i = 0; i < 256; ++i) {
    std::string letters(PlainAlphabet);
    std::shuffle(letters.begin(), letters.end(), rng);
    alphabets.emplace_back(letters);
  }
  return alphabets;
}

// What a dictionary attack's pair costs at least: one key prepared once,
// deriving from many unrelated alphabets (KeyMixer::Mix), as the attack
// derives a pair's first cipher alphabet.
double KeyMixerRate(double seconds = 0.5) {
  const std::vector<Alphabet> from = UnrelatedAlphabets();
  const KeyMixer mixer("lighthouse");
  std::uint64_t calls = 0;
  char last = 0;
  const auto start = Clock::now();
  do {
    for (int round = 0; round < 40; ++round) {
      for (const Alphabet& alphabet : from) last ^= mixer.Mix(alphabet)[0];
    }
    calls += 40 * from.size();
  } while (Seconds(start) < seconds);
  if (last == 1) std::printf("  (%d)\n", last);
  return static_cast<double>(calls) / Seconds(start);
}

// The same derivations sixteen at a time (KeyMixer::MixColumns), as crack
// derives its pairs' first alphabets where the processor has AVX-512.
double MixColumnsRate(double seconds = 0.5) {
  const std::vector<Alphabet> from = UnrelatedAlphabets();
  const KeyMixer mixer("lighthouse");
  KeyMixer::MixedColumns mixed;
  std::uint64_t calls = 0;
  char last = 0;
  const auto start = Clock::now();
  do {
    for (int round = 0; round < 40; ++round) {
      for (std::size_t begin = 0; begin < from.size(); begin += KeyMixer::Columns) {
        mixer.MixColumns(std::span(from).subspan(begin).first<KeyMixer::Columns>(), mixed);
        last ^= mixed.letters[0][0];
      }
    }
    calls += 40 * from.size();
  } while (Seconds(start) < seconds);
  if (last == 1) std::printf("  (%d)\n", last);
  return static_cast<double>(calls) / Seconds(start);
}

// The same derivations a crack run makes, and nothing else: each key
// prepared once (a KeyMixer), then its first cipher alphabet from every
// pre-key's alphabet. The reference for crack's pairs per second.
double PairDerivationRate(const std::vector<std::string>& keys,
                          const std::vector<std::string>& prekeys, int rounds = 3) {
  std::vector<Alphabet> alphabets;
  for (const std::string& prekey : prekeys) alphabets.push_back(PrekeyAlphabet(prekey));
  double best = 0;
  char last = 0;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    for (const std::string& key : keys) {
      const KeyMixer mixer(key);
      for (const Alphabet& alphabet : alphabets) last ^= mixer.Mix(alphabet)[0];
    }
    best = std::max(best, static_cast<double>(keys.size() * alphabets.size()) / Seconds(start));
  }
  if (last == 1) std::printf("  (%d)\n", last);
  return best;
}

// Crack's inner loop alone, one thread: the pairs of every key with the
// pre-keys judged sixteen at a time on the processor's column path, or one
// by one.
double JudgingRate(const std::string& cipher, const std::vector<std::string>& keys,
                   const std::vector<std::string>& prekeys, bool columns) {
  using internal::PairScorer;
  const PairScorer scorer(cipher);
  std::vector<Alphabet> alphabets;
  for (const std::string& prekey : prekeys) alphabets.push_back(PrekeyAlphabet(prekey));
  const std::size_t whole = alphabets.size() / PairScorer::Columns * PairScorer::Columns;
  std::vector<PairScorer::ColumnPrekeys> prepared;
  for (std::size_t begin = 0; begin < whole; begin += PairScorer::Columns) {
    prepared.push_back(
        scorer.PrepareColumns(std::span(alphabets).subspan(begin).first<PairScorer::Columns>()));
  }
  double sink = 0;
  const auto start = Clock::now();
  for (const std::string& key : keys) {
    const KeyMixer mixer(key);
    for (std::size_t begin = 0; begin < whole; begin += PairScorer::Columns) {
      if (columns) {
        std::array<PairScorer::Judgement, PairScorer::Columns> judgements;
        scorer.JudgeColumns(mixer, std::span(alphabets).subspan(begin).first<PairScorer::Columns>(),
                            prepared[begin / PairScorer::Columns], judgements);
        sink += judgements[0].rank;
      } else {
        for (std::size_t n = begin; n < begin + PairScorer::Columns; ++n) {
          sink += scorer.Judge(mixer, alphabets[n]).rank;
        }
      }
    }
  }
  const double seconds = Seconds(start);
  if (sink == 1) std::printf("  (%g)\n", sink);
  return static_cast<double>(keys.size() * whole) / seconds;
}

double CrackRate(const std::string& cipher, const std::vector<std::string>& keys,
                 const std::vector<std::string>& prekeys, unsigned threads) {
  CrackOptions options;
  options.threads = threads;
  const auto start = Clock::now();
  const CrackResult result = Crack(cipher, keys, prekeys, options);
  return static_cast<double>(result.pairs_tried) / Seconds(start);
}

// Each run gives every thread the pairs one thread tries in about 1.2 s
// (at `one`, one thread's rate), as a user's long search keeps every thread
// busy for long: the same 8,000 keys, each with a thread's share of
// pre-keys, so that the setup before the threads start (cleaning the lists)
// weighs about the same. Each rate is set against a run of one thread over
// a thread's share made just before, the median of 3.
void CrackScaling(const std::string& cipher, double one, unsigned processors, std::mt19937& rng) {
  std::vector<std::string> many_keys;
  for (int i = 0; i < 8000; ++i) many_keys.push_back(RandomKey(rng, 4 + rng() % 8));
  const std::size_t share_prekeys = std::max<std::size_t>(
      512, static_cast<std::size_t>(one * 1.2 / static_cast<double>(many_keys.size())) / 16 * 16);
  std::vector<std::string> many_prekeys;
  for (std::size_t i = 0; i < share_prekeys * processors; ++i) {
    many_prekeys.push_back(RandomKey(rng, 4 + rng() % 8));
  }
  std::printf(
      "crack scaling (%.2g pairs a thread, about 1.2 s of one thread; median of 3 rounds against "
      "one thread beside it):\n",
      static_cast<double>(share_prekeys * many_keys.size()));
  std::vector<unsigned> counts = {2, 4, 8};
  if (processors > 8) counts.push_back(processors);
  const std::vector<std::string> share(
      many_prekeys.begin(), many_prekeys.begin() + static_cast<std::ptrdiff_t>(share_prekeys));
  for (const unsigned threads : counts) {
    if (threads > processors) continue;
    const std::vector<std::string> prekeys_for(
        many_prekeys.begin(),
        many_prekeys.begin() + static_cast<std::ptrdiff_t>(share_prekeys * threads));
    std::vector<double> of_linear;
    std::vector<double> seconds;
    double rate = 0;
    for (int round = 0; round < 3; ++round) {
      const double one_thread = CrackRate(cipher, many_keys, share, 1);
      const double all_threads = CrackRate(cipher, many_keys, prekeys_for, threads);
      rate = std::max(rate, all_threads);
      of_linear.push_back(all_threads / (one_thread * threads));
      seconds.push_back(static_cast<double>(share.size() * many_keys.size()) / one_thread);
    }
    std::printf(
        "  %2u threads: up to %.3g pairs/s, %.2f of linear (rounds of %.1f to %.1f s a thread)\n",
        threads, rate, Median(of_linear), *std::min_element(seconds.begin(), seconds.end()),
        *std::max_element(seconds.begin(), seconds.end()));
  }
}

int Speed(const std::string& held_out) {
  std::mt19937 rng(1);
  const unsigned processors = UsableProcessors();
  std::printf("processors: %u (shared with whatever else runs); column path: %s\n", processors,
              std::string(VectorSetName(KeyMixer::ColumnVectorSet())).c_str());

  std::printf("MixAlphabet, one thread:\n");
  const double mix_rate = MixAlphabetRate();
  const double chain_rate = ChainRate();
  const double mixer_rate = KeyMixerRate();
  std::printf(
      "  MixAlphabet calls/s: %.3g; AlphabetChain::Next calls/s: %.3g; KeyMixer::Mix calls/s: "
      "%.3g\n",
      mix_rate, chain_rate, mixer_rate);

  // Random keys and pre-keys of word lengths, 1,000 x 512 = 512,000 pairs:
  // each key with 512 pre-keys, a block of the work of a crack over word
  // lists.
  std::vector<std::string> keys;
  std::vector<std::string> prekeys;
  for (int i = 0; i < 1000; ++i) keys.push_back(RandomKey(rng, 4 + rng() % 8));
  for (int i = 0; i < 512; ++i) prekeys.push_back(RandomKey(rng, 4 + rng() % 8));
  NullAlphabetLog log;
  const std::string plain = Stretch(held_out, 200, rng);
  const std::string cipher = EncipherText(plain, "lighthouse", PrekeyAlphabet("ferry").view(), log);

  // The machine is shared and its clock moves: each ratio is of rates
  // measured a moment apart, and the figure is the median of many.
  std::vector<double> columns_to_mixer;
  for (int round = 0; round < 15; ++round) {
    const double mixer = KeyMixerRate(0.05);
    columns_to_mixer.push_back(MixColumnsRate(0.05) / mixer);
  }
  std::printf(
      "KeyMixer::MixColumns (%s): %.2f x KeyMixer::Mix alphabets/s, median of 15 rounds side by "
      "side\n",
      std::string(VectorSetName(KeyMixer::ColumnVectorSet())).c_str(), Median(columns_to_mixer));
  if (KeyMixer::ColumnsInVectors()) {
    std::vector<double> columns_to_pairs;
    for (int round = 0; round < 15; ++round) {
      columns_to_pairs.push_back(JudgingRate(cipher, keys, prekeys, true) /
                                 JudgingRate(cipher, keys, prekeys, false));
    }
    std::printf(
        "PairScorer::JudgeColumns (%s): %.2f x PairScorer::Judge pairs/s, the pairs judged one "
        "by one as without the column path; median of 15 rounds side by side\n",
        std::string(VectorSetName(KeyMixer::ColumnVectorSet())).c_str(), Median(columns_to_pairs));
  }
  std::vector<double> to_mixer;
  std::vector<double> to_derivations;
  double one = 0;
  for (int round = 0; round < 15; ++round) {
    const double mixer = KeyMixerRate(0.05);
    const double crack = CrackRate(cipher, keys, prekeys, 1);
    const double derivations = PairDerivationRate(keys, prekeys, 1);
    one = std::max(one, crack);
    to_mixer.push_back(crack / mixer);
    to_derivations.push_back(crack / derivations);
  }
  std::printf(
      "crack, one thread: up to %.3g pairs/s; median of 15 rounds, each against rates measured "
      "beside it: %.2f x KeyMixer::Mix calls/s, %.2f x its own first derivations (KeyMixer::Mix "
      "of the same keys and pre-keys)\n",
      one, Median(to_mixer), Median(to_derivations));

  CrackScaling(cipher, one, processors, rng);

  // Crib, offset unknown, over 100 kB of cipher text.
  std::string text = held_out.substr(0, 100000);
  const std::string text_cipher =
      EncipherText(text, "qzvxwkjpt", PrekeyAlphabet("ember").view(), log);
  const std::string letters = LettersOf(text);
  std::vector<double> times;
  bool all_found = true;
  for (int round = 0; round < 7; ++round) {
    // Two whole periods: from a period's start.
    const std::size_t offset = (letters.size() / 8) * (round + 1) / RekeyPeriod * RekeyPeriod;
    const std::string crib = letters.substr(offset, 50);
    const auto start = Clock::now();
    CribQuery query;
    query.cipher_text = text_cipher;
    query.crib = crib;
    const auto solution = SolveCrib(query).solution;
    times.push_back(Seconds(start));
    all_found = all_found && solution && solution->offset == offset;
  }
  std::sort(times.begin(), times.end());
  std::printf(
      "crib, 50 letters, offset unknown, 100 kB (%zu letters): median %.4f s, max %.4f s%s\n",
      letters.size(), times[times.size() / 2], times.back(), all_found ? "" : " (NOT ALL FOUND)");
  // Against a reference in the same run: one whole DecipherText of the text.
  const auto start = Clock::now();
  const std::string deciphered =
      DecipherText(text_cipher, "qzvxwkjpt", PrekeyAlphabet("ember").view(), log);
  std::printf("  one DecipherText of the same text: %.5f s\n", Seconds(start));

  // A short crib over the same text and over texts 4 and 16 times as long:
  // the scan of every offset, and the whole attack with the search of every
  // key of up to 6 letters from the period it pins (the true key, 9 letters,
  // is beyond it).
  for (const std::size_t times_longer : {1u, 4u, 16u}) {
    std::string long_text;
    for (std::size_t i = 0; i < times_longer; ++i) long_text += text;
    const std::string long_cipher =
        EncipherText(long_text, "qzvxwkjpt", PrekeyAlphabet("ember").view(), log);
    const std::string crib = letters.substr(letters.size() / 2 + 2, 35);  // 23 + 12 letters
    for (const bool search : {false, true}) {
      CribQuery query;
      query.cipher_text = long_cipher;
      query.crib = crib;
      query.search_from_one_period = search;
      const auto one = Clock::now();
      const CribResult result = SolveCrib(query);
      std::printf(
          "crib, 35 letters, offset unknown, %zu kB%s: %.3f s (%llu consistent offsets, %s)\n",
          long_text.size() / 1000, search ? ", with the key search" : ", offsets only",
          Seconds(one), static_cast<unsigned long long>(result.consistent_offsets),
          std::string(VerdictName(result.verdict)).c_str());
    }
  }
  return 0;
}

// ---- tables ----

std::vector<std::uint8_t> NumbersOf(std::string_view text) {
  std::vector<std::uint8_t> numbers;
  for (const char ch : text) {
    if (IsLetter(ch)) numbers.push_back(static_cast<std::uint8_t>((ch | 0x20) - 'a'));
  }
  return numbers;
}

// The shares behind the dictionary attack's stages (crack_scorer.h): how its
// period score falls for English periods, for wrong pairs (random letters)
// and for the openings of the tuning set, at each threshold.
void ThresholdFigures(const std::string& held_out) {
  using internal::PairScorer;
  const PairScorer scorer("");
  const auto score = [&](const std::uint8_t* letters, std::size_t count, bool& early) {
    return scorer.PlainScore(letters, count, early);
  };
  struct Shares {
    std::size_t count = 0, prose = 0, maybe = 0, early = 0;
    void Add(double s, bool early_out) {
      ++count;
      prose += s >= PairScorer::ProseThreshold;
      maybe += s >= PairScorer::MaybeThreshold;
      early += early_out;
    }
  };
  Shares english, random, opening;
  const std::vector<std::uint8_t> numbers = NumbersOf(held_out);
  bool early = false;
  for (std::size_t i = 0; i + RekeyPeriod <= numbers.size(); i += RekeyPeriod) {
    const double s = score(&numbers[i], RekeyPeriod, early);
    english.Add(s, early);
  }
  std::mt19937 rng(3);
  std::array<std::uint8_t, RekeyPeriod> letters;
  for (int i = 0; i < 400000; ++i) {
    for (std::uint8_t& letter : letters) letter = static_cast<std::uint8_t>(rng() % 26);
    const double s = score(letters.data(), RekeyPeriod, early);
    random.Add(s, early);
  }
  for (int i = 0; i < 20000; ++i) {
    const std::vector<std::uint8_t> start =
        NumbersOf(openings::Opening(openings::Set::Tuning, rng));
    const double s = score(start.data(), RekeyPeriod, early);
    opening.Add(s, early);
  }
  const auto pct = [](std::size_t part, std::size_t whole) { return 100.0 * part / whole; };
  std::printf(
      "crack's period score (trigrams clamped at %.2f), %zu English periods, %zu random, %zu "
      "openings of the tuning set:\n",
      PairScorer::TrigramClamp / 1000.0, english.count, random.count, opening.count);
  std::printf("  below the prose threshold %.3f: English %.3f%%; random above it: %.3f%%\n",
              PairScorer::ProseThreshold / 1000.0,
              pct(english.count - english.prose, english.count), pct(random.prose, random.count));
  std::printf("  at or above the maybe threshold %.3f: openings %.1f%%, random %.2f%%\n",
              PairScorer::MaybeThreshold / 1000.0, pct(opening.maybe, opening.count),
              pct(random.maybe, random.count));
  std::printf(
      "  stopped after %zu letters (below %.2f): random %.1f%%, English %.3f%%, openings %.2f%%\n",
      PairScorer::EarlyLetters, PairScorer::EarlyThreshold / 1000.0,
      pct(random.early, random.count), pct(english.early, english.count),
      pct(opening.early, opening.count));
}

// One row of the crack table: how often the true pair (or one that gives
// the same plain text) ranks first, how often the run says it is solved
// and is right, and says so wrongly.
struct CrackRow {
  int first = 0;
  int solved = 0;
  int wrongly_solved = 0;
  double seconds = 0;
};

template <typename MakePlain>
CrackRow CrackTrials(const std::vector<std::string>& keys, const std::vector<std::string>& prekeys,
                     int trials, std::mt19937& rng, MakePlain make_plain) {
  NullAlphabetLog log;
  CrackRow row;
  const auto start = Clock::now();
  for (int trial = 0; trial < trials; ++trial) {
    const std::string plain = make_plain();
    const std::string& key = keys[rng() % keys.size()];
    const std::string& prekey = prekeys[rng() % prekeys.size()];
    const std::string cipher = EncipherText(plain, key, PrekeyAlphabet(prekey).view(), log);
    CrackOptions options;
    options.top = 1;
    const CrackResult result = Crack(cipher, keys, prekeys, options);
    // An equivalent pair that gives the same plain text counts too.
    const auto& best = result.candidates.front();
    const bool right =
        DecipherText(cipher, best.key, PrekeyAlphabet(best.prekey).view(), log) == plain;
    row.first += right;
    row.solved += right && result.solved;
    row.wrongly_solved += !right && result.solved;
  }
  row.seconds = Seconds(start) / trials;
  return row;
}

void CrackTable(const std::string& held_out, const char* words_path) {
  const std::vector<std::string> keys = Words(words_path, 10000, 7);
  const std::vector<std::string> prekeys = Words(words_path, 1000, 8);
  constexpr int Trials = 200;
  std::printf(
      "crack: key from %zu words, pre-key from %zu words (%zu pairs a text), %d texts "
      "each:\n",
      keys.size(), prekeys.size(), keys.size() * prekeys.size(), Trials);
  std::printf("  | letters | true pair first | said solved, rightly | wrongly | time per text |\n");
  std::printf("  |---|---|---|---|---|\n");
  std::mt19937 rng(11);
  const auto print = [&](const std::string& name, const CrackRow& row) {
    std::printf("  | %s | %.1f%% | %.1f%% | %.1f%% | %.2f s |\n", name.c_str(),
                100.0 * row.first / Trials, 100.0 * row.solved / Trials,
                100.0 * row.wrongly_solved / Trials, row.seconds);
  };
  for (const std::size_t length : {25u, 35u, 50u, 100u, 200u, 400u}) {
    print(std::to_string(length),
          CrackTrials(keys, prekeys, Trials, rng, [&] { return Stretch(held_out, length, rng); }));
  }
  // Texts whose first letters are not prose: an opening of the held-out set
  // of openings (e-mail subjects and headers, lists, paths, headings,
  // code, records), then prose.
  for (const std::size_t length : {200u, 400u}) {
    print(std::to_string(length) + " after an opening that is not prose",
          CrackTrials(keys, prekeys, Trials, rng, [&] {
            return openings::Opening(openings::Set::HeldOut, rng) + Stretch(held_out, length, rng);
          }));
  }
}

// Shares of random keys (1 to 30 letters, random pre-keys of 0 to 12
// letters) recovered from cribs of `length` letters at random offsets,
// offset unknown, in texts of `text_letters` letters. `wrong`: the share of
// trials that gave a key and pre-key alphabet that do not decipher the text;
// `determined`: of those recovered, by the crib alone (the others confirmed
// by the English of the rest of the text).
struct CribShares {
  double recovered = 0;
  double wrong = 0;
  double determined = 0;
  double seconds = 0;  // per crib
};

CribShares CribShare(const std::string& held_out, std::size_t length, std::size_t text_letters,
                     int trials, bool aligned, std::mt19937& rng) {
  NullAlphabetLog log;
  int recovered = 0;
  int wrong_keys = 0;
  int determined = 0;
  const auto start = Clock::now();
  for (int trial = 0; trial < trials; ++trial) {
    const std::string plain = Stretch(held_out, text_letters, rng);
    const std::string key = RandomKey(rng, 1 + rng() % 30);
    const std::string prekey = RandomKey(rng, rng() % 13);
    const Alphabet prekey_alphabet = PrekeyAlphabet(prekey);
    const std::string cipher = EncipherText(plain, key, prekey_alphabet.view(), log);
    const std::string letters = LettersOf(plain);
    std::size_t offset = rng() % (letters.size() - length + 1);
    if (aligned) offset -= offset % RekeyPeriod;
    const std::string crib = letters.substr(offset, length);
    CribQuery query;
    query.cipher_text = cipher;
    query.crib = crib;
    const CribResult result = SolveCrib(query);
    const auto& solution = result.solution;
    if (!solution) continue;
    const bool right =
        DecipherText(cipher, solution->key, solution->prekey_alphabet.view(), log) == plain;
    recovered += right;
    wrong_keys += !right;
    determined += right && result.verdict == CribVerdict::Determined;
  }
  return {100.0 * recovered / trials, 100.0 * wrong_keys / trials,
          recovered ? 100.0 * determined / recovered : 0, Seconds(start) / trials};
}

void CribTable(const std::string& held_out) {
  constexpr int Trials = 200;
  std::mt19937 rng(13);
  std::printf(
      "crib: random keys of 1 to 30 letters, random pre-keys, offset unknown, texts of "
      "600 letters, %d each:\n",
      Trials);
  std::printf("  crib letters  recovered  wrong key  (determined by the crib)  (time per crib)\n");
  for (const std::size_t length : {25u, 35u, 50u, 75u}) {
    const CribShares shares = CribShare(held_out, length, 600, Trials, false, rng);
    std::printf("  %12zu  %8.1f%%  %8.1f%%  (%5.1f%%)  (%.3f s)\n", length, shares.recovered,
                shares.wrong, shares.determined, shares.seconds);
  }
  std::printf("crib of two whole periods (50 letters from a period's start), shorter texts:\n");
  std::printf("  text letters  recovered  wrong key  (determined by the crib)\n");
  for (const std::size_t letters : {50u, 75u, 100u, 200u, 400u}) {
    const CribShares shares = CribShare(held_out, 50, letters, Trials, true, rng);
    std::printf("  %12zu  %8.1f%%  %8.1f%%  (%5.1f%%)\n", letters, shares.recovered, shares.wrong,
                shares.determined);
  }
}

// Letter shares of the held-out prose and of its cipher text.
void Frequencies(const std::string& held_out) {
  NullAlphabetLog log;
  const std::string cipher =
      EncipherText(held_out, "lighthouse", PrekeyAlphabet("ferry").view(), log);
  for (const auto& [name, text] : {std::pair{"plain text", &held_out}, {"cipher text", &cipher}}) {
    std::array<std::uint64_t, 26> counts{};
    for (const char ch : *text) {
      if (IsLetter(ch)) ++counts[(ch | 0x20) - 'a'];
    }
    double total = 0;
    double coincidence = 0;
    for (const std::uint64_t c : counts) {
      total += static_cast<double>(c);
      coincidence += static_cast<double>(c) * static_cast<double>(c - (c ? 1 : 0));
    }
    const auto [low, high] = std::minmax_element(counts.begin(), counts.end());
    std::printf(
        "%s: %.0f letters, shares %.2f%% (%c) to %.2f%% (%c), index of coincidence %.4f, "
        "chi-squared from English %.0f\n",
        name, total, 100.0 * *low / total, static_cast<char>('a' + (low - counts.begin())),
        100.0 * *high / total, static_cast<char>('a' + (high - counts.begin())),
        coincidence / (total * (total - 1)), ChiSquaredFromEnglish(counts));
  }
}

// ---- calibrate ----

// The figures the verdicts rest on: how often random letters (what a wrong
// key deciphers a text to) reach an EnglishScore, against the bound
// RandomLettersLog10Chance states; the English letter bits of stretches of
// held-out prose and of their cipher text; and the early floor of crib's key
// search. Every processor; a minute or so.
int Calibrate(const std::string& held_out) {
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  constexpr long Samples = 20'000'000;
  const double scores[] = {-6.5, -6.25, -6.0, -5.75, -5.5, -5.25, -5.0};
  std::printf(
      "random letters reaching an EnglishScore: measured share (bound), %ld stretches a length\n",
      Samples);
  for (const int n : {25, 30, 40, 50, 60, 80, 100, 150}) {
    std::vector<std::array<long, 7>> counts(threads);
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < threads; ++w) {
      workers.emplace_back([&, w] {
        std::mt19937_64 rng(w * 1000 + n);
        std::vector<std::uint8_t> letters(n);
        const auto& model = internal::English();
        for (long sample = w; sample < Samples; sample += threads) {
          for (std::uint8_t& letter : letters) letter = static_cast<std::uint8_t>(rng() % 26);
          const double score = internal::QuadgramScore(model, letters.data(), letters.size());
          for (std::size_t k = 0; k < 7; ++k) counts[w][k] += score >= scores[k];
        }
      });
    }
    for (std::thread& worker : workers) worker.join();
    std::printf("  %3d letters:", n);
    for (std::size_t k = 0; k < 7; ++k) {
      long total = 0;
      for (const auto& c : counts) total += c[k];
      std::printf(
          " %.2f: %.1e (%.0e)", scores[k], static_cast<double>(total) / Samples,
          std::pow(10.0, RandomLettersLog10Chance(static_cast<std::uint64_t>(n), scores[k])));
    }
    std::printf("\n");
  }

  NullAlphabetLog log;
  const std::string cipher =
      EncipherText(held_out, "lantern", PrekeyAlphabet("harbour").view(), log);
  std::printf("English letter bits of stretches of held-out prose and of its cipher text:\n");
  for (const std::size_t n : {100u, 200u, 500u, 1000u, 5000u, 20000u}) {
    std::vector<double> english;
    std::vector<double> enciphered;
    for (const auto& [text, bits] : {std::pair{&held_out, &english}, {&cipher, &enciphered}}) {
      std::array<std::uint64_t, 26> counts{};
      std::size_t letters = 0;
      for (const char ch : *text) {
        if (!IsLetter(ch)) continue;
        ++counts[static_cast<std::size_t>((ch | 0x20) - 'a')];
        if (++letters == n) {
          bits->push_back(EnglishLetterBits(counts));
          counts = {};
          letters = 0;
        }
      }
      std::sort(bits->begin(), bits->end());
    }
    std::printf(
        "  %5zu letters: English lowest %+.3f, 1%% %+.3f, median %+.3f; cipher text highest %+.3f "
        "(%zu stretches)\n",
        n, english.front(), english[english.size() / 100], english[english.size() / 2],
        enciphered.back(), english.size());
  }

  // crib's key search drops a neighbour period whose first 8 letters'
  // trigram mean is below -6.0.
  const auto& model = internal::English();
  const auto trigram_mean = [&](const std::uint8_t* letters, int count) {
    double sum = 0;
    for (int i = 2; i < count; ++i) {
      sum += model.trigrams[(letters[i - 2] * 26 + letters[i - 1]) * 26 + letters[i]];
    }
    return sum / (count - 2);
  };
  const std::vector<std::uint8_t> numbers = NumbersOf(held_out);
  std::size_t periods = 0;
  std::size_t english_below = 0;
  for (std::size_t i = 0; i + RekeyPeriod <= numbers.size(); i += RekeyPeriod, ++periods) {
    english_below += trigram_mean(&numbers[i], 8) < -6.0;
  }
  std::mt19937 rng(9);
  std::array<std::uint8_t, 8> letters;
  long random_below = 0;
  constexpr long RandomPeriods = 1'000'000;
  for (long i = 0; i < RandomPeriods; ++i) {
    for (std::uint8_t& letter : letters) letter = static_cast<std::uint8_t>(rng() % 26);
    random_below += trigram_mean(letters.data(), 8) < -6.0;
  }
  std::printf(
      "crib key search, first 8 letters of a period below -6.0: random %.1f%%, English %.3f%% "
      "(%zu periods)\n",
      100.0 * random_below / RandomPeriods, 100.0 * english_below / periods, periods);
  return 0;
}

int Thresholds(const std::string& held_out) {
  ThresholdFigures(held_out);
  return 0;
}

int CribTableOnly(const std::string& held_out) {
  CribTable(held_out);
  return 0;
}

int CrackTableOnly(const std::string& held_out, const char* words_path) {
  CrackTable(held_out, words_path);
  return 0;
}

int Tables(const std::string& held_out, const char* words_path) {
  Frequencies(held_out);
  ThresholdFigures(held_out);
  CribTable(held_out);
  CrackTable(held_out, words_path);
  return 0;
}

// ---- the key search from one known period ----

// Where a crib of `length` letters starts in a text of `letters` letters:
// covering one whole period (from a period's first letter, or within the
// last letters of one), exactly one period, or anywhere.
enum class Placing { WholePeriod, ExactlyOnePeriod, Anywhere };

std::size_t PlaceCrib(Placing placing, std::size_t length, std::size_t letters, std::mt19937& rng) {
  for (;;) {
    const std::size_t offset = rng() % (letters - length + 1);
    const std::size_t place = offset % RekeyPeriod;
    switch (placing) {
      case Placing::Anywhere:
        return offset;
      case Placing::ExactlyOnePeriod:
        if (place == 0) return offset;
        break;
      case Placing::WholePeriod:
        if (place == 0 || place + length >= 2 * RekeyPeriod) return offset;
        break;
    }
  }
}

struct SearchCell {
  const char* crib;
  const char* keys;
  std::size_t length;
  Placing placing;
  std::size_t shortest_key;  // random keys: 1 to longest letters; 0: a word of the list
  std::size_t longest_key;
};

// One cell of the key-search table: cribs at unknown offsets in 600-letter
// texts of held-out prose, random pre-keys of 0 to 12 letters.
void SearchRow(const std::string& held_out, const std::vector<std::string>& words,
               const std::vector<std::string>& list, const SearchCell& cell, int trials,
               std::mt19937& rng) {
  NullAlphabetLog log;
  int recovered = 0;
  int wrong = 0;
  double longest_time = 0;
  const auto start = Clock::now();
  for (int trial = 0; trial < trials; ++trial) {
    const std::string plain = Stretch(held_out, 600, rng);
    const std::string key =
        cell.shortest_key == 0
            ? words[rng() % words.size()]
            : RandomKey(rng,
                        cell.shortest_key + rng() % (cell.longest_key - cell.shortest_key + 1));
    const std::string prekey = RandomKey(rng, rng() % 13);
    const std::string cipher = EncipherText(plain, key, PrekeyAlphabet(prekey).view(), log);
    const std::string letters = LettersOf(plain);
    const std::size_t offset = PlaceCrib(cell.placing, cell.length, letters.size(), rng);
    const std::string crib = letters.substr(offset, cell.length);
    CribQuery query;
    query.cipher_text = cipher;
    query.crib = crib;
    if (cell.shortest_key == 0) query.key_words = list;
    const auto one = Clock::now();
    const CribResult result = SolveCrib(query);
    longest_time = std::max(longest_time, Seconds(one));
    if (!result.solution) continue;
    const bool right = DecipherText(cipher, result.solution->key,
                                    result.solution->prekey_alphabet.view(), log) == plain;
    recovered += right;
    wrong += !right;
  }
  std::printf("  | %-36s | %-34s | %5.1f%% | %4.1f%% | %5.2f s | %5.2f s |\n", cell.crib, cell.keys,
              100.0 * recovered / trials, 100.0 * wrong / trials, Seconds(start) / trials,
              longest_time);
}

int KeySearch(const std::string& held_out, const char* words_path) {
  constexpr int Trials = 200;
  // The list given to --keys is the whole system list; the keys are its
  // plain lower-case words.
  std::istringstream lines(ReadFile(words_path));
  std::vector<std::string> list;
  for (std::string line; std::getline(lines, line);) list.push_back(line);
  const std::vector<std::string> words = Words(words_path, 1000000, 23);
  std::printf(
      "crib key search: texts of 600 letters of held-out prose, random pre-keys, offset "
      "unknown, %d trials a row; --keys the whole list (%zu entries) for list keys\n",
      Trials, list.size());
  std::printf("  | crib | keys | recovered | wrong key | time per crib | longest |\n");
  std::printf("  |---|---|---|---|---|---|\n");
  std::mt19937 rng(31);
  const SearchCell cells[] = {
      {"35 letters covering one whole period", "random, 1 to 6 letters", 35, Placing::WholePeriod,
       1, 6},
      {"35 letters covering one whole period", "words of the list, --keys that list", 35,
       Placing::WholePeriod, 0, 0},
      {"35 letters at any offset", "random, 1 to 6 letters", 35, Placing::Anywhere, 1, 6},
      {"25 letters, exactly one period", "words of the list, --keys that list", 25,
       Placing::ExactlyOnePeriod, 0, 0},
      {"25 letters, exactly one period", "random, 1 to 5 letters", 25, Placing::ExactlyOnePeriod, 1,
       5},
      {"35 letters at any offset", "random, 7 to 30 letters", 35, Placing::Anywhere, 7, 30},
      {"25 letters, exactly one period", "random, 7 to 30 letters", 25, Placing::ExactlyOnePeriod,
       7, 30},
  };
  for (const SearchCell& cell : cells) SearchRow(held_out, words, list, cell, Trials, rng);
  return 0;
}

// ---- attack ----

int Attack(const std::string& held_out, const char* words_path) {
  const std::vector<std::string> words = Words(words_path, 10000, 5);
  std::mt19937 rng(17);
  const std::string plain = Stretch(held_out, 200, rng);
  const std::string& key = words[rng() % words.size()];
  const std::string& prekey = words[rng() % words.size()];
  NullAlphabetLog log;
  const std::string cipher = EncipherText(plain, key, PrekeyAlphabet(prekey).view(), log);
  std::printf(
      "attack: %zu-letter text, pre-key \"%s\", key \"%s\", both in %zu words: %zu "
      "pairs\n",
      CountLetters(plain), prekey.c_str(), key.c_str(), words.size(), words.size() * words.size());
  const auto start = Clock::now();
  const CrackResult result = Crack(cipher, words, words);
  const double seconds = Seconds(start);
  const auto& best = result.candidates.front();
  std::printf("  %.2f s (%.3g pairs/s); best: pre-key \"%s\", key \"%s\", score %.3f: %s\n",
              seconds, result.pairs_tried / seconds, best.prekey.c_str(), best.key.c_str(),
              best.score, best.prekey == prekey && best.key == key ? "broken" : "NOT broken");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is known
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "speed" && argc == 3) return Speed(ReadFile(argv[2]));
  if (mode == "tables" && argc == 4) return Tables(ReadFile(argv[2]), argv[3]);
  if (mode == "thresholds" && argc == 3) return Thresholds(ReadFile(argv[2]));
  if (mode == "calibrate" && argc == 3) return Calibrate(ReadFile(argv[2]));
  if (mode == "crack-table" && argc == 4) return CrackTableOnly(ReadFile(argv[2]), argv[3]);
  if (mode == "crib-table" && argc == 3) return CribTableOnly(ReadFile(argv[2]));
  if (mode == "attack" && argc == 4) return Attack(ReadFile(argv[2]), argv[3]);
  if (mode == "key-search" && argc == 4) return KeySearch(ReadFile(argv[2]), argv[3]);
  std::fprintf(stderr,
               "usage: analysis_bench speed HELD_OUT | tables HELD_OUT WORDS | attack HELD_OUT "
               "WORDS | key-search HELD_OUT WORDS | crack-table HELD_OUT WORDS | crib-table "
               "HELD_OUT | thresholds "
               "HELD_OUT | calibrate HELD_OUT\n");
  return 2;
}
