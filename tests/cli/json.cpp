/*
 * Parses JSON by recursive descent: ParseJson puts a Reader over the text, and Document accepts
 * one value with nothing but white space around it. Value picks the routine for the next
 * character, and arrays and objects call Value again for what they hold. They share one cursor
 * that moves forward without backing up. A failure is an empty optional that each caller passes
 * straight on, so the first error ends the parse. The text is viewed, so it must outlive the call.
 */
#include "json.h"

#include <cstdlib>

namespace clitest {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<Json> Document() {
    std::optional<Json> value = Value();
    Blank();
    if (!value || at_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  void Blank() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }
  bool Take(std::string_view word) {
    // The cursor stays at or below the text's size, so substr does not throw; near the end it
    // returns a shorter piece, and "tru" simply fails to match "true".
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  std::optional<Json> Value() {
    // The innermost value counts too: 63 arrays around a number reach 64 and pass, one more array
    // fails. This return leaves the depth raised, which has no effect because the failure ends the
    // parse.
    if (++depth_ > 64) return std::nullopt;
    Blank();
    std::optional<Json> result;
    if (at_ >= text_.size()) {
      result = std::nullopt;
    } else if (text_[at_] == '{') {
      result = Object();
    } else if (text_[at_] == '[') {
      result = Array();
    } else if (text_[at_] == '"') {
      if (std::optional<std::string> s = String()) result = Json{std::move(*s)};
    } else if (Take("true")) {
      result = Json{true};
    } else if (Take("false")) {
      result = Json{false};
    } else if (Take("null")) {
      result = Json{nullptr};
    } else {
      result = Number();
    }
    --depth_;
    return result;
  }

  std::optional<Json> Number() {
    const std::size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    const auto digits = [&] {
      const std::size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return at_ > from;
    };
    // At least one digit is required here, after the point and after the exponent, so "-", "1."
    // and "2e+" are refused.
    if (!digits()) return std::nullopt;
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (!digits()) return std::nullopt;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!digits()) return std::nullopt;
    }
    // strtod needs a terminated string and the view has none at the number's end, hence the copy.
    return Json{std::strtod(std::string(text_.substr(start, at_ - start)).c_str(), nullptr)};
  }

  std::optional<std::string> String() {
    ++at_;  // the opening quote
    std::string out;
    while (at_ < text_.size() && text_[at_] != '"') {
      // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and get refused as
      // control characters.
      const auto code = static_cast<unsigned char>(text_[at_]);
      if (code < 0x20) return std::nullopt;
      if (text_[at_] != '\\') {
        out += text_[at_++];
        continue;
      }
      if (++at_ >= text_.size()) return std::nullopt;
      const char escape = text_[at_++];
      switch (escape) {
        case '"':
        case '\\':
        case '/':
          out += escape;
          break;
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          if (at_ + 4 > text_.size()) return std::nullopt;
          const std::string hex(text_.substr(at_, 4));
          char* end = nullptr;
          const unsigned long unit = std::strtoul(hex.c_str(), &end, 16);
          if (end != hex.c_str() + 4) return std::nullopt;
          at_ += 4;
          // Code units as UTF-8; the tool writes \u only below U+0080 and
          // for U+FFFD.
          if (unit < 0x80) {
            out += static_cast<char>(unit);
          } else if (unit < 0x800) {
            // U+00E9 gives 0xc0 | 3 = 0xc3, then 0x80 | 0x29 = 0xa9.
            out += static_cast<char>(0xc0 | unit >> 6);
            out += static_cast<char>(0x80 | (unit & 0x3f));
          } else {
            out += static_cast<char>(0xe0 | unit >> 12);
            out += static_cast<char>(0x80 | (unit >> 6 & 0x3f));
            out += static_cast<char>(0x80 | (unit & 0x3f));
          }
          break;
        }
        default:
          return std::nullopt;
      }
    }
    if (at_ >= text_.size()) return std::nullopt;
    ++at_;  // the closing quote
    return out;
  }

  std::optional<Json> Array() {
    ++at_;
    auto array = std::make_shared<JsonArray>();
    Blank();
    // Taking the empty array here lets the loop demand a value after each comma, so "[1,]" fails.
    if (Take("]")) return Json{array};
    for (;;) {
      std::optional<Json> item = Value();
      if (!item) return std::nullopt;
      array->push_back(std::move(*item));
      Blank();
      if (Take("]")) return Json{array};
      if (!Take(",")) return std::nullopt;
    }
  }

  std::optional<Json> Object() {
    ++at_;
    auto object = std::make_shared<JsonObject>();
    Blank();
    if (Take("}")) return Json{object};
    for (;;) {
      Blank();
      if (at_ >= text_.size() || text_[at_] != '"') return std::nullopt;
      std::optional<std::string> key = String();
      // A repeated key is refused; emplace would otherwise keep the first value and hide the
      // second.
      if (!key || object->count(*key) > 0) return std::nullopt;
      Blank();
      if (!Take(":")) return std::nullopt;
      std::optional<Json> item = Value();
      if (!item) return std::nullopt;
      object->emplace(std::move(*key), std::move(*item));
      Blank();
      if (Take("}")) return Json{object};
      if (!Take(",")) return std::nullopt;
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int depth_ = 0;
};

}  // namespace

std::optional<Json> ParseJson(std::string_view text) { return Reader(text).Document(); }

}  // namespace clitest
