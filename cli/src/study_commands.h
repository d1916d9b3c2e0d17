// tavlock-cli's commands for studying and breaking the cipher: trace, stats,
// crib and crack. Each throws the runner's failures (UsageFailure,
// RunFailure, BrokenPipe) and leaves reporting them to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tavlock::cli {

// What the four commands need of a command line, keys already resolved.
struct StudyRequest {
  std::optional<std::string> input_file;   // absent or "-": standard input
  std::optional<std::string> output_file;  // absent or "-": standard output
  bool json = false;
  // trace
  std::string key;
  std::string prekey;
  bool decrypt = false;
  bool mix = false;
  // crib
  std::optional<std::string> crib;
  std::optional<std::string> crib_file;
  std::optional<std::uint64_t> at;
  // crib and crack
  std::optional<std::string> prekeys_file;
  // crack
  std::optional<std::string> keys_file;  // absent: the system word list
  std::size_t top = 10;
  unsigned jobs = 0;  // 0: every usable processor
};

void RunTrace(const StudyRequest& request);
void RunStats(const StudyRequest& request);
void RunCrib(const StudyRequest& request);
// Returns normally after a whole search. After Ctrl+C it prints the best
// candidates found so far and then ends the process by the signal, as an
// interrupted program should.
void RunCrack(const StudyRequest& request);

}  // namespace tavlock::cli
