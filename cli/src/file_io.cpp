#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "signal_cleanup.h"

namespace tavlock::cli {
namespace {

// The descriptor a path names by its spelling alone, as the kernel's
// /dev/fd and /proc/<pid>/fd show them.
std::optional<int> DescriptorNumber(std::string_view path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  const std::string own = "/proc/" + std::to_string(getpid()) + "/fd/";
  for (const std::string_view prefix :
       {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
        std::string_view("/proc/thread-self/fd/"), std::string_view(own)}) {
    if (!path.starts_with(prefix)) continue;
    const std::string_view digits = path.substr(prefix.size());
    int fd = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
    if (error == std::errc{} && end == digits.data() + digits.size() && !digits.empty() &&
        digits[0] != '+' && digits[0] != '-') {
      return fd;
    }
  }
  return std::nullopt;
}

std::optional<FileId> IdOf(const struct stat& status) {
  return FileId{status.st_dev, status.st_ino, S_ISREG(status.st_mode)};
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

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

std::optional<FileId> IdOfDescriptor(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return std::nullopt;
  return IdOf(status);
}

std::optional<FileId> IdOfPath(const std::string& path) {
  if (const std::optional<int> fd = DescriptorNamed(path)) return IdOfDescriptor(*fd);
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return IdOf(status);
}

std::optional<int> DescriptorNamed(const std::string& path) {
  std::string current = path;
  // As many links as the kernel follows in one path.
  for (int links = 0; links <= 40; ++links) {
    if (const std::optional<int> fd = DescriptorNumber(current)) {
      if (fcntl(*fd, F_GETFD) == -1) return std::nullopt;
      return fd;
    }
    char target[PATH_MAX];
    const ssize_t length = readlink(current.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return std::nullopt;
    std::string next(target, static_cast<std::size_t>(length));
    if (next.starts_with('/')) {
      current = std::move(next);
    } else {
      current = DirectoryOf(current);
      current += '/';
      current += next;
    }
  }
  return std::nullopt;
}

InputFile::InputFile(const std::optional<std::string>& path) {
  if (!path || *path == "-") {
    name_ = "standard input";
    return;
  }
  name_ = *path;
  if (const std::optional<int> fd = DescriptorNamed(*path)) {
    fd_ = *fd;
    return;
  }
  fd_ = open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) ThrowSystemError(name_, errno);
  owned_ = true;
  posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

std::optional<std::uint64_t> InputFile::RegularSize() const {
  struct stat status {};
  if (fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(status.st_size);
}

InputFile::~InputFile() {
  if (owned_) close(fd_);
}

namespace {

// The path of the file an open descriptor refers to, as the kernel resolved
// it; `fallback`'s real path where /proc is not there.
std::string RealPathOf(int fd, const std::string& fallback) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  char target[PATH_MAX];
  const ssize_t length = readlink(link.c_str(), target, sizeof target);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof target && target[0] == '/') {
    return std::string(target, static_cast<std::size_t>(length));
  }
  if (const std::unique_ptr<char, decltype(&std::free)> resolved(
          realpath(fallback.c_str(), nullptr), &std::free);
      resolved) {
    return resolved.get();
  }
  return fallback;
}

// Whether rename(2) may replace `file` in `directory`: in a sticky directory
// only the owner of the file or of the directory (or root) may.
bool RenameMayReplace(const std::string& directory, const struct stat& file) {
  struct stat status {};
  if (stat(directory.c_str(), &status) != 0) return false;
  if ((status.st_mode & S_ISVTX) == 0) return true;
  const uid_t user = geteuid();
  return user == 0 || file.st_uid == user || status.st_uid == user;
}

}  // namespace

OutputFile::OutputFile(const std::optional<std::string>& path) {
  if (!path || *path == "-") {
    name_ = "standard output";
    id_ = IdOfDescriptor(fd_);
    return;
  }
  name_ = *path;
  if (const std::optional<int> fd = DescriptorNamed(*path)) {
    fd_ = *fd;
    id_ = IdOfDescriptor(fd_);
    return;
  }
  Open(*path);
}

void OutputFile::Open(const std::string& path) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC;
  // A new file, or (EEXIST) an existing one or a link, opened as `>` opens it.
  int fd = open(path.c_str(), kFlags | O_EXCL, 0666);
  bool created = fd >= 0;
  if (fd < 0 && errno == EEXIST) {
    struct stat status {};
    const bool dangling = stat(path.c_str(), &status) != 0 && errno == ENOENT;
    fd = open(path.c_str(), kFlags, 0666);
    created = fd >= 0 && dangling;
  }
  if (fd < 0) ThrowSystemError(name_, errno);

  struct stat status {};
  if (fstat(fd, &status) != 0) {
    const int error = errno;
    close(fd);
    ThrowSystemError(name_, error);
  }
  id_ = IdOf(status);
  if (!S_ISREG(status.st_mode)) {
    // A device, FIFO or socket: renaming over it would replace /dev/null
    // with a file.
    kind_ = Kind::Direct;
    fd_ = fd;
    return;
  }

  target_ = RealPathOf(fd, path);
  created_ = created;
  if (created_) RemoveOnSignal(target_.c_str());
  const std::string directory = DirectoryOf(target_);
  if (RenameMayReplace(directory, status)) {
    temporary_ = directory + "/.tavlock-cli.XXXXXX";
    const int temporary_fd = mkostemp(temporary_.data(), O_CLOEXEC);
    if (temporary_fd >= 0) {
      close(fd);
      kind_ = Kind::Replace;
      fd_ = temporary_fd;
      RemoveOnSignal(temporary_.c_str());
      if (!created_ && fchown(fd_, status.st_uid, status.st_gid) != 0) {
        // Only root may give the file away; the caller's own ownership will do.
      }
      if (fchmod(fd_, status.st_mode & 07777) != 0) ThrowSystemError(name_, errno);
      return;
    }
  }
  // No temporary file can stand beside it: write it in place, as `>` would.
  kind_ = Kind::InPlace;
  fd_ = fd;
}

OutputFile::~OutputFile() {
  if (kind_ != Kind::Descriptor && fd_ >= 0) close(fd_);
  if (published_) return;
  if (kind_ == Kind::Replace) {
    unlink(temporary_.c_str());
    ForgetOnSignal(temporary_.c_str());
  }
  // A file this run created goes again, unless something else took its name.
  if (created_ && IdOfPath(target_) == id_) unlink(target_.c_str());
  ForgetTarget();
}

void OutputFile::ForgetTarget() {
  if (created_) ForgetOnSignal(target_.c_str());
}

void OutputFile::Write(std::string_view data) {
  if (kind_ == Kind::InPlace && !emptied_) {
    if (ftruncate(fd_, 0) != 0) ThrowSystemError(name_, errno);
    emptied_ = true;
  }
  WriteAll(fd_, data, name_);
}

void OutputFile::Close() {
  if (fd_ < 0) return;
  if (kind_ == Kind::InPlace && !emptied_) Write({});
  // Another descriptor than standard output (standard error for --log
  // /dev/stderr) stays open: messages may still need it.
  if (kind_ == Kind::Descriptor && fd_ != STDOUT_FILENO) {
    fd_ = -1;
    return;
  }
  const int fd = fd_;
  fd_ = -1;
  // Linux releases the descriptor even when close() fails, so no retry.
  if (close(fd) != 0 && errno != EINTR) ThrowSystemError(name_, errno);
}

void OutputFile::Publish() {
  if (published_) return;
  if (kind_ == Kind::Replace) {
    if (rename(temporary_.c_str(), target_.c_str()) != 0) ThrowSystemError(name_, errno);
    ForgetOnSignal(temporary_.c_str());
  }
  published_ = true;
  ForgetTarget();
}

}  // namespace tavlock::cli
