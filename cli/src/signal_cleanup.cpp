#include "signal_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>

namespace tavlock::cli {
namespace {

// Read by the signal handler, so plain atomics.
// Two outputs, each with its temporary file and a file the run created.
std::array<std::atomic<const char*>, 8> g_temporaries{};
std::atomic<int> g_terminal_fd{-1};
termios g_terminal_settings{};
std::atomic<bool> g_handlers_installed{false};

extern "C" void OnFatalSignal(int signal_number) {
  for (auto& temporary : g_temporaries) {
    if (const char* path = temporary.load()) unlink(path);
  }
  if (const int fd = g_terminal_fd.load(); fd >= 0) tcsetattr(fd, TCSANOW, &g_terminal_settings);
  // Die of the signal as if it had not been caught, so the parent sees it.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Every signal whose default action ends the process and that can be
// caught; the real-time signals are added at run time (SIGRTMIN is not a
// constant).
constexpr std::array kFatalSignals{
    SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
    SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSYS,
};

void CatchIfDefault(int signal_number) {
  struct sigaction previous {};
  // A signal the parent ignores stays ignored, and a handler already there
  // (a sanitizer's) stays in place.
  if (sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL ||
      (previous.sa_flags & SA_SIGINFO) != 0) {
    return;
  }
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

// Installed only while there is something to undo, so that a plain filter
// keeps every default disposition.
void InstallSignalHandlers() {
  if (g_handlers_installed.exchange(true)) return;
  for (const int signal_number : kFatalSignals) CatchIfDefault(signal_number);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    CatchIfDefault(signal_number);
  }
}

}  // namespace

void RemoveOnSignal(const char* path) {
  InstallSignalHandlers();
  for (auto& temporary : g_temporaries) {
    const char* expected = nullptr;
    if (temporary.compare_exchange_strong(expected, path)) return;
  }
}

void ForgetOnSignal(const char* path) {
  for (auto& temporary : g_temporaries) {
    const char* expected = path;
    if (temporary.compare_exchange_strong(expected, nullptr)) return;
  }
}

void RestoreTerminalOnSignal(int fd, const termios& settings) {
  if (fd < 0) {
    g_terminal_fd.store(-1);
    return;
  }
  InstallSignalHandlers();
  g_terminal_settings = settings;
  g_terminal_fd.store(fd);
}

}  // namespace tavlock::cli
