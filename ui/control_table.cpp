/*
 * Finds a control's row by its name at run time.
 */
#include "control_table.h"

#include <QtGlobal>
#include <algorithm>

namespace ControlTable {

const Row& row(std::string_view name) {
  const auto it =
      std::find_if(Rows.begin(), Rows.end(), [name](const Row& r) { return r.name == name; });
  Q_ASSERT_X(it != Rows.end(), "ControlTable::row", "control not in the table");
  // Where asserts are compiled out, an unknown name yields the first row.
  return it != Rows.end() ? *it : Rows.front();
}

}  // namespace ControlTable
