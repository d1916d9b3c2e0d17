/*
 * Gathers a key as cleaned letters from a file or from the terminal. Both sources read raw bytes
 * into a buffer and feed them piece by piece to a KeyLetters, which holds the bounded result until
 * it is moved out. The prompt also relies on two guards that undo their work on leaving: one
 * restores the terminal's settings, the other closes its descriptor.
 */
#include "key_input.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "file_io.h"
#include "signal_cleanup.h"
#include "tavlock/cipher.h"
#include "tavlock/cli/printable.h"
#include "text_join.h"

namespace tavlock::cli {
namespace {

constexpr std::size_t kKeptKeyLetters = 1024;
// /dev/zero never ends and holds no letter: a key file that is not a regular
// file is read up to this many bytes.
constexpr std::size_t kLongestStreamedKeyFile = std::size_t{1024} * 1024;
constexpr std::string_view kTerminal = "/dev/tty";

class KeyLetters {
 public:
  bool full() const { return letters_.size() >= kKeptKeyLetters; }
  void Feed(std::string_view piece) {
    if (letters_.size() >= kKeptKeyLetters) return;
    letters_ += CleanKey(piece);
    // The last piece can overshoot: 1000 letters kept plus 100 new ones make 1100, cut back to
    // 1024.
    if (letters_.size() > kKeptKeyLetters) letters_.resize(kKeptKeyLetters);
  }
  std::string Take() { return std::move(letters_); }

 private:
  std::string letters_;
};

// Puts the terminal's settings back however the prompt ends.
class EchoOff {
 public:
  explicit EchoOff(int fd) : fd_(fd) {
    if (tcgetattr(fd_, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;  // the Enter still moves to the next line
    // Registered before echo goes off, so that a signal between the two calls already finds the
    // settings to put back.
    RestoreTerminalOnSignal(fd_, saved_);
    active_ = tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
    if (!active_) RestoreTerminalOnSignal(-1, saved_);
  }
  ~EchoOff() {
    if (!active_) return;
    // The settings go back before the registration ends, so a signal in between is still covered.
    tcsetattr(fd_, TCSAFLUSH, &saved_);
    RestoreTerminalOnSignal(-1, saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

  bool active() const { return active_; }

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
};

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string ReadKeyFile(const std::string& path, std::string_view kind) {
  InputFile file(path);
  const std::optional<FileId> id = file.id();
  const bool bounded = !id || !id->regular;
  std::array<char, std::size_t{64} * 1024> buffer;
  KeyLetters letters;
  std::size_t bytes = 0;
  while (!letters.full()) {
    const std::size_t n = file.Read(buffer.data(), buffer.size());
    if (n == 0) break;
    bytes += n;
    // This counts raw bytes, not letters: sixteen full buffers make exactly 1 MiB and pass, one
    // byte more throws. A stream that yields 1024 letters sooner ends the loop first.
    if (bounded && bytes > kLongestStreamedKeyFile) {
      throw RunFailure(Cat({Printable(path == "-" ? "standard input" : path), ": a ", kind,
                            " file that is not a regular file may hold at most 1 MiB"}));
    }
    letters.Feed({buffer.data(), n});
  }
  return letters.Take();
}

std::optional<std::string> PromptForKey() {
  const FileDescriptor terminal(open(kTerminal.data(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (terminal.get() < 0) return std::nullopt;

  // Declared after the descriptor and so destroyed before it: the settings are restored while the
  // terminal is still open.
  const EchoOff echo_off(terminal.get());
  WriteAll(terminal.get(), "Key: ", kTerminal);
  KeyLetters letters;
  std::array<char, 4096> buffer;
  for (;;) {
    const std::size_t n = ReadSome(terminal.get(), buffer.data(), buffer.size(), kTerminal);
    if (n == 0) {
      // End of input without Enter: finish the prompt's line ourselves.
      if (echo_off.active()) WriteAll(terminal.get(), "\n", kTerminal);
      break;
    }
    const std::string_view piece(buffer.data(), n);
    const std::size_t end = piece.find('\n');
    // Without a line break `end` is npos and the whole piece is fed. Once the letters are full,
    // Feed drops the rest, but the loop still reads on to the Enter.
    letters.Feed(piece.substr(0, end));
    if (end != std::string_view::npos) break;
  }
  return letters.Take();
}

}  // namespace tavlock::cli
