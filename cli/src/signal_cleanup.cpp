#include "signal_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>

namespace tavlock::cli {
namespace {

// Read by the signal handler, so plain atomics.
std::array<std::atomic<const char*>, 4> g_temporaries{};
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

// Installed only while there is something to undo, so that a plain filter
// keeps every default disposition. A signal the parent ignores stays ignored.
void InstallSignalHandlers() {
  if (g_handlers_installed.exchange(true)) return;
  for (const int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE}) {
    struct sigaction previous {};
    if (sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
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
