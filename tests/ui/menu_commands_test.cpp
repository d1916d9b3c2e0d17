// Every menu command and tool-strip button, through the dialog seam: what
// each shows, and that nothing else changes unless changing it is its job.
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>

#include "frm_main.h"
#include "tavlock_version.h"
#include "tool_strip.h"
#include "ui_test_support.h"
#include "ui_tests.h"

using namespace UiTest;

namespace {

// Shared by the mnuHelpContents and mnuHelpSearch rows of everyCommand_data(), which expect the
// same words in both boxes.
const QString HelpText = QStringLiteral(
    "Unable to display Help Contents. There is no Help associated with this project.");

// The controls that must vanish and leave the Tab order while tbToolBar is hidden. The names are
// object names, looked up with find().
const char* const OnStrip[] = {"Frame1", "Label3", "PreKey",  "Frame2",
                               "Label4", "Key",    "Encrypt", "Decrypt"};
// The controls that must keep their place whether the strip or the status bar is shown or hidden.
const char* const Below[] = {"SrcText", "Cipher", "Decipher", "Label2",
                             "KAS",     "Label1", "Text1",    "Command1"};

// The lines in which two snapshots differ, "-" before and "+" after.
QStringList changes(const QStringList& before, const QStringList& after) {
  // Lines are matched by content, not by position, so the order within a snapshot does not matter.
  // A changed value gives two entries: when the strip is hidden, "-mnuViewToolbar=checked" and
  // "+mnuViewToolbar=unchecked". The "-" entries come first, and callers that list expected
  // changes rely on that order. The cut to 80 characters comes after the comparison, so a
  // difference further along a line still counts, though the two entries may then read alike.
  QStringList changed;
  for (const QString& line : before)
    if (!after.contains(line)) changed << u'-' + line.left(80);
  for (const QString& line : after)
    if (!before.contains(line)) changed << u'+' + line.left(80);
  return changed;
}

}  // namespace

// Each test runs on a fresh, filled window from init(), with answers set for the dialogs so that
// none waits for a user. A test takes a snapshot, runs a command, reads the recorded dialogs, and
// passes both snapshots to changes(); an empty list means the window is as it was. A test must
// take the records it expects, because cleanup() fails on those left over.
class MenuCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void everyCommand_data();
  void everyCommand();
  void hiddenMruEntries();
  void shortcuts_data();
  void shortcuts();
  void fileOpen_data();
  void fileOpen();
  void fileSaveAs_data();
  void fileSaveAs();
  void aboutWindow();
  void optionsWindow();
  void viewToolbarTwice();
  void hiddenStripIsOutOfReach();
  void viewStatusBarTwice();
  void statusBarReports_data();
  void statusBarReports();
  void statusBarGroupsDigits_data();
  void statusBarGroupsDigits();
  void toolStripButtonClick_data();
  void toolStripButtonClick();

 private:
  template <class Control>
  Control* find(const char* name) const {
    return UiTest::findNamed<Control>(window_.get(), QString::fromLatin1(name));
  }
  QAction* action(const QString& name) const {
    // The name must belong to exactly one action, or qFatal ends the whole run. The four
    // mnuFileMRU entries share a name, so hiddenMruEntries() looks them up itself.
    const QList<QAction*> actions = window_->findChildren<QAction*>(name);
    if (actions.size() != 1) qFatal("no single action %s", qPrintable(name));
    return actions.front();
  }
  // The one dialog a command showed.
  Dialogs::Shown onlyShown() const {
    // Taking the records also empties them, so a second call does not see the same dialog again
    // and cleanup() finds nothing left.
    std::vector<Dialogs::Shown> shown = Dialogs::takeShown();
    if (shown.size() != 1) {
      qWarning("%d dialogs shown", int(shown.size()));
      // QCOMPARE cannot be used here, since on failure it returns without a value. This made-up
      // record has no owner, name or filter and the title "none", so the caller's own comparison
      // fails instead.
      return Dialogs::Shown{
          Dialogs::Kind::Message, nullptr, false, "none", "none", {}, {}, {}, {}, {}};
    }
    return shown.front();
  }
  // Something in every box, the log and the status bar, to see nothing change.
  void fillWindow() const {
    // Both keys and the source text go in before the clicks. Encrypt comes before Decrypt because
    // Decrypt reads the Cipher box. The key "lantern" stays in place for tests that set no key of
    // their own, such as statusBarGroupsDigits().
    find<QLineEdit>("PreKey")->setText(QStringLiteral("owl"));
    find<QLineEdit>("Key")->setText(QStringLiteral("lantern"));
    find<TextBox>("SrcText")->setText(QStringLiteral("Meet me at noon.\r\n"));
    find<QPushButton>("Encrypt")->click();
    find<QPushButton>("Decrypt")->click();
  }

  // Replaced for each test. Pointers from find() and action() belong to this window and dangle
  // once it is reset or replaced.
  std::unique_ptr<frmMain> window_;
};

void MenuCommandsTest::init() {
  // The settings are emptied and written before the window is constructed, so a test does not
  // start from what an earlier window left behind.
  Store::clear();
  Store::write("[Settings]\nMainLeft=1500\nMainTop=1500\nMainWidth=7000\nMainHeight=6000\n");
  window_ = std::make_unique<frmMain>();
  window_->show();
  // Being active matters, not just being visible: the tests that type or press Tab send keys to
  // QApplication::focusWidget(), which is null while no window of the program has the focus.
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  fillWindow();
  // A dialog that a test does not expect is recorded instead of shown, and
  // fails the test in cleanup(); no test waits on a modal window.
  Dialogs::answerNextOfEveryKind();
}

void MenuCommandsTest::cleanup() {
  // The window goes first, while the answers are still set, so a dialog raised during its
  // destruction would be answered, recorded and reported below. The store is cleared last, which
  // also removes settings written as the window closes.
  window_.reset();
  Dialogs::clearAnswers();
  const std::vector<Dialogs::Shown> shown = Dialogs::takeShown();
  // The message may be built even when the check passes, so shown[0] is read only if there is an
  // entry. A failure returns before Store::clear(), but init() clears the store again for the next
  // test.
  QVERIFY2(shown.empty(), shown.empty() ? "" : qPrintable("unexpected: " + describe(shown[0])));
  Store::clear();
}

// The row name is the action's object name, which everyCommand() reads back through
// currentDataTag(), so a new row needs a name that action() can find. The two View toggles have
// tests of their own because they change the window and show no dialog.
void MenuCommandsTest::everyCommand_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("icon");
  const int message = int(Dialogs::Kind::Message);
  const int none = QMessageBox::NoIcon;
  auto placeholder = [&](const char* entry, const char* text) {
    QTest::newRow(entry) << message << "Tavlock" << text << none;
  };
  placeholder("mnuFileNew", "New File Code goes here!");
  // The "" for title and text gives an empty string, not a null one, so everyCommand() still
  // checks that both are empty.
  QTest::newRow("mnuFileOpen") << int(Dialogs::Kind::OpenFile) << ""
                               << "" << none;
  placeholder("mnuFileClose", "Close Code goes here!");
  placeholder("mnuFileSave", "Save Code goes here!");
  QTest::newRow("mnuFileSaveAs") << int(Dialogs::Kind::SaveFile) << ""
                                 << "" << none;
  placeholder("mnuFileSaveAll", "Save All Code goes here!");
  placeholder("mnuFileProperties", "Properties Code goes here!");
  QTest::newRow("mnuFilePageSetup") << int(Dialogs::Kind::PageSetup) << ""
                                    << "" << none;
  placeholder("mnuFilePrintPreview", "Print Preview Code goes here!");
  placeholder("mnuFilePrint", "Print Code goes here!");
  placeholder("mnuFileSend", "Send Code goes here!");
  placeholder("mnuViewRefresh", "Refresh Code goes here!");
  QTest::newRow("mnuViewOptions") << int(Dialogs::Kind::Window) << "Options"
                                  << "Tavlock has no options to set." << none;
  QTest::newRow("mnuHelpContents")
      << message << "Tavlock_test" << HelpText << int(QMessageBox::Information);
  QTest::newRow("mnuHelpSearch") << message << "Tavlock_test" << HelpText
                                 << int(QMessageBox::Information);
  // The null QString() tells everyCommand() to skip the text, since this one holds version
  // numbers; aboutWindow() checks it line by line.
  QTest::newRow("mnuHelpAbout") << int(Dialogs::Kind::Window) << "About Tavlock" << QString()
                                << none;
}

void MenuCommandsTest::everyCommand() {
  QFETCH(int, kind);
  QFETCH(QString, title);
  QFETCH(QString, text);
  QFETCH(int, icon);
  // Taken before the command runs and compared at the end, so a command that shows the right
  // dialog but also alters the window still fails.
  const QStringList before = snapshot(window_.get());
  Dialogs::answerNextOfEveryKind();

  action(QString::fromLatin1(QTest::currentDataTag()))->trigger();

  const Dialogs::Shown shown = onlyShown();
  QCOMPARE(int(shown.kind), kind);
  QCOMPARE(shown.owner, window_.get());
  QVERIFY(shown.modal);
  QCOMPARE(shown.title, title);
  if (!text.isNull()) QCOMPARE(shown.text, text);
  // Icon and buttons are compared for message boxes alone; the NoIcon in the other rows only fills
  // the column.
  if (shown.kind == Dialogs::Kind::Message) {
    QCOMPARE(int(shown.icon), icon);
    QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  }
  if (shown.kind == Dialogs::Kind::OpenFile)
    QCOMPARE(shown.filter, QStringLiteral("All Files (*.*)"));
  QCOMPARE(changes(before, snapshot(window_.get())), QStringList());
}

// The entries are hidden and cannot be clicked, so they are triggered directly. The lookup must
// return them in the order of their data, 0 to 3.
void MenuCommandsTest::hiddenMruEntries() {
  const QStringList before = snapshot(window_.get());
  const QList<QAction*> entries = window_->findChildren<QAction*>("mnuFileMRU");
  QCOMPARE(entries.size(), 4);
  for (int index = 0; index < 4; ++index) {
    QCOMPARE(entries[index]->data().toInt(), index);
    Dialogs::setNextAnswer(QMessageBox::Ok);
    entries[index]->trigger();
    // Comparing descriptions lets the expected record leave the owner null: a message is described
    // by its kind, title, text, icon and buttons, as the strings in shortcuts_data() show.
    QCOMPARE(describe(onlyShown()), describe(Dialogs::Shown{Dialogs::Kind::Message,
                                                            nullptr,
                                                            true,
                                                            "Tavlock",
                                                            "MRU Code goes here!",
                                                            QMessageBox::NoIcon,
                                                            QMessageBox::Ok,
                                                            {},
                                                            {},
                                                            {}}));
    QVERIFY(!entries[index]->isVisible());
  }
  QCOMPARE(changes(before, snapshot(window_.get())), QStringList());
}

void MenuCommandsTest::shortcuts_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("shown");
  // The last two fields are numeric enum values: 0 is QMessageBox::NoIcon and 1024 (0x400) is
  // QMessageBox::Ok.
  QTest::newRow("Ctrl+N") << int(Qt::Key_N) << "message|Tavlock|New File Code goes here!|0|1024";
  QTest::newRow("Ctrl+O") << int(Qt::Key_O) << "open file|||All Files (*.*)";
  QTest::newRow("Ctrl+S") << int(Qt::Key_S) << "message|Tavlock|Save Code goes here!|0|1024";
  QTest::newRow("Ctrl+P") << int(Qt::Key_P) << "message|Tavlock|Print Code goes here!|0|1024";
}

void MenuCommandsTest::shortcuts() {
  QFETCH(int, key);
  QFETCH(QString, shown);
  // Pressed where a person types: in the source box, and in the key box.
  for (const char* box : {"SrcText", "Key"}) {
    // Focus moves before the snapshot is taken, so it cannot count as a change made by the
    // shortcut.
    find<QWidget>(box)->setFocus();
    const QStringList before = snapshot(window_.get());
    Dialogs::answerNextOfEveryKind();
    // The key goes to the focused box, as real typing would. The empty change list afterwards also
    // shows that the box did not take the key as input.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(describe(onlyShown()), shown);
    QCOMPARE(changes(before, snapshot(window_.get())), QStringList());
  }
}

void MenuCommandsTest::fileOpen_data() {
  QTest::addColumn<bool>("chosen");
  QTest::newRow("a file chosen") << true;
  QTest::newRow("nothing chosen") << false;
}

void MenuCommandsTest::fileOpen() {
  QFETCH(bool, chosen);
  QTemporaryDir folder;
  const QString name = folder.filePath("letter.txt");
  QFile file(name);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("Attack at dawn\n");
  // Closing flushes the bytes to disk before the command runs, and lets the same QFile be reopened
  // for reading at the end.
  file.close();
  const QStringList before = snapshot(window_.get());

  // An empty name stands for a dialog closed without a choice.
  Dialogs::setNextFileName(Dialogs::Kind::OpenFile, chosen ? name : QString());
  action("mnuFileOpen")->trigger();

  QCOMPARE(onlyShown().filter, QStringLiteral("All Files (*.*)"));
  // No box shows the file, and the file is as it was.
  QCOMPARE(changes(before, snapshot(window_.get())), QStringList());
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), QByteArray("Attack at dawn\n"));
}

void MenuCommandsTest::fileSaveAs_data() {
  QTest::addColumn<QString>("chosen");  // the file name, in a temporary folder
  QTest::addColumn<bool>("exists");
  QTest::newRow("a new file") << "cipher.txt" << false;
  QTest::newRow("a file there already") << "cipher.txt" << true;
  QTest::newRow("nothing chosen") << "" << false;
}

void MenuCommandsTest::fileSaveAs() {
  QFETCH(QString, chosen);
  QFETCH(bool, exists);
  QTemporaryDir folder;
  const QString name = chosen.isEmpty() ? QString() : folder.filePath(chosen);
  // Three days in the past, so that any write during the test would move the time visibly, however
  // coarse the file system's clock.
  const QDateTime written = QDateTime::currentDateTimeUtc().addDays(-3);
  if (exists) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Attack at dawn\n");
    file.close();
    // setFileTime() needs an open file. The first close has already flushed the text, so no late
    // write can replace the time set here, and Append keeps the content where WriteOnly alone
    // would truncate it.
    QVERIFY(file.open(QIODevice::Append));
    QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
  }
  const QStringList before = snapshot(window_.get());

  Dialogs::setNextFileName(Dialogs::Kind::SaveFile, name);
  // This answers the notice that follows a chosen name. With nothing chosen there is no notice to
  // use the answer up, so it is cleared after the command.
  Dialogs::setNextAnswer(QMessageBox::Ok);
  action("mnuFileSaveAs")->trigger();
  if (chosen.isEmpty()) Dialogs::clearAnswers();

  // After a name is chosen, the user is told that nothing was saved.
  QStringList shown;
  // The whole sequence is collected rather than a single dialog, because a chosen name leads to
  // two, and their order matters: first the file dialog, then the notice.
  for (const Dialogs::Shown& dialog : Dialogs::takeShown()) shown << describe(dialog);
  QStringList expected{"save file||"};
  if (!chosen.isEmpty()) {
    expected << QStringLiteral(
                    "message|Tavlock|Nothing was saved: Tavlock does not save files. "
                    "To keep a text, copy it from its box.|%1|%2")
                    .arg(int(QMessageBox::Information))
                    .arg(int(QMessageBox::Ok));
  }
  QCOMPARE(shown, expected);
  QCOMPARE(changes(before, snapshot(window_.get())), QStringList());
  // The file is neither made nor touched.
  if (!chosen.isEmpty()) QCOMPARE(QFileInfo::exists(name), exists);
  if (exists) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Attack at dawn\n"));
    QCOMPARE(QFileInfo(name).lastModified().toUTC(), written);
  }
  // Listing the folder also catches a file made under some other name, which the checks on the
  // chosen name would miss.
  QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
           exists ? QStringList{chosen} : QStringList());
}

void MenuCommandsTest::aboutWindow() {
  // The result is set beforehand, so the modal window is recorded and returns at once.
  Dialogs::setNextResult(Dialogs::Kind::Window, QDialog::Accepted);
  action("mnuHelpAbout")->trigger();
  const Dialogs::Shown about = onlyShown();
  QCOMPARE(about.name, QStringLiteral("frmAbout"));
  QCOMPARE(about.owner, window_.get());
  QVERIFY(about.modal);
  const QStringList lines = about.text.split(u'\n');
  // The count is checked before the lines are indexed; a failed QCOMPARE returns, so lines[3] is
  // not read from a shorter list.
  QCOMPARE(lines.size(), 4);
  QCOMPARE(lines[0], QStringLiteral("Tavlock"));
  QCOMPARE(lines[1], QStringLiteral("Version " TAVLOCK_VERSION));
  QVERIFY2(lines[2].contains(QStringLiteral("cipher")), qPrintable(lines[2]));
  // qVersion() is the Qt library loaded at run time, which can differ from the one compiled
  // against.
  QCOMPARE(lines[3], QStringLiteral("Qt ") + QString::fromLatin1(qVersion()));
  QCOMPARE(about.buttonTexts.size(), 1);
  // The "&" that marks a mnemonic is removed, so "&OK" and "OK" both pass.
  QCOMPARE(QString(about.buttonTexts[0]).remove(u'&'), QStringLiteral("OK"));
}

void MenuCommandsTest::optionsWindow() {
  Dialogs::setNextResult(Dialogs::Kind::Window, QDialog::Accepted);
  action("mnuViewOptions")->trigger();
  const Dialogs::Shown options = onlyShown();
  QCOMPARE(options.name, QStringLiteral("frmOptions"));
  QCOMPARE(options.owner, window_.get());
  QVERIFY(options.modal);
  QCOMPARE(options.text, QStringLiteral("Tavlock has no options to set."));
  QCOMPARE(options.buttonTexts.size(), 1);
  QCOMPARE(QString(options.buttonTexts[0]).remove(u'&'), QStringLiteral("OK"));
}

void MenuCommandsTest::viewToolbarTwice() {
  QMap<QString, QRect> places;
  // The places are recorded before the first toggle, since hiding the strip must leave the
  // controls below where they are instead of moving them up.
  for (const char* name : Below) places[name] = find<QWidget>(name)->geometry();
  const QStringList before = snapshot(window_.get());

  action("mnuViewToolbar")->trigger();
  // The full list is compared, so these two state changes must be the sole differences in the
  // snapshot.
  QCOMPARE(changes(before, snapshot(window_.get())),
           QStringList({"-mnuViewToolbar=checked", "-tbToolBar=shown", "+mnuViewToolbar=unchecked",
                        "+tbToolBar=hidden"}));
  // isVisible() is also false for a child of a hidden parent, so a control need not be hidden
  // individually to pass.
  for (const char* name : OnStrip) QVERIFY2(!find<QWidget>(name)->isVisible(), name);
  for (const char* name : Below) {
    QVERIFY2(find<QWidget>(name)->isVisible(), name);
    QCOMPARE(find<QWidget>(name)->geometry(), places[name]);
  }

  action("mnuViewToolbar")->trigger();
  // Compared with the snapshot from before both toggles: the second must undo the first
  // completely.
  QCOMPARE(changes(before, snapshot(window_.get())), QStringList());
  for (const char* name : OnStrip) QVERIFY2(find<QWidget>(name)->isVisible(), name);
  for (const char* name : Below) QCOMPARE(find<QWidget>(name)->geometry(), places[name]);
}

void MenuCommandsTest::hiddenStripIsOutOfReach() {
  QWidget* encrypt = find<QWidget>("Encrypt");
  QWidget* prekey = find<QWidget>("PreKey");
  // Where a person would click, in the window's own coordinates.
  const QPoint onEncrypt = encrypt->mapTo(window_.get(), encrypt->rect().center());
  // Both points are worked out while the strip is visible, since they are used again after it is
  // hidden.
  const QPoint onPreKey = prekey->mapTo(window_.get(), prekey->rect().center());
  // The spy starts after fillWindow() has clicked Encrypt in init(), so that click is not counted.
  QSignalSpy clicked(find<QPushButton>("Encrypt"), &QPushButton::clicked);
  find<QWidget>("SrcText")->setFocus();

  action("mnuViewToolbar")->trigger();
  // The click goes to the native window, so Qt itself picks the widget under the point. Sending it
  // straight to the Encrypt widget would bypass that choice and prove nothing about reach.
  QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, onEncrypt);
  QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, onPreKey);
  QCOMPARE(clicked.count(), 0);
  QVERIFY(QApplication::focusWidget() != prekey);
  // Twelve presses are more than the eight controls in Below, which gives the focus room to pass
  // them and come round. Each press goes to whichever widget has the focus by then.
  for (int i = 0; i < 12; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    for (const char* name : OnStrip)
      QVERIFY2(QApplication::focusWidget() != find<QWidget>(name), name);
  }

  // Shown again, the same clicks reach them.
  action("mnuViewToolbar")->trigger();
  QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, onEncrypt);
  // The count covers the whole test: the click on the hidden strip added nothing, so this one
  // makes it 1.
  QCOMPARE(clicked.count(), 1);
  QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, onPreKey);
  QCOMPARE(QApplication::focusWidget(), prekey);
}

void MenuCommandsTest::viewStatusBarTwice() {
  QStatusBar* bar = find<QStatusBar>("sbStatusBar");
  // QMainWindow::statusBar() creates a bar if there is none, so comparing it with the named one
  // shows that the window uses that very bar.
  QCOMPARE(window_->statusBar(), bar);
  QVERIFY(bar->isVisible());
  QVERIFY(action("mnuViewStatusBar")->isChecked());
  const QStringList before = snapshot(window_.get());
  // Where each control of the layout is on the screen, and how much of the
  // layout the window shows.
  auto layout = [this] {
    // Screen coordinates also reveal a move of the window itself, which geometry relative to the
    // parent would hide. The size of the central widget shows whether the layout gained or lost
    // room.
    QStringList places;
    for (const char* name : Below) {
      const QWidget* control = find<QWidget>(name);
      const QRect place(control->mapToGlobal(QPoint(0, 0)), control->size());
      places << QStringLiteral("%1 %2,%3").arg(name).arg(place.x()).arg(place.y());
    }
    places << QStringLiteral("client %1x%2")
                  .arg(window_->centralWidget()->width())
                  .arg(window_->centralWidget()->height());
    return places;
  };
  const QStringList shown = layout();
  const int height = window_->height();

  action("mnuViewStatusBar")->trigger();
  QCOMPARE(changes(before, snapshot(window_.get())),
           QStringList({"-mnuViewStatusBar=checked", "-sbStatusBar=shown",
                        "+mnuViewStatusBar=unchecked", "+sbStatusBar=hidden"}));
  // The window loses the bar's height; the layout keeps its place and size.
  QTRY_COMPARE(window_->height(), height - bar->sizeHint().height());
  QCOMPARE(layout(), shown);

  action("mnuViewStatusBar")->trigger();
  QCOMPARE(changes(before, snapshot(window_.get())), QStringList());
  // Retried for a while, because the window system may apply a resize only after the call returns.
  QTRY_COMPARE(window_->height(), height);
  QCOMPARE(layout(), shown);
}

void MenuCommandsTest::statusBarReports_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("prekey");
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("report");
  // "Hello, World" has 5 + 5 = 10 letters; the comma and the blank are not counted.
  QTest::newRow("Encrypt") << "Encrypt"
                           << ""
                           << "mintgrove"
                           << "Hello, World"
                           << "Encrypt: 10 letters transformed, 1 alphabet derived.";
  // Only the pre-key differs from the row above, so the rise from 1 alphabet to 2 is due to it.
  QTest::newRow("Encrypt, the cleaned pre-key adds its alphabet")
      << "Encrypt"
      << "Pre Key"
      << "mintgrove"
      << "Hello, World"
      << "Encrypt: 10 letters transformed, 2 alphabets derived.";
  QTest::newRow("Encrypt, one letter") << "Encrypt"
                                       << ""
                                       << "k"
                                       << "a."
                                       << "Encrypt: 1 letter transformed, 1 alphabet derived.";
  QTest::newRow("Decrypt, 25 letters") << "Decrypt"
                                       << "tide"
                                       << "k"
                                       << "abcdefghijklmnopqrstuvwxy"
                                       << "Decrypt: 25 letters transformed, 2 alphabets derived.";
  // Zero takes the plural, "0 letters", and an alphabet is still derived although there is nothing
  // to transform.
  QTest::newRow("Decrypt, no letters") << "Decrypt"
                                       << ""
                                       << "k"
                                       << "12 34"
                                       << "Decrypt: 0 letters transformed, 1 alphabet derived.";
  // 3 + 2 + 3 = 8 letters, without the blanks and the comma.
  QTest::newRow("Format Output") << "Command1"
                                 << ""
                                 << "k"
                                 << "abc de, fgh"
                                 << "Format Output: 8 letters grouped.";
  QTest::newRow("Format Output, one letter") << "Command1"
                                             << ""
                                             << "k"
                                             << "-x-"
                                             << "Format Output: 1 letter grouped.";
  // The word "nothing" in this report is what makes statusBarReports() expect one dialog.
  QTest::newRow("Encrypt, key without letters")
      << "Encrypt"
      << ""
      << "123"
      << "Hello"
      << "Encrypt: nothing transformed, the key has no letter.";
}

void MenuCommandsTest::statusBarReports() {
  QFETCH(QString, button);
  QFETCH(QString, prekey);
  QFETCH(QString, key);
  QFETCH(QString, text);
  QFETCH(QString, report);
  // A window of its own: before any action the bar is empty.
  window_ = std::make_unique<frmMain>();
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  auto* shown = find<QLabel>("sbStatusText");
  QCOMPARE(shown->text(), QString());

  find<QLineEdit>("PreKey")->setText(prekey);
  find<QLineEdit>("Key")->setText(key);
  // Encrypt reads SrcText; Decrypt and Command1 read Cipher. The same choice is made in
  // statusBarGroupsDigits().
  find<TextBox>(button == "Encrypt" ? "SrcText" : "Cipher")->setText(text);
  Dialogs::answerNextOfEveryKind();
  QTest::mouseClick(find<QPushButton>(qPrintable(button)), Qt::LeftButton);
  Dialogs::clearAnswers();
  const std::vector<Dialogs::Shown> boxes = Dialogs::takeShown();
  QCOMPARE(boxes.size(), size_t(report.contains("nothing") ? 1 : 0));

  QCOMPARE(shown->text(), report);
  // The alphabets it counts are those the log lists.
  if (button != "Command1" && boxes.empty()) {
    // The log ends each alphabet's line with "\r\n", so the line ends give the number of
    // alphabets. With 2 lines the report must contain ", 2 alphabet", which fits the singular and
    // the plural; the leading comma keeps a count of 1 from matching ", 11 alphabets". The window
    // is new, so the log holds this action alone.
    const qsizetype lines = find<TextBox>("Text1")->text().count(QStringLiteral("\r\n"));
    QVERIFY2(report.contains(QStringLiteral(", %1 alphabet").arg(lines)), qPrintable(report));
  }
  // Pointing at a menu entry clears the bar's messages, not its report.
  QStatusTipEvent tip(QString{});
  // QMainWindow handles a status tip by setting the bar's temporary message, and an empty tip
  // clears it. The report must survive because it is kept in a label of its own.
  QApplication::sendEvent(window_.get(), &tip);
  QCOMPARE(shown->text(), report);
}

void MenuCommandsTest::statusBarGroupsDigits_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("letters");
  QTest::addColumn<QString>("report");
  QTest::newRow("English, Format Output")
      << "en_US"
      << "Command1" << 12345 << "Format Output: 12,345 letters grouped.";
  QTest::newRow("German, Format Output")
      << "de_DE"
      << "Command1" << 12345 << "Format Output: 12.345 letters grouped.";
  QTest::newRow("French, Format Output")
      << "fr_FR"
      << "Command1" << 12345 << QString::fromUtf16(u"Format Output: 12\u202F345 letters grouped.");
  // Indian grouping takes three digits and then pairs, 1,23,456. Six digits are needed to see it,
  // as 12345 would read 12,345 just as in English.
  QTest::newRow("Indian English, lakhs")
      << "en_IN"
      << "Command1" << 123456 << "Format Output: 1,23,456 letters grouped.";
  QTest::newRow("English, four digits")
      << "en_US"
      << "Command1" << 1000 << "Format Output: 1,000 letters grouped.";
  // Only the letter count reaches four digits here; the 51 stays plain.
  QTest::newRow("German, Encrypt")
      << "de_DE"
      << "Encrypt" << 1250 << "Encrypt: 1.250 letters transformed, 51 alphabets derived.";
  QTest::newRow("the C locale groups nothing")
      << "C"
      << "Command1" << 12345 << "Format Output: 12345 letters grouped.";
}

void MenuCommandsTest::statusBarGroupsDigits() {
  QFETCH(QString, locale);
  QFETCH(QString, button);
  QFETCH(int, letters);
  QFETCH(QString, report);
  // A default-constructed QLocale holds the current default, kept here to be put back.
  const QLocale before;
  QLocale::setDefault(QLocale(locale));
  find<QLineEdit>("PreKey")->setText(QString());
  // One letter repeated, with no blanks, so the count in the report equals the length of the text.
  find<TextBox>(button == "Encrypt" ? "SrcText" : "Cipher")->setText(QString(letters, u'q'));
  QTest::mouseClick(find<QPushButton>(qPrintable(button)), Qt::LeftButton);
  // Restored before the comparison, because a failed QCOMPARE returns at once and would leave the
  // changed locale to later tests. The window existed before the change, so the report must use
  // the default in force at the click.
  QLocale::setDefault(before);
  QCOMPARE(find<QLabel>("sbStatusText")->text(), report);
}

void MenuCommandsTest::toolStripButtonClick_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("shown");  // empty: nothing happens
  // The key doubles as the row name, and the expected text is the description of a plain message
  // box with an OK button.
  auto placeholder = [](const char* key, const char* text) {
    QTest::newRow(key) << key << QStringLiteral("message|Tavlock|%1|0|1024").arg(text);
  };
  placeholder("New", "New File Code goes here!");
  QTest::newRow("Open") << "Open"
                        << "open file|||All Files (*.*)";
  placeholder("Save", "Save Code goes here!");
  placeholder("Print", "Print Code goes here!");
  for (const char* key :
       {"Cut", "Copy", "Paste", "Bold", "Italic", "Underline", "Left", "Center", "Right"})
    placeholder(key, qPrintable(QStringLiteral("%1 Code goes here!").arg(key)));
  // From here on the keys are near misses that must do nothing: the match is exact in case and
  // length.
  QTest::newRow("another case") << "new"
                                << "";
  QTest::newRow("a trailing blank") << "Open "
                                    << "";
  QTest::newRow("empty") << ""
                         << "";
  QTest::newRow("a menu entry's name") << "Exit"
                                       << "";
  // A QString keeps the NUL as a fifth character, so this differs from "Bold", whereas a
  // comparison of C strings would stop at the NUL and accept it.
  QTest::newRow("a key and a NUL") << QStringLiteral("Bold") + QChar(0) << "";
}

void MenuCommandsTest::toolStripButtonClick() {
  QFETCH(QString, key);
  QFETCH(QString, shown);
  const QStringList before = snapshot(window_.get());
  Dialogs::answerNextOfEveryKind();
  // The handler is called directly, not through a click, so that keys which no button carries can
  // be tried too.
  window_->tbToolBar_ButtonClick(ToolStripButton{key});
  // Keys that do nothing leave the answers unused, so they are dropped here.
  Dialogs::clearAnswers();
  const std::vector<Dialogs::Shown> recorded = Dialogs::takeShown();
  QStringList described;
  for (const Dialogs::Shown& one : recorded) described << describe(one);
  // Comparing lists covers both cases at once: no dialog for an empty expectation, otherwise
  // exactly one, so a second dialog fails as well.
  QCOMPARE(described, shown.isEmpty() ? QStringList() : QStringList{shown});
  QCOMPARE(changes(before, snapshot(window_.get())), QStringList());
}

// The caller must already have created the QApplication, since the tests build widgets. The result
// is zero when all tests pass.
int runMenuCommandsTests(int argc, char** argv) {
  MenuCommandsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "menu_commands_test.moc"
