// Runs a program as a child with its standard streams on pipes, detached from
// any terminal, and collects what it wrote and how it ended.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace clitest {

struct ProcessOptions {
  // Bytes fed to standard input; standard input is /dev/null when absent.
  std::optional<std::string> input;
  // Standard output goes to this file (say /dev/full) instead of a pipe.
  std::optional<std::string> stdout_path;
  // Close the reading end of standard output after this many bytes.
  std::optional<std::size_t> stdout_limit;
  // Start the child with SIGPIPE ignored rather than at its default.
  bool ignore_sigpipe = false;
  std::string working_directory = ".";
  // A child still running after this long is killed and reported as such.
  std::chrono::seconds timeout{60};
};

struct ProcessResult {
  int exit_code = -1;  // when it exited
  int signal = 0;      // when a signal ended it
  bool core_dumped = false;
  bool timed_out = false;
  std::string out;
  std::string err;

  bool Exited(int code) const { return signal == 0 && !timed_out && exit_code == code; }
};

// The child runs in a session of its own, so it has no controlling terminal
// and /dev/tty cannot be opened.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options = {});

}  // namespace clitest
