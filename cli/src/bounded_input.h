// The inputs the attacks read whole, each with a bound, so that a device or
// a pipe that never ends (/dev/zero, `yes`) ends the run at once with a
// message instead of filling the memory. Lists have theirs in word_list.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavlock::cli {

// The cipher text crib examines: it holds the text and its letters, about
// two bytes of memory for each byte of text.
inline constexpr std::uint64_t kLongestExaminedText = 64ull << 20;
// A crib longer than this would not fit any text crib examines either.
inline constexpr std::uint64_t kLongestCrib = 1ull << 20;
// A puzzle is far shorter; every crib assess tries deciphers the whole text.
inline constexpr std::uint64_t kLongestAssessedText = 1ull << 20;
// A part's results with --top at its most are a few MiB.
inline constexpr std::uint64_t kLongestPartFile = 64ull << 20;

// The bound of one input, as messages name it: "a crib may hold at most
// 1 MiB".
struct InputBound {
  std::uint64_t bytes;
  std::string_view kind;  // "a crib", "a text crib examines"
};

// The whole content of a file, or of standard input for an absent name or
// "-". Throws RunFailure, naming the file and the bound, as soon as it
// holds more than `bound.bytes` bytes (a regular file before it is read).
std::string ReadBounded(const std::optional<std::string>& path, const InputBound& bound);

// "64 MiB", "1,024 bytes".
std::string Amount(std::uint64_t bytes);

}  // namespace tavlock::cli
