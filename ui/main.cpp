/*
 * Sets up the Qt application with its name, version, font and icons, calls Module1::Main, then
 * runs the event loop and returns its result as the exit code.
 */
#include <QApplication>
#include <QIcon>

#include "app_font.h"
#include "application_title.h"
#include "module1.h"
#include "tavlock_version.h"
#include "window_system.h"

int main(int argc, char* argv[]) {
  // Held in a local so that what start returned lives until the event loop has ended.
  const auto app = WindowSystem::start(argc, argv);
  QApplication::setOrganizationName(ApplicationTitle);
  QApplication::setApplicationName(ApplicationTitle);
  QApplication::setApplicationVersion(QStringLiteral(TAVLOCK_VERSION));
  AppFont::apply();
  QIcon icon;
  icon.addFile(QStringLiteral(":/icons/tavlock-48.png"), QSize(48, 48));
  icon.addFile(QStringLiteral(":/icons/tavlock-256.png"), QSize(256, 256));
  QApplication::setWindowIcon(icon);
  // Lets Wayland, which ignores window icons, match the window to its desktop entry.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tavlock.Tavlock"));
  Module1::Main();
  return QApplication::exec();
}
