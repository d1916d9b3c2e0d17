/*
 * Reports progress on standard error and turns a held-back Ctrl+C into an orderly end. Update
 * builds a line with a share done and an estimate of the time left, and Show rewrites it in place
 * until Erase clears it. Separately, InterruptWatch blocks SIGINT so that the work can poll for
 * it, and DieOfInterrupt then lets the signal end the process.
 */
#include "progress_line.h"

#include <pthread.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>

#include "file_io.h"
#include "text_join.h"
#include "text_output.h"

namespace tavlock::cli {
namespace {

void WriteToTerminal(const std::string& text) {
  try {
    WriteAll(STDERR_FILENO, text, "standard error");
  } catch (...) {
    // Progress is a courtesy; the work goes on without it.
  }
}

}  // namespace

ProgressLine::ProgressLine()
    : terminal_(isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()),
      stage_start_(start_) {}

double ProgressLine::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

bool ProgressLine::Due() const { return terminal_ && Seconds() >= 1; }

void ProgressLine::Show(std::string_view text) {
  if (!Due()) return;
  // Appended piece by piece: g++ 12 at -O3 warns of a false -Wrestrict in
  // `"\r" + std::string`.
  std::string line(1, '\r');
  // The escape sequence clears to the end of the line, so a shorter text leaves nothing of a
  // longer one behind.
  line.append(text).append("\x1b[K");
  WriteToTerminal(line);
  shown_ = true;
}

void ProgressLine::Update(std::string_view what, std::uint64_t done, std::uint64_t total,
                          std::string_view unit) {
  if (!terminal_) return;
  const auto now = std::chrono::steady_clock::now();
  // A new stage restarts the clock, so the rate below does not count time spent on earlier ones.
  if (stage_ != what) {
    stage_ = what;
    stage_start_ = now;
  }
  if (!Due()) return;
  const double seconds = std::chrono::duration<double>(now - stage_start_).count();
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  const std::uint64_t percent = total == 0 ? 100 : done * 100 / total;
  std::string line = Cat({what, ": ", Count(done), " of ", Count(total), " ", unit, " (",
                          Number(percent), "%)"});
  // With 300 of 1200 done in 10 seconds the rate is 30 a second, and the remaining 900 give "30 s
  // left".
  if (rate > 0 && done < total) {
    line.append(", ").append(Duration(static_cast<double>(total - done) / rate)).append(" left");
  }
  Show(line);
}

void ProgressLine::Erase() {
  if (shown_) WriteToTerminal("\r\x1b[K");
  shown_ = false;
}

std::string ShortCount(double value) {
  if (value < 1e4) return Fixed(value, 0);
  if (value < 1e6) return Fixed(value / 1e3, value < 1e5 ? 1 : 0) + "k";
  if (value < 1e9) return Fixed(value / 1e6, value < 1e8 ? 1 : 0) + "M";
  return Fixed(value / 1e9, 1) + "G";
}

std::string Duration(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return "?";
  // From 9.95 on, one decimal would round to "10.0 s", so whole seconds take over.
  if (seconds < 9.95) return Fixed(seconds, 1) + " s";
  // Rounded before the unit is chosen: 59.6 becomes 60 and reads "1 min 0 s", not "60 s".
  const auto whole = static_cast<std::uint64_t>(std::llround(seconds));
  if (whole < 60) return Number(whole) + " s";
  if (whole < 3600) return Number(whole / 60) + " min " + Number(whole % 60) + " s";
  if (whole < std::uint64_t{48} * 3600) return Number(whole / 3600) + " h " + Number(whole / 60 % 60) + " min";
  return Number(whole / 86400) + " days";
}

InterruptWatch::InterruptWatch() {
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  pthread_sigmask(SIG_BLOCK, &interrupt, &previous_);
}

// If the previous mask let SIGINT through, one still pending is delivered here.
InterruptWatch::~InterruptWatch() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

bool InterruptWatch::Pending() const {
  sigset_t pending;
  sigemptyset(&pending);
  // Looking does not consume the signal: it stays pending, and later calls see it too.
  return sigpending(&pending) == 0 && sigismember(&pending, SIGINT) == 1;
}

void DieOfInterrupt() {
  // The default action must be in place before the signal is unblocked, since a pending one is
  // delivered at that moment; the raise covers the case where none was.
  signal(SIGINT, SIG_DFL);
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
  raise(SIGINT);
  _exit(130);  // not reached
}

}  // namespace tavlock::cli
