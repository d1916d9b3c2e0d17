/*
 * Checks both ways in which MessageBoxes::show gets its result. With an answer set beforehand,
 * show returns that answer, uses it up and leaves a record that takeLastShown hands over. With
 * none set, show blocks on a real modal QMessageBox, so the test needs a timer already running to
 * press its button.
 */
#include "message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "ui_parts_tests.h"

class MessageBoxesTest : public QObject {
  Q_OBJECT

 private slots:
  void answerIsOneShot();
  void boxWithoutTitleBearsApplicationTitle();
  void productionPathShowsAModalMessageBox();
};

void MessageBoxesTest::answerIsOneShot() {
  MessageBoxes::setNextAnswer(QMessageBox::Cancel);
  QVERIFY(MessageBoxes::hasNextAnswer());
  QCOMPARE(MessageBoxes::show(nullptr, "Sure?", QMessageBox::Question,
                              QMessageBox::Ok | QMessageBox::Cancel, "Title"),
           QMessageBox::Cancel);
  QVERIFY(!MessageBoxes::hasNextAnswer());
  const std::optional<MessageBoxes::Shown> shown = MessageBoxes::takeLastShown();
  QVERIFY(shown);
  QCOMPARE(shown->title, QStringLiteral("Title"));
  QCOMPARE(shown->text, QStringLiteral("Sure?"));
  QCOMPARE(shown->icon, QMessageBox::Question);
  QCOMPARE(shown->buttons, QMessageBox::Ok | QMessageBox::Cancel);
  // Taking the record also removes it, so a second call gives nothing.
  QVERIFY(!MessageBoxes::takeLastShown());
}

void MessageBoxesTest::boxWithoutTitleBearsApplicationTitle() {
  MessageBoxes::setNextAnswer(QMessageBox::Ok);
  QCOMPARE(MessageBoxes::show(nullptr, "Hello"), QMessageBox::Ok);
  const std::optional<MessageBoxes::Shown> shown = MessageBoxes::takeLastShown();
  QVERIFY(shown);
  QCOMPARE(shown->title, QStringLiteral("Tavlock"));
  QCOMPARE(shown->icon, QMessageBox::NoIcon);
  // Ok alone is a single enumerator; QCOMPARE wants both sides of one type, hence the flags
  // wrapper.
  QCOMPARE(shown->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void MessageBoxesTest::productionPathShowsAModalMessageBox() {
  // Without an answer the real box opens; a timer reads it and presses OK.
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QTimer closer;
  connect(&closer, &QTimer::timeout, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The timer repeats every 10 ms, so a tick that comes before the box is up just waits for the
    // next.
    if (!box) return;
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    box->button(QMessageBox::Ok)->click();
  });
  closer.start(10);
  QCOMPARE(MessageBoxes::show(nullptr, "Real", QMessageBox::Warning), QMessageBox::Ok);
  QCOMPARE(title, QStringLiteral("Tavlock"));
  QCOMPARE(text, QStringLiteral("Real"));
  QCOMPARE(icon, QMessageBox::Warning);
  // A box that was really shown leaves no record behind.
  QVERIFY(!MessageBoxes::takeLastShown());
}

int runMessageBoxesTests(int argc, char** argv) {
  MessageBoxesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "message_boxes_test.moc"
