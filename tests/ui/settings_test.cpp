// The window's placement and default key, through the real settings file.
#include <sys/resource.h>
#include <unistd.h>

#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <memory>

#include "frm_main.h"
#include "module1.h"
#include "twips.h"
#include "ui_test_support.h"
#include "ui_tests.h"

using namespace UiTest;

namespace {

// A store as another run would leave it.
QByteArray storeWith(const QByteArray& left, const QByteArray& top, const QByteArray& width,
                     const QByteArray& height, const QByteArray& extra = QByteArray()) {
  // The values go in raw, without escaping, so rows can store malformed text. The extra lines must
  // be whole ones; they belong to the same section unless they open another.
  return "[Settings]\nMainLeft=" + left + "\nMainTop=" + top + "\nMainWidth=" + width +
         "\nMainHeight=" + height + "\n" + extra;
}

// The lines of the store's file, for comparing with what should be there.
QStringList storeLines() {
  // Blank lines are dropped, so only the section header and the entries are compared.
  return QString::fromUtf8(Store::read()).split(u'\n', Qt::SkipEmptyParts);
}

// The window's outer rectangle on a first run: 1000, 1000, 6500, 6500 twips.
const QRect FirstRun(67, 67, 433, 433);

QRect availableScreen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The status bar's height, which the window adds below the stored placement.
int statusBar = 0;

}  // namespace

// Each test starts with an empty store and no window. It writes the store first where it needs
// one, then calls open(), since the window takes its placement and key from the store while
// loading; exit() makes it write the placement back.
class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void firstRun();
  void storedDefaultKey_data();
  void storedDefaultKey();
  void placementRoundTrip_data();
  void placementRoundTrip();
  void maximizedWritesItsRectangle();
  void minimizedWritesNothing_data();
  void minimizedWritesNothing();
  void storedValues_data();
  void storedValues();
  void placementBroughtOntoTheScreen_data();
  void placementBroughtOntoTheScreen();
  void storeThatCannotBeWritten_data();
  void storeThatCannotBeWritten();
  void typedKeyIsNotStored_data();
  void typedKeyIsNotStored();
  void otherWindowsCloseFirst();
  void sessionEndUnloadsTheWindow();

 private:
  // Loads and shows a window, as the start-up routine does.
  frmMain* open() {
    // When a window from an earlier run is still held, the new one is constructed before the old
    // one is deleted. A second run in one test therefore depends on the first having been closed,
    // and so saved, beforehand.
    window_ = std::make_unique<frmMain>();
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_.get())) qWarning("window not exposed");
    return window_.get();
  }
  // The window's outer rectangle as the store keeps it: without the status
  // bar below the layout.
  QRect placement() const {
    // Only the bottom edge moves up; the title bar and borders stay included.
    return window_->frameGeometry().adjusted(0, 0, 0, -statusBarHeight(window_.get()));
  }
  static int statusBarHeight(const QWidget* window) {
    // isHidden tells whether the bar itself was hidden, so it still counts while the window is not
    // on screen. The height is the size hint, which does not depend on the current layout.
    const auto* bar = findNamed<QStatusBar>(window, QStringLiteral("sbStatusBar"));
    return bar->isHidden() ? 0 : bar->sizeHint().height();
  }
  QLineEdit* key() const { return window_->findChild<QLineEdit*>("Key"); }
  void exit() const { window_->findChild<QAction*>("mnuFileExit")->trigger(); }

  // Owns the window of the current run; closing it does not delete it, so tests can still query it
  // after exit().
  std::unique_ptr<frmMain> window_;
};

void SettingsTest::initTestCase() {
  // At 96 DPI a pixel is 1440 / 96 = 15 twips, the factor behind all the numbers below. Skipping
  // here skips the whole class.
  if (logicalDpi() != 96) QSKIP("the expected pixels are those of a 96 DPI screen");
  // The placements below fit the screen of the offscreen platform.
  QVERIFY(availableScreen().width() >= 600 && availableScreen().height() >= 600);
  // QTest runs initTestCase before the data functions, so their rows can already use this height.
  // It is measured on a real window because it varies with style and font.
  statusBar = statusBarHeight(open());
  QVERIFY(statusBar > 0);
  window_.reset();
}

void SettingsTest::init() {
  // Repeated here because the check in cleanup returns early when it fails and then leaves the
  // store uncleared.
  Store::clear();
  Dialogs::answerNextOfEveryKind();
}

void SettingsTest::cleanup() {
  // The window goes before the store is cleared, so anything written during its destruction is
  // cleared as well.
  window_.reset();
  Dialogs::clearAnswers();
  // A test that expects a message must take it itself; one left over here fails the test.
  QVERIFY(Dialogs::takeShown().empty());
  Store::clear();
}

void SettingsTest::firstRun() {
  open();
  QCOMPARE(placement(), FirstRun);
  // The layout shows from top to bottom, Format Output wholly, the status bar
  // below it.
  const QWidget* client = window_->centralWidget();
  const auto* format = window_->findChild<QPushButton*>("Command1");
  QVERIFY(format->isVisible());
  // QRect::bottom() is the last row inside the rectangle, hence the + 1 to get the edge. The
  // expected edge is 5772 twips, or 384.8 pixels before it is made whole.
  QCOMPARE(format->geometry().bottom() + 1, twipsToPixels(5520 + 252, 96));
  QVERIFY(client->rect().contains(format->geometry()));
  const auto* bar = window_->findChild<QStatusBar*>("sbStatusBar");
  QVERIFY(bar->isVisible());
  QVERIFY(bar->mapTo(window_.get(), QPoint(0, 0)).y() >=
          format->mapTo(window_.get(), QPoint(0, format->height())).y());
  QCOMPARE(key()->text(), QStringLiteral("mintgrove"));
  QCOMPARE(window_->findChild<TextBox*>("KAS")->text(), plainAlphabet());
  // Loading writes nothing.
  QVERIFY(Store::read().isNull());

  // Saving goes through whole pixels: 67 * 15 is 1005 and 433 * 15 is 6495, so the defaults of
  // 1000 and 6500 do not come back unchanged.
  exit();
  QVERIFY(!window_->isVisible());
  // The outer rectangle in twips, 15 to a pixel, each value as its decimal text.
  QCOMPARE(storeLines(), QStringList({"[Settings]", "MainHeight=6495", "MainLeft=1005",
                                      "MainTop=1005", "MainWidth=6495"}));
}

void SettingsTest::storedDefaultKey_data() {
  QTest::addColumn<QByteArray>("stored");  // the file's "Settings" lines
  QTest::addColumn<QString>("key");
  QTest::newRow("a key") << QByteArray("DefaultKey=harbour") << "harbour";
  QTest::newRow("blanks and capitals") << QByteArray("DefaultKey=Mint Grove 7") << "Mint Grove 7";
  // An entry that is present but empty must win over the built-in key.
  QTest::newRow("empty, yet stored") << QByteArray("DefaultKey=") << "";
  QTest::newRow("quoted, with a comma and a semicolon")
      << QByteArray("DefaultKey=\"tide, moon; sea\"") << "tide, moon; sea";
  // QSettings splits an unquoted value at its commas into a string list; the window has to join
  // the parts again.
  QTest::newRow("commas written by hand") << QByteArray("DefaultKey=tide, moon") << "tide, moon";
  QTest::newRow("UTF-8") << QByteArray("DefaultKey=caf\xc3\xa9 \xe2\x82\xac") << "café €";
  QTest::newRow("escapes") << QByteArray("DefaultKey=a\\tb\\x263a") << "a\tb\u263a";
  QTest::newRow("as bytes") << QByteArray("DefaultKey=@ByteArray(owl)") << "owl";
  // QSettings reads this as a rectangle, which has no string form, so the built-in key applies.
  QTest::newRow("no text form: none stored")
      << QByteArray("DefaultKey=@Rect(1 2 3 4)") << "mintgrove";
  QTest::newRow("in another section: none stored")
      << QByteArray("[Other]\nDefaultKey=harbour") << "mintgrove";
}

void SettingsTest::storedDefaultKey() {
  QFETCH(QByteArray, stored);
  QFETCH(QString, key);
  // The row's text follows the section header, so a row that starts with "[Other]" leaves the
  // Settings section empty.
  Store::write("[Settings]\n" + stored + "\n");
  // Kept as a value and not as file text, because saving the placement may write the same value in
  // another notation.
  const QVariant before = Store::value("DefaultKey");
  open();
  // The fetched column named key hides the member function, hence this->.
  QCOMPARE(this->key()->text(), key);

  // Encrypt uses it, cleaned; a key without letters is refused.
  window_->findChild<QPushButton*>("Encrypt")->click();
  const QString cleaned = q(tavlock::CleanKey(u16(key)));
  QCOMPARE(this->key()->text(), cleaned);
  // One message is expected when cleaning leaves nothing, as for the empty key, and none
  // otherwise. Taking it here also keeps cleanup's check satisfied.
  QCOMPARE(Dialogs::takeShown().size(), std::size_t(cleaned.isEmpty() ? 1 : 0));

  exit();
  // Read, never written: it stays as it was.
  QCOMPARE(Store::value("DefaultKey"), before);
}

void SettingsTest::placementRoundTrip_data() {
  QTest::addColumn<bool>("titleBar");
  QTest::newRow("File > Exit") << false;
  QTest::newRow("the title bar's close button") << true;
}

void SettingsTest::placementRoundTrip() {
  QFETCH(bool, titleBar);
  Store::write(storeWith("3000", "1500", "7000", "6000", "DefaultKey=owl\n"));
  const QByteArray stored = Store::read();
  open();
  // 3000 and 1500 twips are 200 and 100 pixels; 7000 is 466.67 and rounds to 467, 6000 is 400.
  QCOMPARE(placement(), QRect(200, 100, 467, 400));

  // Moved and resized, as the user would: nothing is written yet.
  window_->move(120, 90);
  window_->resize(500, 380);
  // The window system may apply the move later, so the position is polled.
  QTRY_COMPARE(placement().topLeft(), QPoint(120, 90));
  // Measured, not assumed to be 500 by 380: resize() sets the size without the frame.
  const QRect outer = placement();
  window_->findChild<QPushButton*>("Encrypt")->click();
  window_->findChild<QAction*>("mnuViewToolbar")->trigger();
  QCOMPARE(Store::read(), stored);

  if (titleBar) {
    // Closes through the native window, as a title bar does, and not through the menu action.
    window_->windowHandle()->close();
  } else {
    exit();
  }
  QVERIFY(!window_->isVisible());
  // The position is known, 120 * 15 = 1800 and 90 * 15 = 1350; the size depends on the frame and
  // comes from the measured rectangle.
  const QStringList expected = {
      "DefaultKey=owl", "MainHeight=" + QString::number(outer.height() * 15), "MainLeft=1800",
      "MainTop=1350",   "MainWidth=" + QString::number(outer.width() * 15),
  };
  QCOMPARE(storeLines().mid(1), expected);

  // The next run opens where this one closed, as large.
  open();
  QCOMPARE(placement(), outer);
  QCOMPARE(key()->text(), QStringLiteral("owl"));
  // The toolbar action triggered in the first run has left no trace in the store.
  QVERIFY(window_->findChild<QWidget*>("tbToolBar")->isVisible());
}

void SettingsTest::maximizedWritesItsRectangle() {
  open();
  window_->showMaximized();
  QTRY_VERIFY(window_->isMaximized());
  // The maximized state can be reported before the new geometry arrives; measuring too early would
  // give the old rectangle.
  QTRY_VERIFY(placement() != FirstRun);
  const QRect outer = placement();
  exit();
  std::unique_ptr<QSettings> settings(Store::open());
  QCOMPARE(settings->value("MainLeft").toString(), QString::number(outer.left() * 15));
  QCOMPARE(settings->value("MainTop").toString(), QString::number(outer.top() * 15));
  QCOMPARE(settings->value("MainWidth").toString(), QString::number(outer.width() * 15));
  QCOMPARE(settings->value("MainHeight").toString(), QString::number(outer.height() * 15));
  // Lets go of this QSettings before the next window reads the store.
  settings.reset();

  // It reopens with that rectangle, not maximized.
  open();
  QCOMPARE(placement(), outer);
  QVERIFY(!window_->isMaximized());
}

void SettingsTest::minimizedWritesNothing_data() {
  QTest::addColumn<QByteArray>("stored");
  QTest::newRow("the previous run's placement") << storeWith("3000", "1500", "7000", "6000");
  // A null array stands for no file at all; the test then skips writing and expects the first-run
  // placement.
  QTest::newRow("no store yet") << QByteArray();
}

void SettingsTest::minimizedWritesNothing() {
  QFETCH(QByteArray, stored);
  if (!stored.isNull()) Store::write(stored);
  const QRect placed = stored.isNull() ? FirstRun : QRect(200, 100, 467, 400);
  open();
  // Moves away from both expected placements, so a position saved by mistake would show in the
  // next run.
  window_->move(300, 250);
  window_->showMinimized();
  QTRY_VERIFY(window_->isMinimized());
  exit();
  QVERIFY(!window_->isVisible());
  QCOMPARE(Store::read(), stored);

  // The next run restores the placement saved before.
  open();
  QCOMPARE(placement(), placed);
}

void SettingsTest::storedValues_data() {
  QTest::addColumn<QByteArray>("stored");
  QTest::addColumn<QRect>("placed");
  // In pixels these are 82.3, 66.69, 466.7 and 304.5; the last shows that a half rounds up, to
  // 305.
  QTest::newRow("fractions") << storeWith("1234.5", "1000.4", "7000.6", "4567.5")
                             << QRect(82, 67, 467, 305);
  QTest::newRow("plus sign and exponent")
      << storeWith("+1500", "1.5e3", "7500", "6e3") << QRect(100, 100, 500, 400);
  QTest::newRow("blanks around the value")
      << storeWith("  1500 ", "1500", "7500", "6000") << QRect(100, 100, 500, 400);
  // A number is read up to 64 characters long, leading zeros included.
  const QByteArray zeros(60, '0');
  QTest::newRow("64 characters") << storeWith(zeros + "1500", zeros + "1500", zeros + "7500",
                                              zeros + "6000")
                                 << QRect(100, 100, 500, 400);
  // Only left and width are one character too long, so they fall back to 67 and 433 while top and
  // height keep their stored 100 and 400.
  QTest::newRow("65 characters: absent")
      << storeWith("0" + zeros + "1500", "1500", "0" + zeros + "7500", "6000")
      << QRect(67, 100, 433, 400);
  // Not numbers: each counts as absent, and its default applies.
  QTest::newRow("one of four not a number")
      << storeWith("1500", "abc", "7500", "6000") << QRect(100, 67, 500, 400);
  // Each text is stored in all four places, so all four defaults apply. The entries starting with
  // @ are QSettings notation for values that are not text, and "1000,5" reaches the program as a
  // list.
  for (const char* text :
       {"", "abc", "1000px", "1000,5", "1.2.3", "0x3E8", "nan", "inf", "-inf", "1e39", "@Invalid()",
        "@Rect(1 2 3 4)", "\xd9\xa1\xd9\xa0\xd9\xa0\xd9\xa0",
        "\xef\xbc\x91\xef\xbc\x90\xef\xbc\x90", "\xc4\xb1\xc4\xb0\xc4\xb0\xc4\xb0"}) {
    QTest::addRow("not a number: \"%s\"", text) << storeWith(text, text, text, text) << FirstRun;
  }
}

void SettingsTest::storedValues() {
  QFETCH(QByteArray, stored);
  QFETCH(QRect, placed);
  Store::write(stored);
  open();
  QCOMPARE(placement(), placed);
  // Nothing is put right in the store: it is written only at unload.
  QCOMPARE(Store::read(), stored);
}

void SettingsTest::placementBroughtOntoTheScreen_data() {
  QTest::addColumn<QByteArray>("stored");
  QTest::addColumn<QRect>("placed");
  const QRect screen = availableScreen();
  // QRect::right() is the last column inside, so one is added to get the edge; the same holds for
  // the bottom.
  const int right = screen.right() + 1;
  const int bottom = screen.bottom() + 1;
  QTest::newRow("far to the right")
      << storeWith("100000", "1000", "6500", "6500") << QRect(right - 433, 67, 433, 433);
  // The stored left edge is 200 pixels before the screen's right edge, so 233 of the 433 pixels
  // would lie outside. The window moves left and keeps its size.
  QTest::newRow("title bar past the right edge")
      << storeWith(QByteArray::number((right - 200) * 15), "1000", "6500", "6500")
      << QRect(right - 433, 67, 433, 433);
  QTest::newRow("far to the left")
      << storeWith("-100000", "1000", "6500", "6500") << QRect(screen.left(), 67, 433, 433);
  QTest::newRow("above the screen")
      << storeWith("1000", "-3000", "6500", "6500") << QRect(67, screen.top(), 433, 433);
  // The status bar comes below the stored rectangle, so room for it is subtracted too.
  QTest::newRow("below the screen") << storeWith("1000", "100000", "6500", "6500")
                                    << QRect(67, bottom - 433 - statusBar, 433, 433);
  // 3000 twips are 200 pixels, so the top starts that far above the bottom edge and the rest must
  // be moved up.
  QTest::newRow("partly below the screen")
      << storeWith("1000", QByteArray::number(bottom * 15 - 3000), "6500", "6500")
      << QRect(67, bottom - 433 - statusBar, 433, 433);
  QTest::newRow("partly off the left edge")
      << storeWith("-1500", "1000", "6500", "6500") << QRect(screen.left(), 67, 433, 433);
  // A window that is too wide is first cut to the screen's width; only the left edge then leaves
  // room for it.
  QTest::newRow("wider than the screen") << storeWith("1000", "1000", "100000", "6500")
                                         << QRect(screen.left(), 67, screen.width(), 433);
  QTest::newRow("taller than the screen")
      << storeWith("1000", "1000", "6500", "100000")
      << QRect(67, screen.top(), 433, screen.height() - statusBar);
  // An unusable size is replaced by the default size, not raised to some minimum; the position is
  // kept.
  QTest::newRow("zero size") << storeWith("1000", "1000", "0", "0") << FirstRun;
  QTest::newRow("negative size") << storeWith("1000", "1000", "-6500", "-1") << FirstRun;
  // The width is 1 pixel and the height about 93.
  QTest::newRow("too small to use") << storeWith("1000", "1000", "15", "1400") << FirstRun;
  // These are still valid floats, unlike 1e39, but far beyond the range of int, so they have to be
  // limited before they become pixel numbers.
  QTest::newRow("the largest single-precision values")
      << storeWith("3.4e38", "3.4e38", "3.4e38", "3.4e38")
      << QRect(screen.left(), screen.top(), screen.width(), screen.height() - statusBar);
  // The negative sizes give way to the default 433, while the position is held at the screen's top
  // left corner.
  QTest::newRow("the lowest single-precision values")
      << storeWith("-3.4e38", "-3.4e38", "-3.4e38", "-3.4e38")
      << QRect(screen.left(), screen.top(), 433, 433);
}

void SettingsTest::placementBroughtOntoTheScreen() {
  QFETCH(QByteArray, stored);
  QFETCH(QRect, placed);
  Store::write(stored);
  open();
  QCOMPARE(placement(), placed);
  // The whole window is on the screen.
  QVERIFY(availableScreen().contains(window_->frameGeometry()));
  // The correction applies to the window only; the store keeps its values until unload.
  QCOMPARE(Store::read(), stored);
}

void SettingsTest::storeThatCannotBeWritten_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("read-only file") << "file";
  QTest::newRow("read-only folder") << "folder";
  QTest::newRow("a file in the folder's place") << "not a folder";
  QTest::newRow("every write fails (file size limit 0)") << "size limit";
}

void SettingsTest::storeThatCannotBeWritten() {
  QFETCH(QString, how);
  if ((how == "file" || how == "folder") && geteuid() == 0)
    QSKIP(
        "root writes through read-only permissions; the last two cases fail the write for root "
        "too");

  QByteArray stored;
  // A plain file at the folder's path keeps the folder from being created, whatever the user's
  // rights.
  if (how == "not a folder") {
    QFile blocker(Store::folder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();
  } else {
    Store::write(storeWith("3000", "1500", "7000", "6000", "DefaultKey=owl\n"));
  }
  stored = Store::read();
  const QString restricted = how == "file" ? Store::file() : Store::folder();
  // Saved in every case, so the restoring call below needs no condition; where nothing was changed
  // it sets the same permissions again.
  const QFileDevice::Permissions permissions = QFile::permissions(restricted);
  if (how == "file")
    QFile::setPermissions(restricted, QFileDevice::ReadOwner | QFileDevice::ReadUser);
  // The execute permission stays, so the file inside can still be read. Without write permission
  // no file can be created or replaced there.
  if (how == "folder")
    QFile::setPermissions(restricted, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadUser | QFileDevice::ExeUser);

  open();
  QCOMPARE(key()->text(),
           how == "not a folder" ? QStringLiteral("mintgrove") : QStringLiteral("owl"));
  // Gives the window a placement that differs from the stored one, so a write that got through
  // would be noticed.
  window_->move(300, 250);

  // Closing goes on, and nothing is reported.
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  void (*previous)(int) = SIG_DFL;
  if (how == "size limit") {
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error instead.
    previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = limit;
    // Only the soft limit is lowered; an ordinary process could not raise the hard limit again.
    none.rlim_cur = 0;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &none), 0);
  }
  exit();
  if (how == "size limit") {
    // Restored right after closing and before any check, since a failing check returns at once and
    // would leave the limit on for later tests.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
  }
  QFile::setPermissions(restricted, permissions);

  QVERIFY(!window_->isVisible());
  QVERIFY(Dialogs::takeShown().empty());
  // What was stored is intact, and no half-written file is left behind.
  if (how == "not a folder") {
    QFile blocker(Store::folder());
    QVERIFY(blocker.open(QIODevice::ReadOnly));
    QCOMPARE(blocker.readAll(), QByteArray("not a folder"));
  } else {
    QCOMPARE(Store::read(), stored);
    // Hidden entries are listed as well, so a leftover temporary or lock file would be found.
    QCOMPARE(
        QDir(Store::folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{"Tavlock.conf"});
  }
  // QSettings keeps the values it could not write and writes them with the
  // next store it opens: let them go now, not into the next test.
  Store::clear();
  // Whatever this writes out is cleared by cleanup. The temporary pointer deletes the QSettings at
  // the end of the statement.
  std::unique_ptr<QSettings>(Store::open())->sync();
}

void SettingsTest::typedKeyIsNotStored_data() {
  QTest::addColumn<QByteArray>("stored");
  QTest::addColumn<QString>("initialKey");
  QTest::newRow("no default key stored") << QByteArray() << "mintgrove";
  QTest::newRow("a default key stored")
      << QByteArray("[Settings]\nDefaultKey=harbour\n") << "harbour";
}

void SettingsTest::typedKeyIsNotStored() {
  QFETCH(QByteArray, stored);
  QFETCH(QString, initialKey);
  if (!stored.isNull()) Store::write(stored);
  open();
  QTest::mouseClick(key(), Qt::LeftButton);
  retype(key(), QStringLiteral("Typed Secret"));
  window_->findChild<QLineEdit*>("PreKey")->setText(QStringLiteral("typedprekey"));
  // Encrypting puts the cleaned key into the field, so both typed texts are in use by the time the
  // window closes.
  window_->findChild<QPushButton*>("Encrypt")->click();
  QCOMPARE(key()->text(), QStringLiteral("typedsecret"));
  exit();
  const QByteArray written = Store::read();
  // Both the cleaned key and the other field's text begin with "typed", so one search covers them.
  QVERIFY(!written.contains("typed"));
  // The entry is in the file exactly when it was there before: closing neither adds nor drops it.
  QCOMPARE(written.contains("DefaultKey"), !stored.isNull());

  open();
  QCOMPARE(key()->text(), initialKey);
  QCOMPARE(window_->findChild<QLineEdit*>("PreKey")->text(), QString());
}

void SettingsTest::otherWindowsCloseFirst() {
  open();
  QStringList closed;
  QDialog* windows[] = {new QDialog(window_.get()), new QDialog(window_.get())};
  for (int i = 0; i < 2; ++i) {
    windows[i]->setObjectName(i == 0 ? "first" : "second");
    // The window pointer is captured by value because i changes; the list is captured by reference
    // so that both handlers append to the same one.
    connect(windows[i], &QDialog::finished, this,
            [&closed, window = windows[i]] { closed << window->objectName(); });
    windows[i]->show();
  }
  exit();
  // The windows close in the reverse order of their opening.
  QCOMPARE(closed, QStringList({"second", "first"}));
  for (QDialog* window : windows) QVERIFY(!window->isVisible());
  // The dialogs do not keep the main window from unloading and saving its placement.
  QVERIFY(!Store::read().isNull());
}

void SettingsTest::sessionEndUnloadsTheWindow() {
  // When the session ends, the program is told to quit with its window open;
  // the window is closed, and so unloaded, first.
  Module1::Main();
  // Main creates this window itself, so window_ stays empty here. The QPointer turns null once the
  // window is deleted.
  QPointer<frmMain> form = Module1::mainForm;
  QVERIFY(QTest::qWaitForWindowExposed(form.data()));
  form->move(150, 120);
  QTRY_COMPARE(form->frameGeometry().topLeft(), QPoint(150, 120));
  // Posted and not called directly, because quit() has no effect before the event loop runs.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
  // Deletion may be deferred to the event loop, so it is waited for.
  QTRY_VERIFY(form.isNull());
  // 150 * 15 is 2250 and 120 * 15 is 1800, which shows that the save took place on the way out.
  QCOMPARE(Store::value("MainLeft").toString(), QStringLiteral("2250"));
  QCOMPARE(Store::value("MainTop").toString(), QStringLiteral("1800"));
}

// Returns what qExec returns: zero when all tests pass, otherwise a non-zero value.
int runSettingsTests(int argc, char** argv) {
  SettingsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "settings_test.moc"
