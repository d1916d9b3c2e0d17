/*
 * Makes text fit to show by walking it one character at a time: well-formed UTF-8 passes
 * unchanged, control characters and malformed bytes come out as \x escapes. The decoder gives both
 * the length of each step and the code point to judge, and a length of 0 marks a byte to escape.
 */
#include "tavlock/cli/printable.h"

#include <cstddef>

namespace tavlock::cli {
namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0
// when it does not start with one (a stray continuation byte, a truncated
// or overlong sequence, a surrogate, a code point past U+10FFFF).
std::size_t SequenceLength(std::string_view text, char32_t& code_point) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  }
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    code_point = lead & 0x1f;
    min = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    code_point = lead & 0x0f;
    min = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    code_point = lead & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    // Each continuation byte adds six bits: e2 82 ac goes from 0x2 to 0x82 to 0x20ac.
    code_point = (code_point << 6) | (byte(i) & 0x3f);
  }
  // Some overlong forms get past the lead byte: e0 80 80 decodes to 0, below 0x800, and is refused
  // here.
  if (code_point < min || code_point > 0x10ffff) return 0;
  if (code_point >= 0xd800 && code_point <= 0xdfff) return 0;
  return length;
}

bool IsControl(char32_t code_point) {
  return code_point < 0x20 || (code_point >= 0x7f && code_point <= 0x9f);
}

void AppendEscaped(std::string& out, unsigned char code) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[code >> 4];
  out += kHex[code & 0xf];
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t code_point = 0;
    std::size_t length = SequenceLength(text, code_point);
    if (length == 0) {
      AppendEscaped(out, static_cast<unsigned char>(text[0]));
      // Only one byte is consumed, so a good character right after a stray byte is still
      // recognized.
      length = 1;
    } else if (IsControl(code_point)) {
      // Every byte of the character is escaped: U+0085, stored as c2 85, becomes \xc2\x85.
      for (std::size_t i = 0; i < length; ++i) {
        AppendEscaped(out, static_cast<unsigned char>(text[i]));
      }
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace tavlock::cli
