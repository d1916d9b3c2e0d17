#include "bounded_input.h"

#include <memory>

#include "failures.h"
#include "file_io.h"
#include "tavlock/cli/printable.h"
#include "text_join.h"
#include "text_output.h"

namespace tavlock::cli {
namespace {

std::string NameOf(const std::optional<std::string>& path) {
  if (!path || *path == "-") return "standard input";
  return Printable(*path);
}

[[noreturn]] void TooLong(const std::optional<std::string>& path, const InputBound& bound) {
  throw RunFailure(
      Cat({NameOf(path), ": ", bound.kind, " may hold at most ", Amount(bound.bytes)}));
}

}  // namespace

std::string Amount(std::uint64_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) {
    return Cat({std::to_string(bytes >> 20), " MiB"});
  }
  return Cat({Count(bytes), bytes == 1 ? " byte" : " bytes"});
}

std::string ReadBounded(const std::optional<std::string>& path, const InputBound& bound) {
  InputFile input(path);
  std::string text;
  if (const std::optional<std::uint64_t> size = input.RegularSize()) {
    if (*size > bound.bytes) TooLong(path, bound);
    // A file that grows while it is read still stops at the bound.
    text.reserve(static_cast<std::size_t>(*size));
  }
  const std::unique_ptr<char[]> buffer(new char[kChunkSize]);
  while (const std::size_t n = input.Read(buffer.get(), kChunkSize)) {
    if (text.size() + n > bound.bytes) TooLong(path, bound);
    text.append(buffer.get(), n);
  }
  return text;
}

}  // namespace tavlock::cli
