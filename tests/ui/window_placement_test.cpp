// Where a stored placement puts the window, on screens of every layout.
#include "window_placement.h"

#include <QTest>

#include "ui_parts_tests.h"

using Screens = QList<QRect>;

// Table-driven test: Qt Test calls onScreens_data() first, by its name, then runs onScreens() once
// for each row it adds. addedHeight() has no table, because its calls pass a sixth argument that
// the rows have no column for.
class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void onScreens_data();
  void onScreens();
  void addedHeight();
};

void WindowPlacementTest::onScreens_data() {
  // The QFETCH lines in onScreens() find these columns by name and type, so a change to either has
  // to be made in both places.
  QTest::addColumn<QRect>("stored");
  QTest::addColumn<Screens>("screens");
  QTest::addColumn<QRect>("placed");
  // Default size 433 by 433, usable from 100 by 100, a title bar 24 high.
  const Screens one{QRect(0, 0, 1024, 768)};
  // Two screens side by side, the second higher and taller, and one below.
  const Screens three{QRect(0, 0, 1024, 768), QRect(1024, -200, 1280, 1024),
                      QRect(0, 768, 800, 600)};

  QTest::newRow("on screen, kept") << QRect(67, 67, 433, 433) << one << QRect(67, 67, 433, 433);
  // The bottom edge would be at 700 + 433 = 1133, past 768, so the top moves up to 768 - 433 =
  // 335. The size stays as stored.
  QTest::newRow("partly below the screen, title bar on it: wholly onto it")
      << QRect(100, 700, 433, 433) << one << QRect(100, 335, 433, 433);
  QTest::newRow("partly off the left edge")
      << QRect(-50, 100, 433, 433) << one << QRect(0, 100, 433, 433);
  QTest::newRow("filling the screen exactly, kept")
      << QRect(0, 0, 1024, 768) << one << QRect(0, 0, 1024, 768);
  // The right edge would be at 800 + 433 = 1233, so the left moves back to 1024 - 433 = 591.
  QTest::newRow("title bar reaching past the right edge")
      << QRect(800, 100, 433, 433) << one << QRect(591, 100, 433, 433);
  QTest::newRow("far to the right")
      << QRect(100000, 100, 433, 433) << one << QRect(591, 100, 433, 433);
  QTest::newRow("far to the left") << QRect(-5000, 300, 433, 433) << one << QRect(0, 300, 433, 433);
  QTest::newRow("above the screen") << QRect(50, -10, 433, 433) << one << QRect(50, 0, 433, 433);
  QTest::newRow("below the screen") << QRect(50, 2000, 433, 433) << one << QRect(50, 335, 433, 433);
  // Each axis is brought in by itself: x rises to 0, and y falls to 335.
  QTest::newRow("far off, both ways")
      << QRect(-99999, 99999, 433, 433) << one << QRect(0, 335, 433, 433);
  // The width is cut to the screen's 1024, which leaves 0 as the only left edge that fits. The
  // other axis already fits and keeps both its values.
  QTest::newRow("wider than the screen")
      << QRect(10, 10, 3000, 433) << one << QRect(0, 10, 1024, 433);
  QTest::newRow("taller than the screen")
      << QRect(10, 10, 433, 3000) << one << QRect(10, 0, 433, 768);
  // A size of nothing gives way to the default 433 by 433, while the stored corner is kept.
  QTest::newRow("zero size") << QRect(10, 10, 0, 0) << one << QRect(10, 10, 433, 433);
  QTest::newRow("negative size") << QRect(10, 10, -433, -20) << one << QRect(10, 10, 433, 433);
  QTest::newRow("too small to use") << QRect(10, 10, 1, 99) << one << QRect(10, 10, 433, 433);
  // The limit is inclusive: 100 by 100 is still usable, whereas 1 by 99 in the row above is not.
  QTest::newRow("smallest usable size kept")
      << QRect(10, 10, 100, 100) << one << QRect(10, 10, 100, 100);
  // 1 << 24 is 16777216. The square of a distance that long needs about 48 bits, so this row also
  // guards the arithmetic against 32-bit overflow.
  QTest::newRow("the largest pixel values")
      << QRect(1 << 24, 1 << 24, 1 << 24, 1 << 24) << one << QRect(0, 0, 1024, 768);

  // A negative y is an ordinary position here, since the second screen runs from -200 to 823.
  QTest::newRow("on the second screen, kept")
      << QRect(1100, -150, 433, 433) << three << QRect(1100, -150, 433, 433);
  // The title bar's centre is at x = 900 + 216 = 1116, past the first screen's last column 1023,
  // so the second screen takes the window although its left edge is on the first.
  QTest::newRow("across two screens: onto the one with the title bar's centre")
      << QRect(900, 100, 433, 433) << three << QRect(1024, 100, 433, 433);
  QTest::newRow("above the first screen, beside the second")
      << QRect(1200, -400, 433, 433) << three << QRect(1200, -200, 433, 433);
  // The title bar's centre (1066, 1111) is 267 pixels from the third screen's last column 799 and
  // 288 below the second's last row 823. The third wins, giving 800 - 433 = 367 and 1368 - 433 =
  // 935.
  QTest::newRow("off the third screen's right edge, nearest to it")
      << QRect(850, 1100, 433, 433) << three << QRect(367, 935, 433, 433);
  QTest::newRow("title bar on the first screen, the rest on the third: onto the first")
      << QRect(100, 600, 433, 433) << three << QRect(100, 335, 433, 433);
  // The second screen, 1280 wide, would hold all 1200 pixels, but the title bar's centre is on the
  // first, and that decides before the width is cut.
  QTest::newRow("too wide for its screen, shrinks there")
      << QRect(10, 10, 1200, 433) << three << QRect(0, 10, 1024, 433);
  QTest::newRow("nearest screen when far away")
      << QRect(5000, 0, 433, 433) << three << QRect(1871, 0, 433, 433);
  // In the gap between two screens, the title bar's centre (1535, 111) 512
  // pixels from each: the window goes to the screen listed first.
  const QRect left(0, 0, 1024, 768);
  // 2047, not 2048, makes the tie exact: the left screen's last column is 1023, and 1535 - 1023 =
  // 2047 - 1535 = 512.
  const QRect right(2047, 0, 1024, 768);
  QTest::newRow("exactly as far from two screens: onto the first")
      << QRect(1319, 100, 433, 433) << Screens{left, right} << QRect(591, 100, 433, 433);
  // Same geometry as the row above with the list reversed, so the result shows that list order
  // breaks the tie, not the position on the desktop.
  QTest::newRow("exactly as far from two screens listed the other way: onto the first")
      << QRect(1319, 100, 433, 433) << Screens{right, left} << QRect(2047, 100, 433, 433);

  // With nothing to fit into, the far-off corner stays as stored, and just the unusable width of 0
  // is made 433.
  QTest::newRow("no screens: only the size")
      << QRect(-5000, -5000, 0, 433) << Screens{} << QRect(-5000, -5000, 433, 433);
  QTest::newRow("an empty screen is none")
      << QRect(-5000, 10, 433, 433) << Screens{QRect(), QRect(0, 0, 1024, 768)}
      << QRect(0, 10, 433, 433);
  // Screens of no size, nearest to the window or holding its corner, are never chosen.
  QTest::newRow("screens of no size, nearest, never chosen")
      << QRect(5000, 100, 433, 433)
      << Screens{QRect(5000, 100, 0, 0), QRect(4900, 0, 0, 768), QRect(5100, 50, 800, 0),
                 QRect(5200, 100, -300, 200), QRect(0, 0, 1024, 768)}
      << QRect(591, 100, 433, 433);
  QTest::newRow("only screens of no size: only the size")
      << QRect(5000, 100, 0, 433) << Screens{QRect(0, 0, 0, 0), QRect(0, 0, 1024, -768)}
      << QRect(5000, 100, 433, 433);
  // A strip of a screen lower than the title bar: the bar's top stays on it.
  QTest::newRow("a screen lower than the title bar")
      << QRect(50, 500, 433, 433) << Screens{QRect(0, 0, 1024, 10)} << QRect(50, 0, 433, 10);
  // The title bar's centre (1316, 16) is one row below the low screen and 293 columns right of the
  // tall one. The nearer, low screen wins and cuts the height to 16.
  QTest::newRow("a screen lower than the title bar, beside a tall one, title bar on neither")
      << QRect(1100, 5, 433, 433) << Screens{QRect(0, 0, 1024, 768), QRect(1024, 0, 800, 16)}
      << QRect(1100, 0, 433, 16);
}

void WindowPlacementTest::addedHeight() {
  // The status bar's height comes on top of the stored or default height,
  // and the whole comes onto the screen.
  const Screens one{QRect(0, 0, 1024, 768)};
  QCOMPARE(WindowPlacement::onScreens(QRect(10, 10, 433, 433), one, QSize(433, 433),
                                      QSize(100, 100), 24, 22),
           QRect(10, 10, 433, 455));
  // A height of 50 is below the usable 100, so the default 433 replaces it before the result is
  // compared: 433 + 22 = 455.
  QCOMPARE(WindowPlacement::onScreens(QRect(10, 10, 433, 50), one, QSize(433, 433), QSize(100, 100),
                                      24, 22),
           QRect(10, 10, 433, 455));
  // The added 22 counts when the window is moved up: 768 - 455 = 313, where the stored height
  // alone would give 335.
  QCOMPARE(WindowPlacement::onScreens(QRect(10, 700, 433, 433), one, QSize(433, 433),
                                      QSize(100, 100), 24, 22),
           QRect(10, 313, 433, 455));
  // 760 + 22 = 782 is more than the screen's 768, so the height is cut to 768 and the top goes to
  // 0.
  QCOMPARE(WindowPlacement::onScreens(QRect(10, 10, 433, 760), one, QSize(433, 433),
                                      QSize(100, 100), 24, 22),
           QRect(10, 0, 433, 768));
}

// The call leaves out the added height, so a usable height that fits its screen comes back as
// stored.
void WindowPlacementTest::onScreens() {
  QFETCH(QRect, stored);
  QFETCH(Screens, screens);
  QFETCH(QRect, placed);
  QCOMPARE(WindowPlacement::onScreens(stored, screens, QSize(433, 433), QSize(100, 100), 24),
           placed);
}

// Returns what qExec() gives: zero when all passed, nonzero otherwise.
int runWindowPlacementTests(int argc, char** argv) {
  WindowPlacementTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_placement_test.moc"
