// Unbuffered file I/O over read(2) and write(2) for tavlock-cli.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "failures.h"

namespace tavlock::cli {

// Reads up to `size` bytes; 0 means end of input. Retries on EINTR.
std::size_t ReadSome(int fd, char* buffer, std::size_t size, std::string_view what);

// Writes all of `data`, across short writes and EINTR. EPIPE throws BrokenPipe.
void WriteAll(int fd, std::string_view data, std::string_view what);

// A file to read, or standard input for an absent name or "-".
class InputFile {
 public:
  explicit InputFile(const std::optional<std::string>& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::size_t Read(char* buffer, std::size_t size) { return ReadSome(fd_, buffer, size, name_); }

 private:
  int fd_ = 0;
  bool owned_ = false;
  std::string name_;
};

// Where output goes: standard output (for an absent name or "-"), or a named
// file. A regular file (or a new one) is written to a temporary file beside
// it that replaces it only on Publish(), so a failed run leaves it as it was
// and the output may name the input. Anything else that exists (a device, a
// FIFO) is written directly.
class OutputFile {
 public:
  explicit OutputFile(const std::optional<std::string>& path);
  ~OutputFile();  // removes an unpublished temporary file
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::string_view data) { WriteAll(fd_, data, name_); }
  // Closes the file, reporting any failure the kernel kept for the close.
  void Close();
  // Moves a closed temporary file over the target.
  void Publish();

 private:
  enum class Kind { StandardOutput, Direct, Replace };

  Kind kind_ = Kind::StandardOutput;
  int fd_ = 1;
  std::string name_;
  std::string target_;
  std::string temporary_;
  bool published_ = false;
};

}  // namespace tavlock::cli
