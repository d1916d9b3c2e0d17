// The built tavlock-cli on a pseudo-terminal of its own, as a person at a
// terminal runs it: the tests read what it shows, type at it, send it
// signals and look at the terminal's settings.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "process.h"

namespace clitest {

struct TerminalOptions {
  std::string working_directory{};
  // Standard output onto this file instead of the terminal.
  std::optional<std::string> standard_output{};
  // The terminal's width and height (0: the system's default).
  unsigned short columns = 0;
  unsigned short rows = 0;
  // Set in the child's environment; LC_ALL and LC_CTYPE are unset first.
  std::optional<std::string> lang{};
};

class TerminalRun {
 public:
  // Starts the tool with `args`, as the session leader the new terminal
  // controls. started() says whether it could.
  TerminalRun(const std::vector<std::string>& args, const TerminalOptions& options) {
    std::vector<std::string> argv_strings = {TAVLOCK_CLI_PATH};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argv_strings) argv.push_back(arg.data());
    argv.push_back(nullptr);
    winsize size{};
    size.ws_col = options.columns;
    size.ws_row = options.rows;
    const bool sized = options.columns != 0 || options.rows != 0;
    child_ = forkpty(&terminal_, nullptr, nullptr, sized ? &size : nullptr);
    if (child_ == 0) {
      if (options.lang) {
        unsetenv("LC_ALL");
        unsetenv("LC_CTYPE");
        setenv("LANG", options.lang->c_str(), 1);
      }
      if (options.standard_output && !freopen(options.standard_output->c_str(), "w", stdout)) {
        _exit(126);
      }
      if (chdir(options.working_directory.c_str()) != 0) _exit(126);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }

  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  ~TerminalRun() {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (terminal_ >= 0) close(terminal_);
  }

  bool started() const { return child_ > 0; }

  // Reads what the terminal shows until `wanted` has appeared in all it has
  // shown, the tool closes the terminal, or `limit` passes (every limit
  // here is stretched by kTimeoutStretch); returns what this call read.
  // found() says whether `wanted` appeared.
  std::string ReadUntil(std::string_view wanted, std::chrono::milliseconds limit) {
    const std::size_t from = shown_.size();
    const auto deadline = std::chrono::steady_clock::now() + limit * kTimeoutStretch;
    found_ = shown_.find(wanted) != std::string::npos;
    while (!found_ && !closed_ && std::chrono::steady_clock::now() < deadline) {
      ReadSome();
      found_ = shown_.find(wanted) != std::string::npos;
    }
    return shown_.substr(from);
  }

  // Reads until the tool closes the terminal or `limit` passes.
  void ReadToEnd(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit * kTimeoutStretch;
    while (!closed_ && std::chrono::steady_clock::now() < deadline) ReadSome();
  }

  bool found() const { return found_; }
  // Everything the terminal has shown so far.
  const std::string& shown() const { return shown_; }

  // Whether the terminal echoes what is typed.
  bool Echoes() const {
    termios settings{};
    EXPECT_EQ(tcgetattr(terminal_, &settings), 0) << "the terminal's settings cannot be read";
    return (settings.c_lflag & ECHO) != 0;
  }

  // Types `keys` at the terminal; whether all were taken.
  bool Type(std::string_view keys) const {
    return write(terminal_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
  }

  void Signal(int signal_number) const { kill(child_, signal_number); }

  // The tool's wait status once it ends, or nullopt when it has not ended
  // within `limit` (the destructor then kills it).
  std::optional<int> Wait(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit * kTimeoutStretch;
    int status = 0;
    while (waitpid(child_, &status, WNOHANG) != child_) {
      if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    child_ = -1;
    return status;
  }

 private:
  void ReadSome() {
    pollfd ready{terminal_, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) return;
    char buffer[4096];
    const ssize_t n = read(terminal_, buffer, sizeof buffer);
    if (n <= 0) {
      closed_ = true;  // the tool has closed the terminal
      return;
    }
    shown_.append(buffer, static_cast<std::size_t>(n));
  }

  pid_t child_ = -1;
  int terminal_ = -1;
  std::string shown_;
  bool found_ = false;
  bool closed_ = false;
};

}  // namespace clitest
