// Runs a program as a child with its standard streams on pipes, detached from
// any terminal, and collects what it wrote and how it ended.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace clitest {

// A timeout guards against a child that never ends, or waits for what it
// shows; it is no measure of speed. Under the sanitizers' runtimes the tool
// runs several times slower, and a busy CI machine slows it again as much,
// so every timeout stretches by this much there.
#ifdef TAVLOCK_CLI_SANITIZED
inline constexpr int kTimeoutStretch = 6;
#else
inline constexpr int kTimeoutStretch = 1;
#endif

struct ProcessOptions {
  // Bytes fed to standard input; standard input is /dev/null when absent.
  std::optional<std::string> input;
  // Feed `input` this many times over, for inputs too big to hold.
  std::size_t input_repeat = 1;
  // Count standard output's bytes without keeping them.
  bool discard_stdout = false;
  // Standard output goes to this file (say /dev/full) instead of a pipe.
  std::optional<std::string> stdout_path;
  // Close the reading end of standard output after this many bytes.
  std::optional<std::size_t> stdout_limit;
  // Start the child with SIGPIPE ignored rather than at its default.
  bool ignore_sigpipe = false;
  std::string working_directory = ".";
  // Run the child as this user and group (dropping every other group), as
  // root can; the child exits with status 125 when the switch fails.
  struct Credentials {
    uid_t uid;
    gid_t gid;
  };
  std::optional<Credentials> run_as;
  // A child still running after this long (times kTimeoutStretch) is killed
  // and reported as such.
  std::chrono::seconds timeout{60};
};

struct ProcessResult {
  int exit_code = -1;  // when it exited
  int signal = 0;      // when a signal ended it
  bool core_dumped = false;
  bool timed_out = false;
  std::string out;
  std::string err;
  std::uint64_t out_size = 0;  // bytes read from standard output, kept or not
  // The child's peak resident set (VmHWM), sampled while standard input is
  // fed, so it means the program only for inputs far larger than a pipe
  // holds; 0 when no sample was taken.
  std::size_t peak_rss_kib = 0;

  bool Exited(int code) const { return signal == 0 && !timed_out && exit_code == code; }
};

// The child runs in a session of its own, so it has no controlling terminal
// and /dev/tty cannot be opened.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options = {});

}  // namespace clitest
