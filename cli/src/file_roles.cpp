#include "file_roles.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "failures.h"
#include "file_io.h"
#include "tavlock/cli/printable.h"
#include "text_join.h"

namespace tavlock::cli {
namespace {

// Whether a file read is standard input under another name: "-",
// /dev/stdin, or the same pipe or terminal reached by a path.
bool IsStandardInput(const std::string& path) {
  if (path == "-") return true;
  if (const std::optional<int> fd = DescriptorNamed(path)) return *fd == STDIN_FILENO;
  const std::optional<FileId> input = IdOfDescriptor(STDIN_FILENO);
  return input && !input->regular && IdOfPath(path) == input;
}

// A file read, as the checks see it.
struct Source {
  FileRole role;
  std::string name;  // for messages
  std::optional<FileId> id;
};

// Where a file written goes before it is opened: a descriptor (standard
// output for "-"), or a path, which may not exist yet.
struct Destination {
  FileRole role;
  std::optional<int> fd;
  std::optional<FileId> id;
  std::string path;
};

Destination DestinationOf(const FileUse& use) {
  if (use.path == "-") return {use.role, STDOUT_FILENO, IdOfDescriptor(STDOUT_FILENO), {}};
  if (const std::optional<int> fd = DescriptorNamed(use.path)) {
    return {use.role, fd, IdOfDescriptor(*fd), use.path};
  }
  return {use.role, std::nullopt, IdOfPath(use.path), use.path};
}

bool SameFile(const Destination& a, const Destination& b) {
  if (a.fd && b.fd) return *a.fd == *b.fd;
  if (a.id && b.id) return *a.id == *b.id && a.id->regular;
  if (a.id || b.id || a.fd || b.fd) return false;
  // Neither exists yet: only its existing part is resolved, so both start
  // from the same absolute form.
  const auto resolved = [](const std::string& path, std::error_code& error) {
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? absolute : std::filesystem::weakly_canonical(absolute, error);
  };
  std::error_code a_error, b_error;
  const auto a_path = resolved(a.path, a_error);
  const auto b_path = resolved(b.path, b_error);
  return !a_error && !b_error && a_path == b_path;
}

// Written through a descriptor onto the input, the output lands in the file
// being read. Only an output as long as what it reads, written from the
// start, keeps behind the reading; past the start, or longer (the groups,
// the log), it overtakes the reading, and the input never ends.
bool TrailsReading(const Destination& destination, const RunFiles& files) {
  if (destination.role != FileRole::Output || !files.output_keeps_pace()) return false;
  const int flags = fcntl(*destination.fd, F_GETFL);
  return (flags < 0 || (flags & O_APPEND) == 0) && lseek(*destination.fd, 0, SEEK_CUR) <= 0;
}

}  // namespace

RunFiles& RunFiles::Reads(FileRole role, const std::optional<std::string>& path) {
  if (path) reads_.push_back({role, *path});
  return *this;
}

RunFiles& RunFiles::Writes(FileRole role, const std::optional<std::string>& path) {
  if (path) writes_.push_back({role, *path});
  return *this;
}

RunFiles& RunFiles::OutputKeepsPace() {
  output_keeps_pace_ = true;
  return *this;
}

RunFiles& RunFiles::OutputMayReplaceInput() {
  output_may_replace_input_ = true;
  return *this;
}

void CheckFiles(const RunFiles& files) {
  std::vector<Source> sources;
  std::vector<std::string_view> on_standard_input;
  for (const FileUse& use : files.reads()) {
    const bool from_stdin = IsStandardInput(use.path);
    if (from_stdin) on_standard_input.push_back(RoleOf(use.role).content);
    sources.push_back({use.role, from_stdin ? "standard input" : use.path,
                       from_stdin ? IdOfDescriptor(STDIN_FILENO) : IdOfPath(use.path)});
  }
  // Standard error onto a file read: any message, this refusal's too, would
  // land in it.
  if (const std::optional<FileId> messages = IdOfDescriptor(STDERR_FILENO);
      messages && messages->regular) {
    for (const Source& source : sources) {
      if (source.id == messages) throw UntoldFailure();
    }
  }
  if (on_standard_input.size() > 1) {
    std::string held;
    for (std::size_t i = 0; i < on_standard_input.size(); ++i) {
      if (i > 0) held += i + 1 == on_standard_input.size() ? " and " : ", ";
      held += on_standard_input[i];
    }
    throw UsageFailure(Cat({"standard input cannot hold ",
                            on_standard_input.size() == 2 ? "both " : "more than one of ", held}));
  }

  std::vector<Destination> destinations;
  for (const FileUse& use : files.writes()) destinations.push_back(DestinationOf(use));
  for (const Source& source : sources) {
    if (!source.id || !source.id->regular) continue;
    for (const Destination& destination : destinations) {
      if (destination.id != source.id) continue;
      if (destination.fd) {
        // A descriptor the shell opened onto a file read: only the input,
        // rewritten as it is read, can survive it; a key, a list or a
        // part would be overwritten once read, or appended to.
        if (source.role != FileRole::Input) {
          throw RunFailure(Cat({Printable(source.name), ": ", RoleOf(destination.role).file,
                                " cannot be written over ", RoleOf(source.role).file}));
        }
        if (!TrailsReading(destination, files)) {
          throw RunFailure(Cat({Printable(source.name), ": input file is output file"}));
        }
        continue;
      }
      // The output replaces the input only once the input is read whole.
      if (destination.role == FileRole::Output && source.role == FileRole::Input &&
          files.output_may_replace_input()) {
        continue;
      }
      throw UsageFailure(Cat(
          {RoleOf(destination.role).file, " cannot be written over ", RoleOf(source.role).file}));
    }
  }

  for (std::size_t i = 0; i < destinations.size(); ++i) {
    for (std::size_t j = i + 1; j < destinations.size(); ++j) {
      const Destination& a = destinations[i];
      const Destination& b = destinations[j];
      if (!SameFile(a, b)) continue;
      const std::string both = Cat({RoleOf(a.role).file, " and ", RoleOf(b.role).file});
      if (a.fd == STDOUT_FILENO) {
        throw UsageFailure(Cat({both, " cannot both go to standard output"}));
      }
      throw UsageFailure(Cat({both, " cannot be the same file"}));
    }
  }
}

void RefuseInPlaceOverInput(const OutputFile& output, const InputFile& input) {
  if (output.in_place() && output.id() && output.id() == input.id()) {
    throw RunFailure(Cat({Printable(output.name()),
                          ": input file is output file, and no temporary file can be made "
                          "beside it to replace it"}));
  }
}

}  // namespace tavlock::cli
