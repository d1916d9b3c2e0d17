// tavlock-cli's commands for studying and breaking the cipher: trace, stats,
// crib and crack. Each throws the runner's failures (UsageFailure,
// RunFailure, BrokenPipe) and leaves reporting them to it.
#pragma once

#include <cstddef>
#include <string>

#include "tavlock/cli/command_line.h"

namespace tavlock::cli {

// What the four commands need: the command line as parsed, and what the
// runner resolved from it (the keys read, the counts checked).
struct StudyRequest {
  const Command& command;
  std::string key;     // trace
  std::string prekey;  // trace
  std::size_t top;     // crack: how many candidates to print
  unsigned jobs;       // crack: 0 for every usable processor
};

void RunTrace(const StudyRequest& request);
void RunStats(const StudyRequest& request);
void RunCrib(const StudyRequest& request);
// Returns normally after a whole search. After Ctrl+C it prints the best
// candidates found so far and then ends the process by the signal, as an
// interrupted program should.
void RunCrack(const StudyRequest& request);

}  // namespace tavlock::cli
