// The engine's pass in WebAssembly, as the page's module runs it: what
// BM_TransformEncipher and BM_TransformDecipher measure natively (engine_bench),
// one pass kept across rounds, a chunk transformed in place each round. Built
// twice, with the vector pass and held to the portable one, and driven by
// pass_bench.mjs, which runs both in one process, alternating. Figures only.
#include <chrono>
#include <cstddef>
#include <string>

#include "tavlock/cipher.h"

namespace {

std::string Key(int length) {
  switch (length) {
    case 1:
      return "q";
    case 9:
      return "mintgrove";
    default:
      return std::string("thequickbrownfoxjumpsovert").substr(0, static_cast<std::size_t>(length));
  }
}

template <typename CharT>
double Microseconds(const std::basic_string<CharT>& text, tavlock::CipherDirection direction,
                    int key_length, int rounds) {
  std::basic_string<CharT> chunk = text;
  const std::string key8 = Key(key_length);
  const std::basic_string<CharT> key(key8.begin(), key8.end());
  tavlock::NullAlphabetLog log;
  tavlock::RunningAlphabet pass(direction, key, tavlock::PlainAlphabet, log);
  pass.Transform(chunk, chunk.data());  // the browser's optimised code, not its first
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < rounds; ++round) pass.Transform(chunk, chunk.data());
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / rounds;
}

}  // namespace

// Microseconds per pass over `size` bytes at `text` (as UTF-16 units, one per
// byte, when `utf16` is set), the mean of `rounds`.
extern "C" double MeasureTransform(const char* text, std::size_t size, int decipher, int key_length,
                                   int utf16, int rounds) {
  const std::string bytes(text, size);
  const auto direction =
      decipher ? tavlock::CipherDirection::Decipher : tavlock::CipherDirection::Encipher;
  if (utf16) {
    return Microseconds(std::u16string(bytes.begin(), bytes.end()), direction, key_length, rounds);
  }
  return Microseconds(bytes, direction, key_length, rounds);
}
