// The menu bar of the main window: every entry in menu order, with its
// caption ("&" marks the access key), shortcut, state at start and the
// handler its click runs. The menus are built from this table alone, so an
// entry cannot be left without its handler, and a handler that is not
// frmMain's fails to build.
#pragma once

#include <QtGlobal>
#include <array>
#include <cstddef>
#include <string_view>

#include "frm_main.h"
#include "named_rows.h"

namespace MenuTree {

enum class Kind {
  Menu,       // a menu of the menu bar; the entries below it, up to the next menu, are its items
  Entry,      // a command
  Separator,  // caption "-"
};

using Click = void (frmMain::*)();
// The handler of an entry with several members, told which member was chosen.
using IndexedClick = void (frmMain::*)(qint16 Index);

enum State : unsigned {
  Plain = 0x0,
  Checked = 0x1,  // a check mark, set at start
  Hidden = 0x2,
};

struct Entry {
  Kind kind;
  std::string_view name;
  std::string_view caption;
  std::string_view shortcut;  // portable key sequence text, empty for none
  unsigned state;
  Click click;                // a command's handler
  IndexedClick indexedClick;  // or, for a member of an indexed entry, its handler
  int index;                  // that member's index, else -1
};

constexpr Entry menu(std::string_view name, std::string_view caption) {
  return {Kind::Menu, name, caption, {}, Plain, nullptr, nullptr, -1};
}

constexpr Entry command(std::string_view name, std::string_view caption, Click click,
                        std::string_view shortcut = {}, unsigned state = Plain) {
  return {Kind::Entry, name, caption, shortcut, state, click, nullptr, -1};
}

constexpr Entry member(std::string_view name, int index, IndexedClick click, unsigned state) {
  return {Kind::Entry, name, {}, {}, state, nullptr, click, index};
}

constexpr Entry separator(std::string_view name, unsigned state = Plain) {
  return {Kind::Separator, name, "-", {}, state, nullptr, nullptr, -1};
}

inline constexpr std::array Entries{
    menu("mnuFile", "&File"),
    command("mnuFileNew", "&New", &frmMain::mnuFileNew_Click, "Ctrl+N"),
    command("mnuFileOpen", "&Open", &frmMain::mnuFileOpen_Click, "Ctrl+O"),
    command("mnuFileClose", "&Close", &frmMain::mnuFileClose_Click),
    separator("mnuFileBar1"),
    command("mnuFileSave", "&Save", &frmMain::mnuFileSave_Click, "Ctrl+S"),
    command("mnuFileSaveAs", "Save &As...", &frmMain::mnuFileSaveAs_Click),
    command("mnuFileSaveAll", "Save A&ll", &frmMain::mnuFileSaveAll_Click),
    separator("mnuFileBar2"),
    command("mnuFileProperties", "Propert&ies", &frmMain::mnuFileProperties_Click),
    separator("mnuFileBar3"),
    command("mnuFilePageSetup", "Page Set&up...", &frmMain::mnuFilePageSetup_Click),
    command("mnuFilePrintPreview", "Print Pre&view", &frmMain::mnuFilePrintPreview_Click),
    command("mnuFilePrint", "&Print...", &frmMain::mnuFilePrint_Click, "Ctrl+P"),
    separator("mnuFileBar4"),
    command("mnuFileSend", "Sen&d...", &frmMain::mnuFileSend_Click),
    separator("mnuFileBar5"),
    member("mnuFileMRU", 0, &frmMain::mnuFileMRU_Click, Hidden),
    member("mnuFileMRU", 1, &frmMain::mnuFileMRU_Click, Hidden),
    member("mnuFileMRU", 2, &frmMain::mnuFileMRU_Click, Hidden),
    member("mnuFileMRU", 3, &frmMain::mnuFileMRU_Click, Hidden),
    separator("mnuFileBar6", Hidden),
    command("mnuFileExit", "E&xit", &frmMain::mnuFileExit_Click),
    menu("mnuView", "&View"),
    command("mnuViewToolbar", "&Toolbar", &frmMain::mnuViewToolbar_Click, {}, Checked),
    command("mnuViewStatusBar", "Status &Bar", &frmMain::mnuViewStatusBar_Click, {}, Checked),
    separator("mnuViewBar2"),
    command("mnuViewRefresh", "&Refresh", &frmMain::mnuViewRefresh_Click),
    command("mnuViewOptions", "&Options...", &frmMain::mnuViewOptions_Click),
    menu("mnuHelp", "&Help"),
    command("mnuHelpContents", "&Contents", &frmMain::mnuHelpContents_Click),
    command("mnuHelpSearch", "&Search For Help On...", &frmMain::mnuHelpSearch_Click),
    separator("mnuHelpBar1"),
    command("mnuHelpAbout", "&About Tavlock...", &frmMain::mnuHelpAbout_Click),
};

// The index of the first entry called `name`, as code names it; a name that
// is not in the table fails to build.
consteval std::size_t indexOf(std::string_view name) { return NamedRows::indexOf(Entries, name); }

}  // namespace MenuTree
