#include "window_system.h"

#include <QMessageLogContext>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace WindowSystem {

namespace {

// A message of the toolkit, held back while it starts.
struct Held {
  QtMsgType type;
  const char* file;
  int line;
  const char* function;
  const char* category;
  QString message;
};

std::mutex heldLock;
std::vector<Held> held;

bool isSet(const char* name) { return !qEnvironmentVariableIsEmpty(name); }

// What went wrong, as far as the environment tells.
const char* failureLine() {
  if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY"))
    return "tavlock: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); "
           "tavlock-cli works without one\n";
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
    return "tavlock: cannot start the window system that QT_QPA_PLATFORM names; "
           "tavlock-cli works without a display\n";
  return "tavlock: cannot connect to the display that DISPLAY or WAYLAND_DISPLAY names; "
         "tavlock-cli works without one\n";
}

void holdBack(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    // The toolkit found no window system it could use and would abort.
    std::fputs(failureLine(), stderr);
    std::fflush(stderr);
    // Nothing half-built is torn down: the process just ends.
    std::_Exit(1);
  }
  const std::lock_guard<std::mutex> guard(heldLock);
  held.push_back({type, context.file, context.line, context.function, context.category, message});
}

}  // namespace

std::unique_ptr<QApplication> start(int& argc, char** argv) {
  const QtMessageHandler previous = qInstallMessageHandler(holdBack);
  auto app = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
  // Started: what the toolkit said meanwhile goes out as it would have.
  std::vector<Held> said;
  {
    const std::lock_guard<std::mutex> guard(heldLock);
    said.swap(held);
  }
  for (const Held& m : said)
    qt_message_output(m.type, QMessageLogContext(m.file, m.line, m.function, m.category),
                      m.message);
  return app;
}

}  // namespace WindowSystem
