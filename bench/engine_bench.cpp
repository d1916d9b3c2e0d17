// Engine figures: MixAlphabet per call and pass throughput. Figures only; nothing here
// passes or fails on speed.
//
// The `key` argument is the raw key length in bytes. Keys of 1, 9 and 26 bytes are all
// letters; the 1 MiB key is prose, so it holds far more than 26 letters and behaves like
// the 26-letter key from the derivation's point of view.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "key_schedule.h"  // the engine's own, from engine/src
#include "tavlock/cipher.h"

namespace {

constexpr std::size_t kPassBytes = std::size_t{1} << 20;      // one pass over ~1 MiB
constexpr std::size_t kChunkBytes = std::size_t{256} << 10;   // the CLI's chunk size
constexpr std::int64_t kMegabyteKey = std::int64_t{1} << 20;  // 1 MiB of prose as key

// Deterministic stand-in when the licence text is missing: words, capitals, commas,
// full stops and line breaks in roughly the proportions of English prose.
std::string GeneratedProse(std::size_t size) {
  static constexpr std::string_view kWords[] = {
      "the",     "of",      "and",      "to",        "a",       "in",     "that",  "is",
      "was",     "he",      "for",      "it",        "with",    "as",     "his",   "on",
      "be",      "at",      "by",       "this",      "had",     "not",    "are",   "but",
      "from",    "or",      "have",     "an",        "they",    "which",  "one",   "you",
      "were",    "her",     "all",      "she",       "there",   "would",  "their", "we",
      "program", "license", "software", "copyright", "freedom", "source", "work",  "modify",
      "cipher",  "letter",  "alphabet", "message",   "key",     "running"};
  constexpr std::size_t kWordCount = std::size(kWords);
  std::string out;
  out.reserve(size + 32);
  std::uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  std::size_t line = 0;
  bool sentence_start = true;
  while (out.size() < size) {
    std::string word(kWords[next() % kWordCount]);
    if (sentence_start) word[0] = static_cast<char>(word[0] - 'a' + 'A');
    out += word;
    line += word.size();
    const std::uint32_t r = next() % 16;
    sentence_start = r == 0;
    if (r == 0) {
      out += '.';
    } else if (r == 1) {
      out += ',';
    }
    if (line > 70) {
      out += '\n';
      line = 0;
    } else {
      out += ' ';
      ++line;
    }
  }
  out.resize(size);
  return out;
}

// `size` bytes of real prose: the GPL-3 text repeated, or generated prose without it.
std::string Prose(std::size_t size) {
  std::ifstream in("/usr/share/common-licenses/GPL-3", std::ios::binary);
  std::string licence((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (licence.empty()) return GeneratedProse(size);
  std::string out;
  out.reserve(size + licence.size());
  while (out.size() < size) out += licence;
  out.resize(size);
  return out;
}

const std::string& PassText() {
  static const std::string text = Prose(kPassBytes);
  return text;
}

std::string Key(std::int64_t length) {
  switch (length) {
    case 1:
      return "q";
    case 9:
      return "mintgrove";
    case 26:
      return "thequickbrownfoxjumpsovert";
    case kMegabyteKey: {
      // Offset so the key is not the text itself.
      std::string key = Prose(kMegabyteKey + 4096);
      return key.substr(4096);
    }
    default:
      return std::string(static_cast<std::size_t>(length), 'k');
  }
}

void LabelKey(benchmark::State& state, std::string_view key) {
  if (key.size() > 26) state.SetLabel(std::to_string(key.size()) + "-byte prose key");
}

void BM_MixAlphabet(benchmark::State& state) {
  const std::string key = Key(state.range(0));
  tavlock::NullAlphabetLog log;
  // Each call re-mixes the previous result, as a pass does.
  tavlock::Alphabet alphabet;
  for (auto _ : state) {
    alphabet = tavlock::MixAlphabet(key, alphabet.view(), log);
    benchmark::DoNotOptimize(alphabet);
  }
  LabelKey(state, key);
}
BENCHMARK(BM_MixAlphabet)->ArgName("key")->Arg(1)->Arg(9)->Arg(26)->Arg(kMegabyteKey);

// The derivation alone, with the key worked out once, as a pass re-mixes.
void BM_KeyScheduleMix(benchmark::State& state) {
  const tavlock::KeySchedule schedule(Key(state.range(0)));
  tavlock::Alphabet alphabet;
  for (auto _ : state) {
    alphabet = schedule.Mix(alphabet);
    benchmark::DoNotOptimize(alphabet);
  }
}
BENCHMARK(BM_KeyScheduleMix)->ArgName("key")->Arg(1)->Arg(9)->Arg(26);

// The same sequence of alphabets from an AlphabetChain, as tavlock-cli's
// alphabet thread derives them: the bound on its throughput for short keys.
void BM_AlphabetChainNext(benchmark::State& state) {
  tavlock::AlphabetChain chain(std::string_view(Key(state.range(0))), tavlock::PlainAlphabet);
  for (auto _ : state) {
    tavlock::Alphabet alphabet = chain.Next();
    benchmark::DoNotOptimize(alphabet);
  }
}
BENCHMARK(BM_AlphabetChainNext)->ArgName("key")->Arg(1)->Arg(9)->Arg(12)->Arg(26);

// The derivation through the public KeyMixer, the key prepared once: each
// call re-mixes the previous result, as BM_MixAlphabet does.
void BM_KeyMixerMix(benchmark::State& state) {
  const tavlock::KeyMixer mixer(Key(state.range(0)));
  tavlock::Alphabet alphabet;
  for (auto _ : state) {
    alphabet = mixer.Mix(alphabet);
    benchmark::DoNotOptimize(alphabet);
  }
}
BENCHMARK(BM_KeyMixerMix)->ArgName("key")->Arg(1)->Arg(9)->Arg(26);

// One KeyMixer deriving from 256 unrelated alphabets in turn, as the
// dictionary attack derives one key's first alphabet from every pre-key's:
// the derivations do not wait for one another.
void BM_KeyMixerMixEach(benchmark::State& state) {
  const tavlock::KeyMixer mixer(Key(state.range(0)));
  std::vector<tavlock::Alphabet> froms(256);
  for (std::size_t i = 1; i < froms.size(); ++i) froms[i] = mixer.Mix(froms[i - 1]);
  std::size_t i = 0;
  for (auto _ : state) {
    tavlock::Alphabet alphabet = mixer.Mix(froms[i++ & 255]);
    benchmark::DoNotOptimize(alphabet);
  }
}
BENCHMARK(BM_KeyMixerMixEach)->ArgName("key")->Arg(1)->Arg(9)->Arg(26);

void BM_EncipherText(benchmark::State& state) {
  const std::string& text = PassText();
  const std::string key = Key(state.range(0));
  tavlock::NullAlphabetLog log;
  for (auto _ : state) {
    std::string out = tavlock::EncipherText(text, key, tavlock::PlainAlphabet, log);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  LabelKey(state, key);
}
BENCHMARK(BM_EncipherText)->ArgName("key")->Arg(1)->Arg(9)->Arg(26)->Arg(kMegabyteKey);

void BM_DecipherText(benchmark::State& state) {
  const std::string key = Key(state.range(0));
  tavlock::NullAlphabetLog log;
  const std::string cipher = tavlock::EncipherText(PassText(), key, tavlock::PlainAlphabet, log);
  for (auto _ : state) {
    std::string out = tavlock::DecipherText(cipher, key, tavlock::PlainAlphabet, log);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(cipher.size()));
  LabelKey(state, key);
}
BENCHMARK(BM_DecipherText)->ArgName("key")->Arg(1)->Arg(9)->Arg(26)->Arg(kMegabyteKey);

// The window's boxes hold UTF-16; one figure for that path.
void BM_EncipherTextUtf16(benchmark::State& state) {
  const std::string& bytes = PassText();
  const std::u16string text(bytes.begin(), bytes.end());
  const std::string key8 = Key(state.range(0));
  const std::u16string key(key8.begin(), key8.end());
  tavlock::NullAlphabetLog log;
  for (auto _ : state) {
    std::u16string out = tavlock::EncipherText(text, key, tavlock::PlainAlphabet, log);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(text.size() * sizeof(char16_t)));
  state.SetLabel("bytes are UTF-16 bytes");
}
BENCHMARK(BM_EncipherTextUtf16)->ArgName("key")->Arg(9);

// What the CLI does: one pass kept across iterations, each transforming a 256 KiB chunk in
// place. The chunk is transformed again every time, which is just as much work.
void TransformInPlace(benchmark::State& state, tavlock::CipherDirection direction) {
  std::string chunk = Prose(kChunkBytes);
  const std::string key = Key(state.range(0));
  tavlock::NullAlphabetLog log;
  tavlock::RunningAlphabet pass(direction, key, tavlock::PlainAlphabet, log);
  for (auto _ : state) {
    pass.Transform(chunk, chunk.data());
    benchmark::DoNotOptimize(chunk.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(chunk.size()));
  LabelKey(state, key);
}

void BM_TransformEncipher(benchmark::State& state) {
  TransformInPlace(state, tavlock::CipherDirection::Encipher);
}
BENCHMARK(BM_TransformEncipher)->ArgName("key")->Arg(1)->Arg(9)->Arg(26)->Arg(kMegabyteKey);

void BM_TransformDecipher(benchmark::State& state) {
  TransformInPlace(state, tavlock::CipherDirection::Decipher);
}
BENCHMARK(BM_TransformDecipher)->ArgName("key")->Arg(1)->Arg(9)->Arg(26);

// Grouping a cipher text; bytes counted on the input side.
void BM_FormatCipherText(benchmark::State& state) {
  tavlock::NullAlphabetLog log;
  const std::string cipher =
      tavlock::EncipherText(PassText(), "mintgrove", tavlock::PlainAlphabet, log);
  for (auto _ : state) {
    std::string out = tavlock::FormatCipherText(cipher);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(cipher.size()));
}
BENCHMARK(BM_FormatCipherText);

}  // namespace
