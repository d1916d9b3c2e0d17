/*
 * Shows a long search's progress and lets it stop in an orderly way on Ctrl+C. ProgressLine
 * redraws one line through Update and wipes it through Erase. InterruptWatch blocks SIGINT while
 * it lives, Pending polls for one that has arrived, and DieOfInterrupt ends the process by that
 * signal.
 */
#include "study_progress.h"

#include <pthread.h>
#include <unistd.h>

#include <cmath>

#include "file_io.h"
#include "text_join.h"
#include "text_output.h"

namespace tavlock::cli {

ProgressLine::ProgressLine()
    : terminal_(isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()),
      stage_start_(start_) {}

void ProgressLine::Update(std::string_view what, std::uint64_t done, std::uint64_t total,
                          std::string_view unit) {
  if (!terminal_) return;
  const auto now = std::chrono::steady_clock::now();
  // A new name restarts the clock for the rate, so the time left rests on the current stage alone.
  // The one-second wait below counts from construction.
  if (stage_ != what) {
    stage_ = what;
    stage_start_ = now;
  }
  if (now - start_ < std::chrono::seconds(1)) return;
  const double seconds = std::chrono::duration<double>(now - stage_start_).count();
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  const std::uint64_t percent = total == 0 ? 100 : done * 100 / total;
  std::string line = Cat({"\r", what, ": ", Count(done), " of ", Count(total), " ", unit, " (",
                          Number(percent), "%)"});
  if (rate > 0 && done < total) {
    line.append(", ").append(Duration(static_cast<double>(total - done) / rate)).append(" left");
  }
  // Clears what a longer earlier line left behind the new end.
  line.append("\x1b[K");
  try {
    WriteAll(STDERR_FILENO, line, "standard error");
    shown_ = true;
  } catch (...) {
    // Progress is a courtesy; the search goes on without it.
  }
}

void ProgressLine::Erase() {
  if (!shown_) return;
  shown_ = false;
  try {
    WriteAll(STDERR_FILENO, "\r\x1b[K", "standard error");
  } catch (...) {
  }
}

InterruptWatch::InterruptWatch() {
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  pthread_sigmask(SIG_BLOCK, &interrupt, &previous_);
}

InterruptWatch::~InterruptWatch() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

bool InterruptWatch::Pending() const {
  sigset_t pending;
  sigemptyset(&pending);
  return sigpending(&pending) == 0 && sigismember(&pending, SIGINT) == 1;
}

void DieOfInterrupt() {
  signal(SIGINT, SIG_DFL);
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  // While blocked, a raised SIGINT would only stay pending. The default action is set first
  // because a pending one strikes as soon as it is unblocked.
  pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
  raise(SIGINT);
  _exit(130);  // not reached
}

std::string Duration(double seconds) {
  if (!std::isfinite(seconds)) return "?";
  // Rounds before the unit is chosen: 59.6 gives "1 min 0 s", not "60 s".
  const auto whole = static_cast<std::uint64_t>(seconds + 0.5);
  if (whole < 60) return Cat({Number(whole), " s"});
  if (whole < 3600) return Cat({Number(whole / 60), " min ", Number(whole % 60), " s"});
  return Cat({Number(whole / 3600), " h ", Number(whole / 60 % 60), " min"});
}

}  // namespace tavlock::cli
