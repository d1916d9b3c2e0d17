// What a long attack shows and honours while it runs: a progress line on
// standard error when it is a terminal, and Ctrl+C held back so that it
// stops the search instead of the process.
#pragma once

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavlock::cli {

// One line on standard error, rewritten in place and erased at the end; only
// on a terminal, and only once the run has taken longer than a second.
class ProgressLine {
 public:
  ProgressLine();
  ~ProgressLine() { Erase(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // "<what>: 12,345 of 100,000 <unit> (12%), 3 s left".
  void Update(std::string_view what, std::uint64_t done, std::uint64_t total,
              std::string_view unit);
  void Erase();

 private:
  bool terminal_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_;
  // Where the current stage started, for its rate.
  std::string stage_;
  std::chrono::steady_clock::time_point stage_start_;
};

// Holds SIGINT back from the moment it is made: threads started after it
// inherit the blocked signal, and the calling thread looks for a pending one
// with Pending().
class InterruptWatch {
 public:
  InterruptWatch();
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  bool Pending() const;

 private:
  sigset_t previous_{};
};

// Ends the process by the SIGINT it held back, as an interrupted program
// should, so that a calling shell stops too.
[[noreturn]] void DieOfInterrupt();

// A duration for people: "45 s", "3 min 20 s", "2 h 5 min".
std::string Duration(double seconds);

}  // namespace tavlock::cli
