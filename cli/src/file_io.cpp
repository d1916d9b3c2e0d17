#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "signal_cleanup.h"
#include "tavlock/cli/printable.h"

namespace tavlock::cli {
namespace {

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

void ThrowSystemError(std::string_view what, int error) {
  // std::strerror may share one buffer between threads; the category's
  // message is a string of its own.
  std::string message = Printable(what);
  message.append(": ").append(std::system_category().message(error));
  throw RunFailure(message);
}

std::size_t ReadSome(int fd, char* buffer, std::size_t size, std::string_view what) {
  for (;;) {
    const ssize_t n = read(fd, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) ThrowSystemError(what, errno);
  }
}

void WriteAll(int fd, std::string_view data, std::string_view what) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n > 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EPIPE) {
      throw BrokenPipe{};
    } else if (n < 0 && errno != EINTR) {
      ThrowSystemError(what, errno);
    } else if (n == 0) {
      ThrowSystemError(what, EIO);
    }
  }
}

InputFile::InputFile(const std::optional<std::string>& path) {
  if (!path || *path == "-") {
    name_ = "standard input";
    return;
  }
  name_ = *path;
  fd_ = open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) ThrowSystemError(name_, errno);
  owned_ = true;
  posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

InputFile::~InputFile() {
  if (owned_) close(fd_);
}

OutputFile::OutputFile(const std::optional<std::string>& path) {
  if (!path || *path == "-") {
    name_ = "standard output";
    return;
  }
  name_ = *path;
  target_ = *path;

  // Replace the file a symbolic link points to, not the link.
  struct stat status {};
  if (lstat(target_.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    if (const std::unique_ptr<char, decltype(&std::free)> resolved(
            realpath(target_.c_str(), nullptr), &std::free);
        resolved) {
      target_ = resolved.get();
    }
  }

  bool exists = false;
  mode_t mode = 0666 & ~CurrentUmask();
  if (stat(target_.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) {
      // A device or FIFO is written in place: renaming over it would replace
      // /dev/null with a file.
      kind_ = Kind::Direct;
      fd_ = open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (fd_ < 0) ThrowSystemError(name_, errno);
      return;
    }
    // Replacing needs only the directory's permission; keep a read-only file.
    if (access(target_.c_str(), W_OK) != 0) ThrowSystemError(name_, errno);
    exists = true;
    mode = status.st_mode & 0777;
  } else if (errno != ENOENT) {
    ThrowSystemError(name_, errno);
  }

  kind_ = Kind::Replace;
  temporary_ = DirectoryOf(target_) + "/.tavlock-cli.XXXXXX";
  fd_ = mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) ThrowSystemError(name_, errno);
  RemoveOnSignal(temporary_.c_str());
  if (exists && fchown(fd_, status.st_uid, status.st_gid) != 0) {
    // Only root may give the file away; the caller's own ownership will do.
  }
  if (fchmod(fd_, mode) != 0) ThrowSystemError(name_, errno);
}

OutputFile::~OutputFile() {
  if (kind_ != Kind::StandardOutput && fd_ >= 0) close(fd_);
  if (kind_ == Kind::Replace && !published_) {
    unlink(temporary_.c_str());
    ForgetOnSignal(temporary_.c_str());
  }
}

void OutputFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  // Linux releases the descriptor even when close() fails, so no retry.
  if (close(fd) != 0 && errno != EINTR) ThrowSystemError(name_, errno);
}

void OutputFile::Publish() {
  if (kind_ != Kind::Replace || published_) return;
  if (rename(temporary_.c_str(), target_.c_str()) != 0) ThrowSystemError(name_, errno);
  published_ = true;
  ForgetOnSignal(temporary_.c_str());
}

}  // namespace tavlock::cli
