// Joins pieces of text into one string.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tavlock::cli {

// Messages and generated texts are built with this rather than with
// `"literal" + std::string`: for that, g++ 12's standard library makes the
// optimizer warn of a -Wrestrict overlap that cannot happen, and Release
// builds treat warnings as errors.
inline std::string Cat(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  std::string text;
  text.reserve(size);
  for (const std::string_view part : parts) text.append(part);
  return text;
}

}  // namespace tavlock::cli
