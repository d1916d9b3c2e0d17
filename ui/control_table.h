// Every control of the main window: its container, box in twips, initial
// text, look, place in the focus sequence and accessible name. The window is
// built from this table and from nothing else. Labels and frames have no
// accessible name of their own: a label is named by its text, and a frame
// draws no caption.
#pragma once

#include <QRect>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "named_rows.h"
#include "settings_store.h"

namespace ControlTable {

// The window's client area, in twips, as the controls are laid out in it.
inline constexpr int DesignClientWidth = 7440;
inline constexpr int DesignClientHeight = 5820;

// The name that stands for the window's client area in the container column.
inline constexpr std::string_view Window = "frmMain";

enum class Look {
  Default,     // the toolkit's font and colours
  FixedPitch,  // "Courier New" 9 pt
  Grey,        // text in grey, 128/128/128
};

struct Row {
  std::string_view name;
  std::string_view container;
  int left, top, width, height;  // twips, within the container
  std::u16string_view text;      // initial caption or text
  int focusOrder;
  Look look;
  std::string_view accessibleName;

  constexpr QRect twips() const { return QRect(left, top, width, height); }
};

// In build order: every container comes before what it holds.
inline constexpr std::array<Row, 17> Rows{{
    {"tbToolBar", Window, 0, 0, 7440, 396, u"", 0, Look::Default, "Tool strip"},
    {"Frame1", "tbToolBar", 480, 30, 1095, 375, u"Frame1", 12, Look::Default, ""},
    {"Label3", "Frame1", 450, 60, 705, 285, u"PreKey :", 13, Look::Default, ""},
    {"PreKey", "tbToolBar", 1590, 60, 1245, 285, u"", 9, Look::Default, "Pre-key"},
    {"Frame2", "tbToolBar", 2940, 30, 855, 375, u"Frame2", 14, Look::Default, ""},
    {"Label4", "Frame2", 420, 60, 435, 285, u"Key :", 15, Look::Default, ""},
    {"Key", "tbToolBar", 3810, 60, 1215, 285, SettingsStore::DefaultKey.defaultValue, 6,
     Look::Default, "Key"},
    {"Encrypt", "tbToolBar", 5190, 30, 1005, 345, u"Encrypt", 2, Look::Default, "Encrypt"},
    {"Decrypt", "tbToolBar", 6330, 30, 1035, 345, u"Decrypt", 3, Look::Default, "Decrypt"},
    {"SrcText", Window, 60, 480, 7272, 1332, u"Source Text\r\n", 1, Look::FixedPitch,
     "Source text"},
    {"Cipher", Window, 60, 1920, 7308, 1332, u"Cipher Input/Output area\r\n", 4, Look::FixedPitch,
     "Cipher text"},
    {"Decipher", Window, 60, 3360, 7305, 1332, u"Decrypted output\r\n", 5, Look::FixedPitch,
     "Deciphered text"},
    {"Label2", Window, 60, 4860, 3072, 252, u"PreKey Alphabet :", 11, Look::Default, ""},
    {"KAS", Window, 60, 5100, 3075, 285, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 7, Look::Grey,
     "Pre-key alphabet"},
    {"Label1", Window, 3480, 4980, 912, 648, u"Cipher Alphabets Utilized:", 10, Look::Default, ""},
    {"Text1", Window, 4380, 4800, 2985, 915, u"", 8, Look::Grey, "Cipher alphabets utilized"},
    {"Command1", Window, 60, 5520, 1332, 252, u"Format Output", 16, Look::Default, "Format output"},
}};

// The index of the row of the control called `name`, if the table has one.
constexpr std::optional<std::size_t> find(std::string_view name) {
  return NamedRows::find(Rows, name);
}

// Every container is the window or a control built before what it holds.
constexpr bool containersComeFirst() {
  for (std::size_t i = 0; i < Rows.size(); ++i) {
    if (Rows[i].container == Window) continue;
    const std::optional<std::size_t> container = find(Rows[i].container);
    if (!container || *container >= i) return false;
  }
  return true;
}
static_assert(containersComeFirst(), "a container that is not a control built before");

// A control of the table as code names it: place<QLineEdit>("PreKey"). The
// name is looked up while compiling; one that is not in the table fails to
// build.
class Id {
 public:
  // Converts from the name on purpose, so that code names a control as the
  // table does.
  consteval Id(const char* name) : index_(NamedRows::indexOf(Rows, name)) {}

  constexpr std::size_t index() const { return index_; }
  constexpr const Row& row() const { return Rows[index_]; }

 private:
  std::size_t index_;
};

}  // namespace ControlTable
