// Output assembled in a bounded buffer for tavlock-cli's reports, and the
// small pieces of JSON they write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "file_io.h"

namespace tavlock::cli {

// Gathers text and hands it to the output file a buffer at a time, so that a
// report of any length takes the same memory.
class TextOutput {
 public:
  explicit TextOutput(const std::optional<std::string>& path) : file_(path) {
    text_.reserve(kFlushAt + 4096);
  }

  std::string& text() { return text_; }
  TextOutput& operator<<(std::string_view piece) {
    text_ += piece;
    return *this;
  }
  TextOutput& operator<<(char ch) {
    text_ += ch;
    return *this;
  }
  // Writes the buffer out once it is full.
  void Spill() {
    if (text_.size() >= kFlushAt) Flush();
  }
  void Flush() {
    file_.Write(text_);
    text_.clear();
  }
  // Writes the rest, closes and replaces the file.
  void Finish() {
    Flush();
    file_.Close();
    file_.Publish();
  }

 private:
  static constexpr std::size_t kFlushAt = 64 * 1024;
  OutputFile file_;
  std::string text_;
};

inline std::string Number(std::uint64_t value) { return std::to_string(value); }

// A number with `decimals` digits after the point (printf's %.*f).
inline std::string Fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// `text` right-aligned in `width` columns (ASCII text).
inline std::string Right(std::string_view text, std::size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), ' ');
  out += text;
  return out;
}

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
inline std::size_t Utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(0);
  std::size_t length = 0;
  unsigned min = 0;
  unsigned value = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, min = 0x80, value = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, min = 0x800, value = lead & 0x0f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, min = 0x10000, value = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    value = value << 6 | (byte(i) & 0x3f);
  }
  if (value < min || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return 0;
  return length;
}

// `text` as a JSON string, quotes included. JSON is UTF-8: a byte that is
// not part of a valid UTF-8 character becomes U+FFFD.
inline std::string JsonString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const char ch = text[i];
    const auto code = static_cast<unsigned char>(ch);
    if (code >= 0x80) {
      const std::size_t length = Utf8Length(text.substr(i));
      if (length == 0) {
        out += "\\ufffd";
        ++i;
      } else {
        out += text.substr(i, length);
        i += length;
      }
      continue;
    }
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (code < 0x20 || code == 0x7f) {
      out += "\\u00";
      out += kHex[code >> 4];
      out += kHex[code & 0xf];
    } else {
      out += ch;
    }
    ++i;
  }
  out += '"';
  return out;
}

}  // namespace tavlock::cli
