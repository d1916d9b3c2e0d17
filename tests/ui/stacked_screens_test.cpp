// The window's placement across two screens, one above the other (the
// offscreen platform's screens from stacked-screens.json): it goes to the
// screen that holds its title bar, which before the window is framed is as
// high as the style's, not a pixel.
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

#include "app_font.h"
#include "frm_main.h"
#include "ui_test_support.h"
#include "window_system.h"

using namespace UiTest;

class StackedScreensTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanup();
  void opensOnTheScreenOfItsTitleBar_data();
  void opensOnTheScreenOfItsTitleBar();

 private:
  std::unique_ptr<frmMain> window_;
};

void StackedScreensTest::initTestCase() {
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
  QVERIFY2(screens.contains(QRect(0, 0, 1024, 768)) && screens.contains(QRect(0, 768, 1024, 768)),
           "run on the offscreen platform with stacked-screens.json");
}

void StackedScreensTest::cleanup() {
  window_.reset();
  Store::clear();
}

void StackedScreensTest::opensOnTheScreenOfItsTitleBar_data() {
  QTest::addColumn<int>("top");  // pixels; 15 twips each
  QTest::addColumn<int>("placedTop");
  // 433 pixels high, and the status bar below.
  QTest::newRow("on the lower screen, kept") << 900 << 900;
  QTest::newRow("title bar wholly on the upper screen: onto the upper") << 700 << -1;
  // Its title bar's top pixels on the upper screen, most of it and its
  // middle on the lower.
  QTest::newRow("title bar across the screens' edge, mostly below: onto the lower") << 760 << 768;
  QTest::newRow("a pixel above the edge: onto the lower") << 767 << 768;
}

void StackedScreensTest::opensOnTheScreenOfItsTitleBar() {
  QFETCH(int, top);
  QFETCH(int, placedTop);
  Store::write("[Settings]\nMainLeft=1500\nMainTop=" + QByteArray::number(top * 15) +
               "\nMainWidth=6500\nMainHeight=6500\n");
  window_ = std::make_unique<frmMain>();
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  const QRect outer = window_->frameGeometry();
  const QRect upper(0, 0, 1024, 768);
  const QRect lower(0, 768, 1024, 768);
  if (placedTop < 0) {
    // Moved up just far enough to lie wholly on the upper screen.
    QVERIFY2(upper.contains(outer),
             qPrintable(QString("at %1,%2").arg(outer.left()).arg(outer.top())));
    QCOMPARE(outer.bottom(), upper.bottom());
  } else {
    QCOMPARE(outer.topLeft(), QPoint(100, placedTop));
    QVERIFY(lower.contains(outer));
  }
}

int main(int argc, char** argv) {
  // Before any QSettings exists: the store's folder is fixed at its first use.
  QTemporaryDir config;
  if (!config.isValid()) {
    std::fprintf(stderr, "ui_screens_tests: no temporary folder for the settings store\n");
    return 1;
  }
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  const auto app = WindowSystem::start(argc, argv);
  AppFont::apply();
  StackedScreensTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "stacked_screens_test.moc"
