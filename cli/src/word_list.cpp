#include "word_list.h"

#include <memory>
#include <unordered_set>

#include "bounded_input.h"
#include "failures.h"
#include "file_io.h"
#include "tavlock/analysis/crack.h"
#include "tavlock/cipher.h"
#include "tavlock/cli/printable.h"
#include "text_join.h"

namespace tavlock::cli {
namespace {

std::string_view WithoutCarriageReturn(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

WordList ReadWordList(const std::string& path, FileRole role, bool skip_possessives) {
  WordList list;
  list.name = path == "-" ? "standard input" : path;
  InputFile input(path);
  const std::string_view what = RoleOf(role).file;
  const auto too_big = [&] {
    return RunFailure(Cat({Printable(list.name), ": ", what, " may hold at most ",
                           Amount(kLongestList)}));
  };
  if (const std::optional<std::uint64_t> size = input.RegularSize(); size && *size > kLongestList) {
    throw too_big();
  }

  // The raw lines are kept only to find the possessives; otherwise each
  // line is cleaned as it comes, and kept when it is new.
  std::vector<std::string> lines;
  std::unordered_set<std::string> seen;
  std::string line;
  std::uint64_t line_number = 1;
  std::uint64_t bytes = 0;
  const auto too_long = [&] {
    return RunFailure(Cat({Printable(list.name), ": line ", std::to_string(line_number), " of ",
                           what, " is longer than ", std::to_string(kLongestListEntry), " bytes"}));
  };
  const auto take = [&] {
    std::string entry(WithoutCarriageReturn(line));
    if (entry.size() > kLongestListEntry) throw too_long();
    // A list whose possessives are to be skipped is cleaned as a whole
    // afterwards; any other is cleaned and rid of repeats here.
    if (!skip_possessives) entry = CleanKey(entry);
    if (skip_possessives || (!entry.empty() && seen.insert(entry).second)) {
      lines.push_back(std::move(entry));
    }
    line.clear();
    ++line_number;
  };
  const std::unique_ptr<char[]> buffer(new char[kChunkSize]);
  while (const std::size_t n = input.Read(buffer.get(), kChunkSize)) {
    bytes += n;
    // A file that grows while it is read still stops at the bound.
    if (bytes > kLongestList) throw too_big();
    for (std::string_view piece(buffer.get(), n); !piece.empty();) {
      const std::size_t end = piece.find('\n');
      const std::string_view part = piece.substr(0, end);
      // Room for a CR before the LF.
      if (line.size() + part.size() > kLongestListEntry + 1) throw too_long();
      line.append(part);
      if (end == std::string_view::npos) break;
      take();
      piece.remove_prefix(end + 1);
    }
  }
  if (!line.empty()) take();

  list.entries = skip_possessives ? analysis::CleanWordList(lines) : std::move(lines);
  return list;
}

WordList ReadWordListOrSystem(const std::optional<std::string>& path, FileRole role) {
  if (path) return ReadWordList(*path, role);
  return ReadWordList(std::string(kSystemWordList), role, true);
}

}  // namespace tavlock::cli
