#include "bounded_input.h"

#include <algorithm>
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

std::vector<std::string> ReadListLines(const std::string& path) {
  InputFile input(path);
  const InputBound bound{kLongestList, "a list"};
  if (const std::optional<std::uint64_t> size = input.RegularSize(); size && *size > bound.bytes) {
    TooLong(path, bound);
  }
  std::vector<std::string> lines(1);
  std::uint64_t total = 0;
  const auto entry_too_long = [&] {
    throw RunFailure(Cat({NameOf(path), ", line ", Count(lines.size()),
                          ": an entry may hold at most ", Amount(kLongestListEntry)}));
  };
  const std::unique_ptr<char[]> buffer(new char[kChunkSize]);
  while (const std::size_t n = input.Read(buffer.get(), kChunkSize)) {
    total += n;
    if (total > bound.bytes) TooLong(path, bound);
    std::string_view rest(buffer.get(), n);
    while (!rest.empty()) {
      const std::size_t end = std::min(rest.find('\n'), rest.size());
      std::string& line = lines.back();
      if (line.size() + end > kLongestListEntry) entry_too_long();
      line.append(rest.substr(0, end));
      if (end == rest.size()) break;
      lines.emplace_back();
      rest.remove_prefix(end + 1);
    }
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace tavlock::cli
