// A small strict JSON reader, for the results tavlock-cli reads back
// (crack --merge): a document is one well-formed value or it is refused.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavlock::cli {

class JsonValue {
 public:
  using Object = std::map<std::string, JsonValue, std::less<>>;
  using Array = std::vector<JsonValue>;
  // A number keeps its text, so that an integer of 64 bits reads back whole.
  struct NumberText {
    std::string text;
  };
  using Data = std::variant<std::nullptr_t, bool, NumberText, std::string, std::shared_ptr<Array>,
                            std::shared_ptr<Object>>;

  JsonValue() = default;
  explicit JsonValue(Data data) : data_(std::move(data)) {}

  const Object* object() const;
  const Array* array() const;
  const std::string* string() const;
  const bool* boolean() const;
  std::optional<std::uint64_t> whole() const;  // a number without sign, point or exponent
  std::optional<double> number() const;
  bool null() const { return std::holds_alternative<std::nullptr_t>(data_); }

  // The member `name` of an object, or nothing.
  const JsonValue* Member(std::string_view name) const;

 private:
  Data data_;
};

// The value `text` holds, or nothing with `error` saying why.
std::optional<JsonValue> ParseJsonText(std::string_view text, std::string& error);

}  // namespace tavlock::cli
