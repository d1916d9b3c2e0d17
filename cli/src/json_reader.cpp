/*
 * Parses one JSON text into a tree of JsonValue and gives typed access to it. ParseJsonText runs a
 * Reader over the text: Document calls Value, which picks a branch by the first character and
 * recurses through ObjectValue and ArrayValue. They all advance one shared position and record a
 * failure in one shared message, an empty optional carrying the failure back up. Numbers stay as
 * text until an accessor converts them, and an accessor asked for another type returns null or
 * nothing instead of throwing.
 */
#include "json_reader.h"

#include <charconv>
#include <system_error>

namespace tavlock::cli {
namespace {

// Deep enough for any result the tool writes, shallow enough for the stack.
constexpr int kDeepest = 32;

class Reader {
 public:
  // Only a view is kept, so the text must outlive the Reader; strings and numbers are copied into
  // the values, which may outlive both.
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<JsonValue> Document(std::string& error) {
    std::optional<JsonValue> value = Value(0);
    Blanks();
    // A value must fill the whole text apart from blanks, so "1 2" is refused. The check is
    // skipped after a failure, which already has its message.
    if (value && pos_ != text_.size()) Fail("more text after the value");
    if (!error_.empty()) {
      // Positions count from 1: {"a":1,} stops at offset 7, the closing brace, and reports byte 8.
      // On success the caller's error is left untouched.
      error = error_ + " at byte " + std::to_string(pos_ + 1);
      return std::nullopt;
    }
    return value;
  }

 private:
  void Fail(std::string_view why) {
    if (error_.empty()) error_ = why;
  }
  void Blanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\n' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }
  // Consumes the character only on a match, but the blanks before it in either case, so a caller
  // may try one character and then another.
  bool Take(char ch) {
    Blanks();
    if (pos_ < text_.size() && text_[pos_] == ch) {
      ++pos_;
      return true;
    }
    return false;
  }
  // Skips no blanks, since String also uses it inside a string, where blanks count. It matches a
  // prefix only: "truex" reads as true, and the x is refused by what follows.
  bool Word(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  std::optional<JsonValue> Value(int depth) {
    // The outermost value has depth 0, so 33 nested arrays pass if the innermost is empty; an
    // element in it would have depth 33. This bounds the recursion, and with it the stack.
    if (depth > kDeepest) {
      Fail("nested too deeply");
      return std::nullopt;
    }
    Blanks();
    if (pos_ == text_.size()) {
      Fail("the text ends before a value");
      return std::nullopt;
    }
    const char ch = text_[pos_];
    if (ch == '{') return ObjectValue(depth);
    if (ch == '[') return ArrayValue(depth);
    if (ch == '"') {
      std::optional<std::string> text = String();
      if (!text) return std::nullopt;
      return JsonValue(std::move(*text));
    }
    if (Word("true")) return JsonValue(true);
    if (Word("false")) return JsonValue(false);
    if (Word("null")) return JsonValue(nullptr);
    // Whatever starts no other value lands here, so a stray letter or bracket is reported as "a
    // value expected".
    return NumberValue();
  }

  std::optional<JsonValue> ObjectValue(int depth) {
    ++pos_;
    auto object = std::make_shared<JsonValue::Object>();
    if (Take('}')) return JsonValue(object);
    do {
      Blanks();
      // Checked after each comma as well, which is what refuses a trailing one.
      if (pos_ >= text_.size() || text_[pos_] != '"') {
        Fail("a member's name expected");
        return std::nullopt;
      }
      std::optional<std::string> name = String();
      if (!name) return std::nullopt;
      if (!Take(':')) {
        Fail("':' expected");
        return std::nullopt;
      }
      std::optional<JsonValue> value = Value(depth + 1);
      if (!value) return std::nullopt;
      // emplace keeps the first member of a name and reports the second, so a repeated name is an
      // error, not a silent choice between two values.
      if (!object->emplace(std::move(*name), std::move(*value)).second) {
        Fail("a member named twice");
        return std::nullopt;
      }
    } while (Take(','));
    if (!Take('}')) {
      Fail("',' or '}' expected");
      return std::nullopt;
    }
    return JsonValue(object);
  }

  std::optional<JsonValue> ArrayValue(int depth) {
    ++pos_;
    auto array = std::make_shared<JsonValue::Array>();
    if (Take(']')) return JsonValue(array);
    do {
      std::optional<JsonValue> value = Value(depth + 1);
      if (!value) return std::nullopt;
      array->push_back(std::move(*value));
    } while (Take(','));
    if (!Take(']')) {
      Fail("',' or ']' expected");
      return std::nullopt;
    }
    return JsonValue(array);
  }

  std::optional<JsonValue> NumberValue() {
    const std::size_t start = pos_;
    const auto digits = [&] {
      const std::size_t from = pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
      return pos_ > from;
    };
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    // A leading 0 is the entire integer part: in "01" the number ends after the 0, and the 1 is
    // left over as an error.
    if (pos_ < text_.size() && text_[pos_] == '0') {
      ++pos_;
    } else if (!digits()) {
      Fail("a value expected");
      return std::nullopt;
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (!digits()) {
        Fail("digits expected after '.'");
        return std::nullopt;
      }
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (!digits()) {
        Fail("digits expected in an exponent");
        return std::nullopt;
      }
    }
    // The spelling is kept because a double would round large integers: 9007199254740993 stays
    // exact for whole().
    return JsonValue(JsonValue::NumberText{std::string(text_.substr(start, pos_ - start))});
  }

  // The first byte tells the length and holds the top bits, each later byte six more: 0xe9 becomes
  // 0xc3 0xa9. Surrogates must be ruled out by the caller.
  static void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xc0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xe0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (code & 0x3f));
    }
  }

  std::optional<char32_t> Hex4() {
    if (pos_ + 4 > text_.size()) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] =
        std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, value, 16);
    // from_chars stops quietly at the first character that is no hex digit, so "12g4" is caught
    // only by comparing the end.
    if (error != std::errc{} || end != text_.data() + pos_ + 4) return std::nullopt;
    pos_ += 4;
    return value;
  }

  std::optional<std::string> String() {
    ++pos_;
    std::string out;
    while (pos_ < text_.size()) {
      const char ch = text_[pos_++];
      if (ch == '"') return out;
      // Without the cast, a signed char would make bytes from 0x80 up negative, and UTF-8 text
      // would be refused as control characters.
      if (static_cast<unsigned char>(ch) < 0x20) {
        Fail("a control character in a string");
        return std::nullopt;
      }
      if (ch != '\\') {
        out += ch;
        continue;
      }
      if (pos_ == text_.size()) break;
      const char escape = text_[pos_++];
      switch (escape) {
        case '"':
        case '\\':
        case '/':
          out += escape;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          std::optional<char32_t> code = Hex4();
          if (code && *code >= 0xd800 && *code <= 0xdbff && Word("\\u")) {
            const std::optional<char32_t> low = Hex4();
            code =
                low && *low >= 0xdc00 && *low <= 0xdfff
                    ? std::optional<char32_t>(0x10000 + ((*code - 0xd800) << 10) + (*low - 0xdc00))
                    : std::nullopt;
          }
          // Also catches a surrogate standing alone, high or low, which has no UTF-8 form.
          if (!code || (*code >= 0xd800 && *code <= 0xdfff)) {
            Fail("a bad \\u escape");
            return std::nullopt;
          }
          AppendUtf8(out, *code);
          break;
        }
        default:
          Fail("a bad escape");
          return std::nullopt;
      }
    }
    Fail("a string without its end");
    return std::nullopt;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace

// The pointer is borrowed from the shared_ptr held here; null means the value is no object.
const JsonValue::Object* JsonValue::object() const {
  const auto* value = std::get_if<std::shared_ptr<Object>>(&data_);
  return value ? value->get() : nullptr;
}

const JsonValue::Array* JsonValue::array() const {
  const auto* value = std::get_if<std::shared_ptr<Array>>(&data_);
  return value ? value->get() : nullptr;
}

const std::string* JsonValue::string() const { return std::get_if<std::string>(&data_); }

const bool* JsonValue::boolean() const { return std::get_if<bool>(&data_); }

// Only plain digits that fit 64 bits count: "-1", "1.0" and "1e3" are valid numbers but give
// nothing here, as the conversion must use up the whole text.
std::optional<std::uint64_t> JsonValue::whole() const {
  const auto* number = std::get_if<NumberText>(&data_);
  if (number == nullptr) return std::nullopt;
  std::uint64_t value = 0;
  const std::string& text = number->text;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> JsonValue::number() const {
  const auto* number = std::get_if<NumberText>(&data_);
  if (number == nullptr) return std::nullopt;
  double value = 0;
  const std::string& text = number->text;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number beyond the range of a double, such as 1e999, parses as JSON but gives nothing here.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Null both for a missing member and for a value that is no object; a member that is present but
// null gives a pointer.
const JsonValue* JsonValue::Member(std::string_view name) const {
  const Object* members = object();
  if (members == nullptr) return nullptr;
  const auto found = members->find(name);
  return found == members->end() ? nullptr : &found->second;
}

std::optional<JsonValue> ParseJsonText(std::string_view text, std::string& error) {
  return Reader(text).Document(error);
}

}  // namespace tavlock::cli
