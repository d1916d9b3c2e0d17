// What the long study commands (crack, assess) share while they run: one
// line of progress on a terminal, and Ctrl+C held back so that it stops the
// work instead of the process.
#pragma once

#include <signal.h>

#include <chrono>
#include <string>
#include <string_view>

namespace tavlock::cli {

// One line on standard error, rewritten in place; only when standard error
// is a terminal, and only once the run has taken a second (a quicker run
// shows nothing). Erased at the end.
class ProgressLine {
 public:
  ProgressLine();
  // Whether the line is worth building now: on a terminal, after the first
  // second.
  bool Due() const;
  void Show(std::string_view text);
  void Erase();
  double Seconds() const;

 private:
  bool terminal_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_;
};

// A count in a few digits: 950, 12.3k, 4.56M.
std::string ShortCount(double value);
// A time as a person reads it: "40 s", "3 min 20 s", "2 h 5 min", "?" when
// unknown.
std::string Duration(double seconds);

// Holds Ctrl+C back while it lives: threads started meanwhile inherit the
// blocked signal, and the calling thread asks Pending() at every progress
// report.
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

}  // namespace tavlock::cli
