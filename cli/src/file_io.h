// Unbuffered file I/O over read(2) and write(2) for tavlock-cli, and the
// identity of the files a run reads and writes.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "failures.h"

namespace tavlock::cli {

// Reads up to `size` bytes; 0 means end of input. Retries on EINTR.
std::size_t ReadSome(int fd, char* buffer, std::size_t size, std::string_view what);

// Writes all of `data`, across short writes and EINTR. EPIPE throws BrokenPipe.
void WriteAll(int fd, std::string_view data, std::string_view what);

// What a file is, whatever it is called: its device and inode.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool regular = false;
  bool operator==(const FileId& other) const {
    return device == other.device && inode == other.inode;
  }
};

// The file an open descriptor refers to, or the one a path leads to after
// following its links; nothing when there is none.
std::optional<FileId> IdOfDescriptor(int fd);
std::optional<FileId> IdOfPath(const std::string& path);

// The open descriptor a path names, as /dev/stdout, /dev/fd/3 or
// /proc/self/fd/3 do, directly or through links to them. Writing through such
// a path writes to the descriptor itself, as a shell's redirection would,
// instead of opening the file behind it afresh.
std::optional<int> DescriptorNamed(const std::string& path);

// How much a command reads at a time, into the one buffer its read loop
// allocates: memory stays flat for any input size.
//
// encrypt, decrypt and format, and an input read whole: big enough that
// system calls cost little next to the cipher, small enough to stay in
// cache.
inline constexpr std::size_t kChunkSize = std::size_t{256} * 1024;
// trace and stats work far harder on each byte than a cipher pass (trace
// writes a line or more for every letter), so a read costs them little at a
// quarter of the size; stats holds the statistics of a chunk's periods until
// they are printed.
inline constexpr std::size_t kStudyChunkSize = std::size_t{64} * 1024;

// A file to read: standard input for an absent name or "-", the descriptor
// itself for a name like /dev/stdin, else the file opened.
class InputFile {
 public:
  explicit InputFile(const std::optional<std::string>& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::size_t Read(char* buffer, std::size_t size) { return ReadSome(fd_, buffer, size, name_); }
  std::optional<FileId> id() const { return IdOfDescriptor(fd_); }
  // The size of a regular file; nothing for a pipe, a device or a socket.
  std::optional<std::uint64_t> RegularSize() const;

 private:
  int fd_ = 0;
  bool owned_ = false;
  std::string name_;
};

// Where output goes.
//
// Standard output (an absent name or "-") and paths that name a descriptor
// are written through the descriptor, as a shell redirection writes, and so
// are devices, FIFOs and sockets.
//
// A named file is first opened as `>` opens it, but without emptying it:
// O_CREAT without O_NOFOLLOW, so the kernel makes its own checks on the path
// (permissions; fs.protected_symlinks refusing a link another user planted
// in a sticky world-writable directory; fs.protected_regular), a dangling
// link gets its target created as `>` would, and the descriptor tells which
// file the path leads to. A regular file is then written to a temporary file
// beside that file, the link's target, which replaces it only on Publish():
// a failed run leaves it as it was, and the output may name the input. A
// file this run created is removed again unless published.
//
// Where no temporary file can be made beside it (a directory the user may
// not write) or no rename could replace it (a sticky directory and a file of
// another user), the file is written in place, as `>` would: emptied at the
// first write, no longer replaced atomically.
class OutputFile {
 public:
  explicit OutputFile(const std::optional<std::string>& path);
  ~OutputFile();  // removes an unpublished temporary file, and a file it created
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::string_view data);
  // Closes the file, reporting any failure the kernel kept for the close.
  void Close();
  // Moves a closed temporary file over the target.
  void Publish();

  // The file written to: the target itself, not its temporary file.
  std::optional<FileId> id() const { return id_; }
  // The file is written in place, so reading it while writing would lose it.
  bool in_place() const { return kind_ == Kind::InPlace; }
  const std::string& name() const { return name_; }

 private:
  enum class Kind { Descriptor, Direct, Replace, InPlace };

  void Open(const std::string& path);
  void ForgetTarget();

  Kind kind_ = Kind::Descriptor;
  int fd_ = 1;          // where writes go
  int target_fd_ = -1;  // the target as opened, while it is open
  std::optional<FileId> id_;
  std::string name_;
  std::string target_;     // the target's real path, for Replace and a created file
  std::string temporary_;  // Replace
  bool created_ = false;
  bool emptied_ = false;  // InPlace
  bool published_ = false;
};

}  // namespace tavlock::cli
