// A small strict JSON reader for checking the tool's --json output: a
// malformed document is a test failure, not a guess.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace clitest {

struct Json;
using JsonObject = std::map<std::string, Json>;
using JsonArray = std::vector<Json>;

struct Json {
  std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<JsonArray>,
               std::shared_ptr<JsonObject>>
      value;

  bool IsNull() const { return std::holds_alternative<std::nullptr_t>(value); }
  bool IsNumber() const { return std::holds_alternative<double>(value); }
  bool IsString() const { return std::holds_alternative<std::string>(value); }
  bool IsObject() const { return std::holds_alternative<std::shared_ptr<JsonObject>>(value); }
  bool IsArray() const { return std::holds_alternative<std::shared_ptr<JsonArray>>(value); }
  double Number() const { return std::get<double>(value); }
  bool Bool() const { return std::get<bool>(value); }
  const std::string& String() const { return std::get<std::string>(value); }
  const JsonArray& Array() const { return *std::get<std::shared_ptr<JsonArray>>(value); }
  const JsonObject& Object() const { return *std::get<std::shared_ptr<JsonObject>>(value); }
  bool Has(const std::string& key) const { return IsObject() && Object().count(key) > 0; }
  // The member `key` of an object; throws std::out_of_range when absent.
  const Json& operator[](const std::string& key) const { return Object().at(key); }
};

// The one JSON value `text` holds (white space around it allowed), or
// nothing when it is not exactly one well-formed value.
std::optional<Json> ParseJson(std::string_view text);

}  // namespace clitest
