// Rows of the window's tables (controls, menu entries) named in code by the
// names the table gives them. The lookup runs while compiling, so a name that
// no row bears fails to build instead of finding some other row.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace NamedRows {

// The index of the first row of `table` called `name`, if there is one.
template <class Table>
constexpr std::optional<std::size_t> find(const Table& table, std::string_view name) {
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].name == name) return i;
  return std::nullopt;
}

// Not constexpr: reached while compiling, it stops the build.
void nameNotInTheTable();

// The index of the first row of `table` called `name`; a name that no row
// bears fails to build.
template <class Table>
consteval std::size_t indexOf(const Table& table, std::string_view name) {
  const std::optional<std::size_t> index = find(table, name);
  if (!index) nameNotInTheTable();
  return *index;
}

}  // namespace NamedRows
