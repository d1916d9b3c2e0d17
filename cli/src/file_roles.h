// The parts files play in a tavlock-cli run, and the rules that keep a run
// from losing one. A command declares the files it reads and writes, each in
// its role, and CheckFiles refuses, before anything is read or written, the
// runs that would lose a file or never end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlock::cli {

class InputFile;
class OutputFile;

enum class FileRole : std::uint8_t {
  Input,       // the text: the file operand, or standard input
  KeyFile,     // --key-file
  PrekeyFile,  // --prekey-file
  CribFile,    // --crib-file
  PrekeyList,  // --prekeys
  KeyList,     // --keys
  Log,         // --log
  Output,      // -o, or standard output
  Report,      // what crib, crack and assess print, on standard output
  PlainText,   // the plain text an attack found: -o of crib and crack
  CrackPart,   // crack --merge: a part's results
};

// How messages name a file in its role: as a file ("the log cannot be
// written over the key file"), and by what it holds ("standard input cannot
// hold both the key and the text").
struct RoleEntry {
  FileRole role;
  std::string_view file;
  std::string_view content;
};

inline constexpr std::array kRoles{
    RoleEntry{FileRole::Input, "the input file", "the text"},
    RoleEntry{FileRole::KeyFile, "the key file", "the key"},
    RoleEntry{FileRole::PrekeyFile, "the pre-key file", "the pre-key"},
    RoleEntry{FileRole::CribFile, "the crib file", "the crib"},
    RoleEntry{FileRole::PrekeyList, "the pre-key list", "the pre-key list"},
    RoleEntry{FileRole::KeyList, "the key list", "the key list"},
    RoleEntry{FileRole::Log, "the log", "the log"},
    RoleEntry{FileRole::Output, "the output", "the output"},
    RoleEntry{FileRole::Report, "the report", "the report"},
    RoleEntry{FileRole::PlainText, "the plain text file", "the plain text"},
    RoleEntry{FileRole::CrackPart, "a part's results", "a part's results"},
};

constexpr const RoleEntry& RoleOf(FileRole role) { return kRoles[static_cast<std::size_t>(role)]; }

constexpr bool RolesAreInOrder() {
  for (std::size_t i = 0; i < kRoles.size(); ++i) {
    if (static_cast<std::size_t>(kRoles[i].role) != i) return false;
  }
  return true;
}
static_assert(RolesAreInOrder(), "the rows of kRoles follow FileRole");

// A file as a run uses it. "-" is standard input for a file read, standard
// output for one written.
struct FileUse {
  FileRole role;
  std::string path;
};

// The files one run reads and writes, in the order its messages name them.
class RunFiles {
 public:
  // A file the run reads, when `path` names one.
  RunFiles& Reads(FileRole role, const std::optional<std::string>& path);
  // A file the run writes, when `path` names one.
  RunFiles& Writes(FileRole role, const std::optional<std::string>& path);
  // The output is as long as what the run reads and written as it is read.
  RunFiles& OutputKeepsPace();
  // The output may replace the input (a cipher pass or the groups of a
  // text, written to a temporary file and put in place at the end); the
  // study commands' output never does, as a report in place of its own
  // input is a mistake.
  RunFiles& OutputMayReplaceInput();

  const std::vector<FileUse>& reads() const { return reads_; }
  const std::vector<FileUse>& writes() const { return writes_; }
  bool output_keeps_pace() const { return output_keeps_pace_; }
  bool output_may_replace_input() const { return output_may_replace_input_; }

 private:
  std::vector<FileUse> reads_;
  std::vector<FileUse> writes_;
  bool output_keeps_pace_ = false;
  bool output_may_replace_input_ = false;
};

// Refuses, before anything is read or written, the runs that would lose a
// file: a file written over one the run reads, by any route (a path, a
// descriptor the shell opened, such as `1<> FILE` or `>> FILE`, or a path
// naming one, as /dev/stdout or /dev/fd/3 do), two files written into one,
// standard input read twice, and output appended to its own input, which
// would grow until the disk is full. The output may replace the input where
// the run allows it, the input being read whole before the output is put in
// place, and a cipher pass may write over its input through a descriptor
// from the input's start, each chunk where it was read. Files are compared
// by what they are (device and inode, links followed), never by how they
// are spelled; devices, pipes and terminals are never refused. Throws
// UsageFailure, or RunFailure for an output the shell has already opened
// onto a file read, or UntoldFailure when standard error itself leads into
// one.
void CheckFiles(const RunFiles& files);

// The output can only be written in place (no temporary file can stand
// beside it), and it is the input: writing would destroy what is still to
// be read. Throws RunFailure.
void RefuseInPlaceOverInput(const OutputFile& output, const InputFile& input);

}  // namespace tavlock::cli
