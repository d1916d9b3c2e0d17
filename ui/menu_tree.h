// The menu bar of the main window: every entry in menu order, with its
// caption ("&" marks the access key), shortcut and state at start.
#pragma once

#include <array>
#include <string_view>

namespace MenuTree {

enum class Kind {
  Menu,       // a menu of the menu bar; the entries below it, up to the next menu, are its items
  Entry,      // a command
  Separator,  // caption "-"
};

struct Entry {
  Kind kind;
  std::string_view name;
  std::string_view caption;
  std::string_view shortcut;  // portable key sequence text, empty for none
  bool checked;               // a check mark, set at start
  bool hidden;
  int index;  // member index of an entry with several members, else -1
};

inline constexpr std::array<Entry, 34> Entries{{
    {Kind::Menu, "mnuFile", "&File", "", false, false, -1},
    {Kind::Entry, "mnuFileNew", "&New", "Ctrl+N", false, false, -1},
    {Kind::Entry, "mnuFileOpen", "&Open", "Ctrl+O", false, false, -1},
    {Kind::Entry, "mnuFileClose", "&Close", "", false, false, -1},
    {Kind::Separator, "mnuFileBar1", "-", "", false, false, -1},
    {Kind::Entry, "mnuFileSave", "&Save", "Ctrl+S", false, false, -1},
    {Kind::Entry, "mnuFileSaveAs", "Save &As...", "", false, false, -1},
    {Kind::Entry, "mnuFileSaveAll", "Save A&ll", "", false, false, -1},
    {Kind::Separator, "mnuFileBar2", "-", "", false, false, -1},
    {Kind::Entry, "mnuFileProperties", "Propert&ies", "", false, false, -1},
    {Kind::Separator, "mnuFileBar3", "-", "", false, false, -1},
    {Kind::Entry, "mnuFilePageSetup", "Page Set&up...", "", false, false, -1},
    {Kind::Entry, "mnuFilePrintPreview", "Print Pre&view", "", false, false, -1},
    {Kind::Entry, "mnuFilePrint", "&Print...", "Ctrl+P", false, false, -1},
    {Kind::Separator, "mnuFileBar4", "-", "", false, false, -1},
    {Kind::Entry, "mnuFileSend", "Sen&d...", "", false, false, -1},
    {Kind::Separator, "mnuFileBar5", "-", "", false, false, -1},
    {Kind::Entry, "mnuFileMRU", "", "", false, true, 0},
    {Kind::Entry, "mnuFileMRU", "", "", false, true, 1},
    {Kind::Entry, "mnuFileMRU", "", "", false, true, 2},
    {Kind::Entry, "mnuFileMRU", "", "", false, true, 3},
    {Kind::Separator, "mnuFileBar6", "-", "", false, true, -1},
    {Kind::Entry, "mnuFileExit", "E&xit", "", false, false, -1},
    {Kind::Menu, "mnuView", "&View", "", false, false, -1},
    {Kind::Entry, "mnuViewToolbar", "&Toolbar", "", true, false, -1},
    {Kind::Entry, "mnuViewStatusBar", "Status &Bar", "", true, false, -1},
    {Kind::Separator, "mnuViewBar2", "-", "", false, false, -1},
    {Kind::Entry, "mnuViewRefresh", "&Refresh", "", false, false, -1},
    {Kind::Entry, "mnuViewOptions", "&Options...", "", false, false, -1},
    {Kind::Menu, "mnuHelp", "&Help", "", false, false, -1},
    {Kind::Entry, "mnuHelpContents", "&Contents", "", false, false, -1},
    {Kind::Entry, "mnuHelpSearch", "&Search For Help On...", "", false, false, -1},
    {Kind::Separator, "mnuHelpBar1", "-", "", false, false, -1},
    {Kind::Entry, "mnuHelpAbout", "&About Tavlock...", "", false, false, -1},
}};

}  // namespace MenuTree
