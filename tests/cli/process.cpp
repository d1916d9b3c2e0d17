/*
 * Forks and executes a program, then feeds its input and drains both its outputs from one poll
 * loop, so that neither process waits for ever on a full pipe. Once both outputs are closed, the
 * child is reaped under the same deadline. Setup errors in the parent are thrown, while those in
 * the child show as exit status 125 (credentials), 126 (streams or directory) or 127 (exec). A
 * descriptor of -1 means closed throughout, and the poll loop builds its list from that.
 */
#include "process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace clitest {
namespace {

// Reads errno, so call it straight after the call that failed.
[[noreturn]] void Fail(std::string_view what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Close-on-exec keeps the extra ends out of the program: if it held the writing end of its own
// input, it would not see the end of that input.
struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) Fail("pipe2");
    read = fds[0];
    write = fds[1];
  }
  ~Pipe() {
    CloseFd(read);
    CloseFd(write);
  }
};

// Moves `fd` onto `target` in the child; dup2 clears close-on-exec.
void MoveTo(int fd, int target) {
  if (dup2(fd, target) < 0) _exit(126);
}

// The peak resident set of a running process, from /proc: only the program
// it runs now counts, not the test's own pages the child had before exec.
// 0 once it has exited.
std::size_t PeakRssKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::stoul(line.substr(6));
  }
  return 0;
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
  // Feeding a child that has already gone must fail with EPIPE, not kill us.
  signal(SIGPIPE, SIG_IGN);

  // The argument pointers refer into these strings, so the vector must not change once they are
  // taken.
  std::vector<std::string> argv_strings;
  argv_strings.push_back(program);
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argv_strings) argv.push_back(arg.data());
  argv.push_back(nullptr);

  Pipe in;
  Pipe out;
  Pipe err;
  int null_in = -1;
  int stdout_file = -1;
  if (!options.input) {
    null_in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null_in < 0) Fail("/dev/null");
  }
  if (options.stdout_path) {
    stdout_file = open(options.stdout_path->c_str(), O_WRONLY | O_CLOEXEC);
    if (stdout_file < 0) Fail(*options.stdout_path);
  }

  const pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    setsid();
    // The user goes last: once root is given up, changing the groups would be refused.
    if (options.run_as && (setgroups(0, nullptr) != 0 || setgid(options.run_as->gid) != 0 ||
                           setuid(options.run_as->uid) != 0)) {
      _exit(125);
    }
    // An ignored signal stays ignored across exec, so the parent's own setting must be undone
    // here.
    signal(SIGPIPE, options.ignore_sigpipe ? SIG_IGN : SIG_DFL);
    MoveTo(options.input ? in.read : null_in, STDIN_FILENO);
    MoveTo(options.stdout_path ? stdout_file : out.write, STDOUT_FILENO);
    MoveTo(err.write, STDERR_FILENO);
    if (chdir(options.working_directory.c_str()) != 0) _exit(126);
    execv(program.c_str(), argv.data());
    _exit(127);
  }

  // While the parent holds a writing end, reading that pipe would not reach its end even after the
  // child exits.
  CloseFd(in.read);
  CloseFd(out.write);
  CloseFd(err.write);
  if (null_in >= 0) close(null_in);
  if (stdout_file >= 0) close(stdout_file);
  if (!options.input) CloseFd(in.write);
  if (options.stdout_path) CloseFd(out.read);
  // A blocking write could stall on a full pipe while the child stalls on its own unread output.
  if (in.write >= 0) fcntl(in.write, F_SETFL, O_NONBLOCK);

  ProcessResult result;
  const std::string_view input = options.input ? std::string_view(*options.input) : "";
  std::string_view pending = input;
  std::size_t rounds_left = input.empty() ? 0 : options.input_repeat;
  if (in.write >= 0 && rounds_left == 0) CloseFd(in.write);
  auto sample_rss = [&] { result.peak_rss_kib = std::max(result.peak_rss_kib, PeakRssKib(pid)); };
  const auto deadline = std::chrono::steady_clock::now() + options.timeout * kTimeoutStretch;
  char buffer[65536];

  while (out.read >= 0 || err.read >= 0) {
    pollfd fds[3];
    nfds_t count = 0;
    int* owners[3];
    if (in.write >= 0) {
      fds[count] = {in.write, POLLOUT, 0};
      owners[count++] = &in.write;
    }
    if (out.read >= 0) {
      fds[count] = {out.read, POLLIN, 0};
      owners[count++] = &out.read;
    }
    if (err.read >= 0) {
      fds[count] = {err.read, POLLIN, 0};
      owners[count++] = &err.read;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Checked before poll, which takes a negative timeout as no limit.
    if (left.count() <= 0) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    const int ready = poll(fds, count, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) Fail("poll");
    for (nfds_t i = 0; ready > 0 && i < count; ++i) {
      if (fds[i].revents == 0) continue;
      int& fd = *owners[i];
      if (&fd == &in.write) {
        const ssize_t n = write(fd, pending.data(), pending.size());
        if (n > 0) pending.remove_prefix(static_cast<std::size_t>(n));
        // With three repeats the count goes 3, 2, 1, refilling twice; the third emptying takes it
        // to 0 and closes the input.
        if (pending.empty() && --rounds_left > 0) {
          pending = input;
          if (rounds_left % 16 == 0) sample_rss();
        }
        if ((n < 0 && errno != EAGAIN && errno != EINTR) || pending.empty()) {
          sample_rss();
          CloseFd(fd);
        }
        continue;
      }
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {
        CloseFd(fd);
        continue;
      }
      const bool is_out = &fd == &out.read;
      if (is_out) result.out_size += static_cast<std::uint64_t>(n);
      if (!is_out || !options.discard_stdout) {
        (is_out ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      }
      // The size counts what was read, so it may pass the limit: a limit of 10 met by a read of
      // 4096 keeps 10 bytes and reports 4096.
      if (is_out && options.stdout_limit && result.out_size >= *options.stdout_limit) {
        if (result.out.size() > *options.stdout_limit) result.out.resize(*options.stdout_limit);
        CloseFd(fd);
      }
    }
  }
  CloseFd(in.write);

  // A child may close its streams and still hang: keep the deadline.
  int status = 0;
  for (;;) {
    // After a kill the wait may block, since the child is bound to end.
    const pid_t done = waitpid(pid, &status, result.timed_out ? 0 : WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) Fail("waitpid");
    if (done == 0 && std::chrono::steady_clock::now() >= deadline) {
      result.timed_out = true;
      kill(pid, SIGKILL);
    } else if (done == 0) {
      usleep(1000);
    }
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
    result.core_dumped = WCOREDUMP(status);
  }
  return result;
}

}  // namespace clitest
