/*
 * Reads a whole input into memory in chunks, and splits a candidate file at its line feeds before
 * handing the lines to CleanCandidates.
 */
#include "whole_input.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include "file_io.h"
#include "tavlock/analysis/crack.h"

namespace tavlock::cli {

std::string ReadWhole(const std::optional<std::string>& path) {
  InputFile input(path);
  std::string text;
  const std::unique_ptr<char[]> buffer(new char[kChunkSize]);
  while (const std::size_t n = input.Read(buffer.get(), kChunkSize)) text.append(buffer.get(), n);
  return text;
}

std::vector<std::string> ReadCandidateList(const std::string& path) {
  const std::string content = ReadWhole(path);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    // A last line without a line feed still counts: end becomes the size, and start then passes
    // it, which ends the loop.
    if (end == std::string::npos) end = content.size();
    lines.emplace_back(std::string_view(content).substr(start, end - start));
    start = end + 1;
  }
  return analysis::CleanCandidates(lines);
}

}  // namespace tavlock::cli
