// The main window, driven as a person drives it, with its settings store in
// a temporary folder of its own.
#include "ui_tests.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "app_font.h"
#include "window_system.h"

int main(int argc, char** argv) {
  // Before any QSettings exists: the store's folder is fixed at its first use.
  QTemporaryDir config;
  if (!config.isValid()) {
    std::fprintf(stderr, "ui_tests: no temporary folder for the settings store\n");
    return 1;
  }
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  const auto app = WindowSystem::start(argc, argv);
  // The program's own default font, which the layout is measured with.
  AppFont::apply();
  int failed = 0;
  failed |= runFrmMainTests(argc, argv);
  failed |= runSettingsTests(argc, argv);
  failed |= runMenuCommandsTests(argc, argv);
  failed |= runHostileInputTests(argc, argv);
  return failed;
}
