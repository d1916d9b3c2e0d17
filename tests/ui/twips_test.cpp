/*
 * Checks the conversion between twips, 1440 to the inch, and pixels at a given DPI, both ways and
 * for whole rectangles, with rounding to the nearest pixel and a half going up.
 */
#include "twips.h"

#include <QTest>

#include "ui_parts_tests.h"

class TwipsTest : public QObject {
  Q_OBJECT

 private slots:
  void toPixels_data();
  void toPixels();
  void rectangle();
  void backToTwips();
};

void TwipsTest::toPixels_data() {
  QTest::addColumn<double>("twips");
  QTest::addColumn<qreal>("dpi");
  QTest::addColumn<int>("pixels");
  QTest::newRow("15 twips, 96 DPI") << 15.0 << 96.0 << 1;
  QTest::newRow("design width") << 7440.0 << 96.0 << 496;
  QTest::newRow("design height") << 5820.0 << 96.0 << 388;
  // 7272 * 96 / 1440 is 484.8; the next row's 7308 gives 487.2.
  QTest::newRow("rounds up from .8") << 7272.0 << 96.0 << 485;
  QTest::newRow("rounds down from .2") << 7308.0 << 96.0 << 487;
  QTest::newRow("half a pixel rounds up") << 7.5 << 96.0 << 1;
  QTest::newRow("under half a pixel") << 7.0 << 96.0 << 0;
  QTest::newRow("zero") << 0.0 << 96.0 << 0;
  QTest::newRow("an inch at 144 DPI") << 1440.0 << 144.0 << 144;
  QTest::newRow("design width at 120 DPI") << 7440.0 << 120.0 << 620;
}

void TwipsTest::toPixels() {
  QFETCH(double, twips);
  QFETCH(qreal, dpi);
  QFETCH(int, pixels);
  QCOMPARE(twipsToPixels(twips, dpi), pixels);
}

void TwipsTest::rectangle() {
  QCOMPARE(twipsToPixels(QRect(60, 480, 7272, 1332), 96), QRect(4, 32, 485, 89));
  // At 192 DPI a pixel is 7.5 twips, so the width is 969.6 and the height 177.6 before rounding.
  QCOMPARE(twipsToPixels(QRect(60, 480, 7272, 1332), 192), QRect(8, 64, 970, 178));
}

void TwipsTest::backToTwips() {
  QCOMPARE(pixelsToTwips(496, 96), 7440.0);
  QCOMPARE(pixelsToTwips(1, 96), 15.0);
  // Twips must keep their fraction for this to hold: 433 pixels at 192 DPI are 3247.5 twips.
  for (const qreal dpi : {96.0, 120.0, 144.0, 192.0})
    for (const int pixels : {0, 1, 7, 433, 1920})
      QCOMPARE(twipsToPixels(pixelsToTwips(pixels, dpi), dpi), pixels);
}

int runTwipsTests(int argc, char** argv) {
  TwipsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "twips_test.moc"
