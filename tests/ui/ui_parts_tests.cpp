// The parts of the window, each on its own: the text boxes, twips, the
// dialog seam, the settings store's text form, the window's placement, and
// the program started without a display.
#include "ui_parts_tests.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "app_font.h"
#include "window_system.h"

int main(int argc, char** argv) {
  // The real file dialogs keep their history in the user's settings: a
  // temporary folder stands in for it.
  QTemporaryDir config;
  if (!config.isValid()) {
    std::fprintf(stderr, "ui_parts_tests: no temporary folder for the settings\n");
    return 1;
  }
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  const auto app = WindowSystem::start(argc, argv);
  // The program's own default font, which the layout is measured with.
  AppFont::apply();
  int failed = 0;
  failed |= runTextBoxTests(argc, argv);
  failed |= runTwipsTests(argc, argv);
  failed |= runDialogsTests(argc, argv);
  failed |= runSettingsStoreTests(argc, argv);
  failed |= runWindowPlacementTests(argc, argv);
  failed |= runStartWithoutDisplayTests(argc, argv);
  return failed;
}
