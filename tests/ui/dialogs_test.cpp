// The seam every dialog opens through: one-shot answers recorded instead of
// shown, and the plain Qt dialogs without them.
#include "dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "owned_windows.h"
#include "ui_parts_tests.h"

namespace {

// Runs `open`, which shows a modal dialog, and closes that dialog from a
// timer once it is up: `inspect` reads it first. A dialog that never becomes
// the active modal window is closed all the same after a few seconds, so the
// test cannot hang.
void closeWhenShown(const std::function<void()>& open,
                    const std::function<void(QWidget*)>& inspect) {
  // The timer fires inside the event loop that the modal dialog runs, while open() is still
  // blocked. The lambda may hold these locals by reference because the timer is destroyed before
  // they are, on return.
  QTimer closer;
  int ticks = 0;
  bool inspected = false;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    // The flag keeps inspect to a single run, even if a dialog is still the active modal window at
    // a later tick.
    if (modal && !inspected) {
      inspected = true;
      inspect(modal);
    }
    // Returning here leaves ticks alone, so it counts only the ticks without an active modal
    // dialog.
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
      return;
    }
    // More than 500 ticks of 10 ms is about five seconds. Each later tick tries again, until no
    // visible dialog holds up open().
    if (++ticks > 500) {
      for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
          dialog->reject();
    }
  });
  // The timer has to start before open(), which does not return until the dialog is closed.
  closer.start(10);
  open();
  // QVERIFY2 returns from this helper only. The test is marked as failed, but its caller still
  // runs its own comparisons.
  QVERIFY2(inspected, "no modal dialog appeared");
}

}  // namespace

// QTest runs each private slot as a test, calls cleanup() after each one, and feeds a test once
// for each row of the slot with the same name and the suffix _data.
class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup();

  void answerIsOneShot();
  void answersGoToTheirOwnKind();
  void boxWithoutTitleBearsApplicationTitle();
  void windowIsRecordedWithItsContents();
  void productionPathShowsAModalMessageBox();
  void productionPathShowsRealDialogs_data();
  void productionPathShowsRealDialogs();
};

// The answers and the record belong to Dialogs, not to this object, so whatever one test leaves
// there would reach the next one.
void DialogsTest::cleanup() {
  Dialogs::clearAnswers();
  Dialogs::takeShown();
}

void DialogsTest::answerIsOneShot() {
  Dialogs::setNextAnswer(QMessageBox::Cancel);
  QVERIFY(Dialogs::hasNextAnswer(Dialogs::Kind::Message));
  QWidget owner;
  // The queued Cancel comes back although no box opens. The call still records what it would have
  // shown, which is checked below.
  QCOMPARE(Dialogs::message(&owner, "Sure?", QMessageBox::Question,
                            QMessageBox::Ok | QMessageBox::Cancel, "Title"),
           QMessageBox::Cancel);
  QVERIFY(!Dialogs::hasNextAnswer(Dialogs::Kind::Message));
  const std::vector<Dialogs::Shown> shown = Dialogs::takeShown();
  QCOMPARE(shown.size(), 1u);
  QCOMPARE(shown[0].kind, Dialogs::Kind::Message);
  QCOMPARE(shown[0].owner, &owner);
  QCOMPARE(shown[0].title, QStringLiteral("Title"));
  QCOMPARE(shown[0].text, QStringLiteral("Sure?"));
  QCOMPARE(shown[0].icon, QMessageBox::Question);
  QCOMPARE(shown[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
  // The first takeShown() emptied the record, so a second one finds nothing.
  QVERIFY(Dialogs::takeShown().empty());
}

void DialogsTest::answersGoToTheirOwnKind() {
  Dialogs::setNextFileName(Dialogs::Kind::OpenFile, "/tmp/chosen.txt");
  QVERIFY(!Dialogs::hasNextAnswer(Dialogs::Kind::SaveFile));
  QVERIFY(!Dialogs::hasNextAnswer(Dialogs::Kind::Message));
  // An empty file name stands for a save dialog closed without a choice.
  Dialogs::setNextFileName(Dialogs::Kind::SaveFile, QString());
  Dialogs::setNextResult(Dialogs::Kind::PageSetup, QDialog::Rejected);
  Dialogs::setNextResult(Dialogs::Kind::Window, QDialog::Rejected);

  // The save dialog is asked first although the answer for opening was set first. Matching by kind
  // gives each its own answer; a single queue would hand the path to the wrong call.
  QCOMPARE(Dialogs::saveFileName(nullptr), QString());
  QCOMPARE(Dialogs::openFileName(nullptr, "All Files (*.*)"), QStringLiteral("/tmp/chosen.txt"));
  QCOMPARE(Dialogs::pageSetup(nullptr), int(QDialog::Rejected));
  QDialog window;
  QCOMPARE(Dialogs::exec(window), int(QDialog::Rejected));

  // The record follows the order of the calls, not the order in which the answers were set.
  const std::vector<Dialogs::Shown> shown = Dialogs::takeShown();
  QCOMPARE(shown.size(), 4u);
  QCOMPARE(shown[0].kind, Dialogs::Kind::SaveFile);
  QCOMPARE(shown[1].kind, Dialogs::Kind::OpenFile);
  QCOMPARE(shown[1].filter, QStringLiteral("All Files (*.*)"));
  QCOMPARE(shown[2].kind, Dialogs::Kind::PageSetup);
  QCOMPARE(shown[3].kind, Dialogs::Kind::Window);
  // Each of the four answers was used up by its call, and Message never had one.
  for (const Dialogs::Kind kind :
       {Dialogs::Kind::Message, Dialogs::Kind::OpenFile, Dialogs::Kind::SaveFile,
        Dialogs::Kind::PageSetup, Dialogs::Kind::Window})
    QVERIFY(!Dialogs::hasNextAnswer(kind));
}

void DialogsTest::boxWithoutTitleBearsApplicationTitle() {
  Dialogs::setNextAnswer(QMessageBox::Ok);
  QCOMPARE(Dialogs::message(nullptr, "Hello"), QMessageBox::Ok);
  const std::vector<Dialogs::Shown> shown = Dialogs::takeShown();
  QCOMPARE(shown.size(), 1u);
  QCOMPARE(shown[0].title, QStringLiteral("Tavlock"));
  QCOMPARE(shown[0].icon, QMessageBox::NoIcon);
  // With no buttons passed, the box has OK alone.
  QCOMPARE(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void DialogsTest::windowIsRecordedWithItsContents() {
  QWidget owner;
  // The owner is the parent given here; exec() takes no owner of its own.
  QDialog window(&owner);
  window.setObjectName("frmSample");
  window.setWindowTitle("Sample");
  window.setModal(true);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel("First line"));
  layout->addWidget(new QLabel);  // an image, no text
  layout->addWidget(new QLabel("Second line"));
  layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok));
  // With this answer queued, exec() returns Accepted without opening the window.
  Dialogs::setNextResult(Dialogs::Kind::Window, QDialog::Accepted);

  QCOMPARE(Dialogs::exec(window), int(QDialog::Accepted));
  const std::vector<Dialogs::Shown> shown = Dialogs::takeShown();
  QCOMPARE(shown.size(), 1u);
  QCOMPARE(shown[0].name, QStringLiteral("frmSample"));
  QCOMPARE(shown[0].owner, &owner);
  QVERIFY(shown[0].modal);
  QCOMPARE(shown[0].title, QStringLiteral("Sample"));
  // The texts of the labels are joined by line breaks. The label without text adds no empty line
  // between them.
  QCOMPARE(shown[0].text, QStringLiteral("First line\nSecond line"));
  QCOMPARE(shown[0].buttonTexts.size(), 1);
  // The window was read for the record without being shown.
  QVERIFY(!window.isVisible());
}

void DialogsTest::productionPathShowsAModalMessageBox() {
  // Without an answer the real box opens; a timer reads it and presses OK.
  QString title, text;
  // This starts as an icon other than the expected Warning, so the comparison below passes only if
  // the timer read the real box.
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QTimer closer;
  connect(&closer, &QTimer::timeout, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Ticks before the box is up find no message box and wait for the next one.
    if (!box) return;
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    // The click ends the box's own event loop, which lets the blocked message() call below return
    // Ok.
    box->button(QMessageBox::Ok)->click();
  });
  closer.start(10);
  QCOMPARE(Dialogs::message(nullptr, "Real", QMessageBox::Warning), QMessageBox::Ok);
  QCOMPARE(title, QStringLiteral("Tavlock"));
  QCOMPARE(text, QStringLiteral("Real"));
  QCOMPARE(icon, QMessageBox::Warning);
  // Only answered dialogs are recorded; a real one leaves no entry.
  QVERIFY(Dialogs::takeShown().empty());
}

// Each row's name selects the call to make in the test, and className is the class the dialog must
// then have.
void DialogsTest::productionPathShowsRealDialogs_data() {
  QTest::addColumn<QString>("className");
  QTest::newRow("open file") << "QFileDialog";
  QTest::newRow("save file") << "QFileDialog";
  QTest::newRow("page setup") << "QPageSetupDialog";
  QTest::newRow("About window") << "frmAbout";
  QTest::newRow("Options window") << "frmOptions";
}

void DialogsTest::productionPathShowsRealDialogs() {
  QFETCH(QString, className);
  const QString row = QString::fromLatin1(QTest::currentDataTag());
  QWidget owner;
  owner.show();
  QVERIFY(QTest::qWaitForWindowExposed(&owner));

  QString shownClass;
  const QWidget* shownOwner = nullptr;
  QStringList filters;
  // The start values differ from the expected ones: -1 is not Rejected, and "unset" is not an
  // empty name. A call that never ran therefore fails the comparisons.
  bool modal = false;
  int result = -1;
  QString fileName = QStringLiteral("unset");
  closeWhenShown(
      [&] {
        // Exactly one of these conditions holds for a row. The others leave their variables at the
        // start values.
        if (row == "open file") fileName = Dialogs::openFileName(&owner, "All Files (*.*)");
        if (row == "save file") fileName = Dialogs::saveFileName(&owner);
        if (row == "page setup") result = Dialogs::pageSetup(&owner);
        if (row == "About window") {
          // The window lives on the stack and is gone once this block ends, so it is read by the
          // second lambda while exec() still runs.
          frmAbout about(&owner);
          result = Dialogs::exec(about);
        }
        if (row == "Options window") {
          frmOptions options(&owner);
          result = Dialogs::exec(options);
        }
      },
      [&](QWidget* dialog) {
        // Values are copied out here because the dialog may no longer exist when they are
        // compared. The parent pointer stays valid, since it should be the owner declared above.
        shownClass = QString::fromLatin1(dialog->metaObject()->className());
        shownOwner = dialog->parentWidget();
        modal = dialog->isModal();
        // Only file dialogs have name filters; for other dialogs the list stays empty.
        if (auto* files = qobject_cast<QFileDialog*>(dialog)) filters = files->nameFilters();
      });
  QCOMPARE(shownClass, className);
  QCOMPARE(shownOwner, &owner);
  QVERIFY(modal);
  if (row == "open file") QCOMPARE(filters, QStringList{"All Files (*.*)"});
  // This matches "open file" and "save file", which give a name; the other rows give a result
  // code.
  if (row.endsWith("file")) {
    QCOMPARE(fileName, QString());  // closed without a choice
  } else {
    QCOMPARE(result, int(QDialog::Rejected));
  }
  QVERIFY(Dialogs::takeShown().empty());
}

// The test object lives for this one run, and the return value is not 0 when a test fails.
int runDialogsTests(int argc, char** argv) {
  DialogsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "dialogs_test.moc"
