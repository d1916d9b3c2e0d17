#include "report_width.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <utility>

#include "tavlock/cli/printable.h"
#include "text_output.h"  // Utf8Length

namespace tavlock::cli {
namespace {

constexpr std::size_t kNarrowest = 80;
constexpr std::string_view kMore = "...";

// Code points that take two columns (East Asian Wide and Fullwidth, the
// emoji blocks) and those that take none (combining marks, zero-width
// characters): the ranges of Unicode 15 that hold most such characters.
constexpr std::array<std::pair<char32_t, char32_t>, 14> kWide{{
    {0x1100, 0x115f},
    {0x2e80, 0x303e},
    {0x3041, 0x33ff},
    {0x3400, 0x4dbf},
    {0x4e00, 0x9fff},
    {0xa000, 0xa4cf},
    {0xac00, 0xd7a3},
    {0xf900, 0xfaff},
    {0xfe30, 0xfe4f},
    {0xff00, 0xff60},
    {0xffe0, 0xffe6},
    {0x1f300, 0x1f64f},
    {0x1f900, 0x1f9ff},
    {0x20000, 0x3fffd},
}};
constexpr std::array<std::pair<char32_t, char32_t>, 7> kZeroWidth{{
    {0x0300, 0x036f},
    {0x0483, 0x0489},
    {0x0591, 0x05bd},
    {0x200b, 0x200f},
    {0x20d0, 0x20ff},
    {0xfe00, 0xfe0f},
    {0xfe20, 0xfe2f},
}};

template <std::size_t N>
bool In(const std::array<std::pair<char32_t, char32_t>, N>& ranges, char32_t code_point) {
  return std::any_of(ranges.begin(), ranges.end(), [&](const auto& range) {
    return code_point >= range.first && code_point <= range.second;
  });
}

// The character at the start of `text`: its length in bytes and columns.
std::pair<std::size_t, std::size_t> Character(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {1, 1};
  const std::size_t length = Utf8Length(text);
  if (length == 0) return {1, 1};
  char32_t code_point = lead & (length == 2 ? 0x1f : length == 3 ? 0x0f : 0x07);
  for (std::size_t i = 1; i < length; ++i) {
    code_point = code_point << 6 | (static_cast<unsigned char>(text[i]) & 0x3f);
  }
  if (In(kZeroWidth, code_point)) return {length, 0};
  return {length, In(kWide, code_point) ? 2 : 1};
}

}  // namespace

std::size_t ReportWidth() {
  winsize size{};
  if (isatty(STDOUT_FILENO) == 1 && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
      size.ws_col > kNarrowest) {
    return size.ws_col;
  }
  return kNarrowest;
}

std::size_t Columns(std::string_view text) {
  std::size_t columns = 0;
  while (!text.empty()) {
    const auto [bytes, width] = Character(text);
    columns += width;
    text.remove_prefix(bytes);
  }
  return columns;
}

std::string FitColumns(std::string_view text, std::size_t width, bool more) {
  if (!more && Columns(text) <= width) return std::string(text);
  // Room for the "..." (or as much of it as fits).
  const std::size_t room = width > kMore.size() ? width - kMore.size() : 0;
  std::string out;
  std::size_t columns = 0;
  while (!text.empty()) {
    const auto [bytes, character_width] = Character(text);
    if (columns + character_width > room) break;
    out.append(text.substr(0, bytes));
    columns += character_width;
    text.remove_prefix(bytes);
  }
  // A combining mark belongs to the character before it.
  while (!text.empty() && Character(text).second == 0) {
    out.append(text.substr(0, Character(text).first));
    text.remove_prefix(Character(text).first);
  }
  out.append(kMore.substr(0, std::min(kMore.size(), width)));
  return out;
}

std::string OneLineExcerpt(std::string_view text, std::size_t width, bool more) {
  // Enough of the text for any excerpt: a character takes at most 4 bytes
  // and at least a column, but an escaped byte takes 4 columns.
  const std::string_view head = text.substr(0, std::min(text.size(), width * 4 + 4));
  std::string line;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= head.size(); ++i) {
    if (i < head.size() && head[i] != '\n' && head[i] != '\r' && head[i] != '\t') continue;
    line += Printable(head.substr(start, i - start));
    if (i < head.size()) line += ' ';
    start = i + 1;
  }
  // A character cut at the end of `head` shows as escaped bytes, which the
  // cut below takes off again, as it does everything past the width.
  return FitColumns(line, width, more || head.size() < text.size());
}

std::string Wrap(std::string_view text, std::size_t width, std::size_t indent) {
  std::string out;
  std::string line;
  std::size_t line_columns = 0;
  bool has_word = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = std::min(text.find(' ', pos), text.size());
    const std::string_view word = text.substr(pos, end - pos);
    pos = end + 1;
    if (word.empty()) continue;
    const std::size_t columns = Columns(word);
    if (has_word && line_columns + 1 + columns > width) {
      out.append(line).push_back('\n');
      line.assign(indent, ' ');
      line_columns = indent;
      has_word = false;
    }
    if (has_word) {
      line += ' ';
      ++line_columns;
    }
    line.append(word);
    line_columns += columns;
    has_word = true;
  }
  if (has_word) out.append(line).push_back('\n');
  return out;
}

std::string Grouped(std::uint64_t value) {
  std::string digits = std::to_string(value);
  for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, 1, ',');
  return digits;
}

}  // namespace tavlock::cli
