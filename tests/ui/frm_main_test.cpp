// The main window, driven as a person drives it: keys typed into the boxes,
// clicks on the buttons, text pasted from the clipboard.
#include "frm_main.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <memory>

#include "dialogs.h"
#include "module1.h"
#include "text_boxes.h"
#include "tool_strip.h"
#include "twips.h"
#include "ui_test_support.h"
#include "ui_tests.h"

using namespace UiTest;

namespace {

// The colour is kept as its name, "#808080", so that it compares as a string with QColor::name()
// and a failure prints readable values.
const QString Grey = QColor(128, 128, 128).name();

// QChar::isLetter() would also accept letters such as é, which the cipher leaves alone.
// charactersSurvive() relies on this narrower test to pick the characters that must not change.
bool isAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// The log line the pre-key box adds for `prekey`, when it adds one.
std::vector<std::string> prekeyLines(const QString& prekey) {
  // Only the logged lines matter here, so the alphabet that PreKeyAlphabet returns is dropped.
  tavlock::AlphabetCollector log;
  (void)tavlock::PreKeyAlphabet(u16(prekey), log);
  return log.alphabets();
}

}  // namespace

// Each test, and each row of a test with data, gets its own window from init() and loses it in
// cleanup(). Expected values are mostly computed by calling the engine directly, so these tests
// check how the window connects boxes, log and engine, not the cipher itself.
class FrmMainTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void initialState();
  void controlGeometry_data();
  void controlGeometry();
  void appearance();
  void toolStripSpansTheClientWidth();
  void toolStripHidesItsControls();
  void menuTree();
  void focusStartsInSourceText();
  void labelledOnlyByTheLabelRelation_data();
  void labelledOnlyByTheLabelRelation();
  void tabOrder_data();
  void tabOrder();

  void preKeyLogsEachKeystroke_data();
  void preKeyLogsEachKeystroke();
  void clearingPreKeyRestoresPlainAlphabet();
  void preKeyWithoutLetters_data();
  void preKeyWithoutLetters();

  void encrypt_data();
  void encrypt();
  void decrypt_data();
  void decrypt();
  void formatOutput();
  void keyWithoutLetters_data();
  void keyWithoutLetters();
  void boxesChangeInOrder();
  void charactersSurvive_data();
  void charactersSurvive();

  void enterReadsBackAsCrLf_data();
  void enterReadsBackAsCrLf();
  void readOnlyBoxes_data();
  void readOnlyBoxes();
  void keyBoxesKeepTheirText_data();
  void keyBoxesKeepTheirText();
  void altKeysTypeNothing_data();
  void altKeysTypeNothing();
  void altKeysThatEditReachTheBoxes_data();
  void altKeysThatEditReachTheBoxes();

  void startUpThroughModule1();

 private:
  template <class Control>
  Control* find(const QString& name) const {
    return UiTest::findNamed<Control>(window_.get(), name);
  }
  TextBox* box(const QString& name) const { return find<TextBox>(name); }
  QLineEdit* line(const QString& name) const { return find<QLineEdit>(name); }
  // The click lands on the control as a mouse press would, so it serves buttons and also moves the
  // focus into a box before keys are sent to it.
  void click(const QString& name) const { QTest::mouseClick(find<QWidget>(name), Qt::LeftButton); }
  // Typed text is added to what the box holds, and each character is a change of its own. In the
  // pre-key box that means a log line for each keystroke that yields an alphabet.
  void typeInto(const QString& name, const QString& text) const {
    click(name);
    typeText(find<QWidget>(name), text);
  }
  // The old text is replaced, which the Key box needs because it starts with "mintgrove".
  void retypeInto(const QString& name, const QString& text) const {
    click(name);
    retype(find<QWidget>(name), text);
  }
  // The text arrives in one piece and replaces the old text. Keystrokes could not bring in line
  // breaks, NUL or unpaired surrogates unchanged.
  void pasteInto(const QString& name, const QString& text) const {
    click(name);
    pasteOver(find<QWidget>(name), text);
  }

  // Created in init() and destroyed in cleanup(), so no text, log or focus carries over between
  // tests.
  std::unique_ptr<frmMain> window_;
};

// The store is emptied and the answers are queued before the window exists, so that nothing its
// constructor does can meet old settings or open a real dialog.
void FrmMainTest::init() {
  Store::clear();
  // A dialog that a test does not expect is recorded instead of shown, and
  // fails the test in cleanup(); no test waits on a modal window.
  Dialogs::answerNextOfEveryKind();
  window_ = std::make_unique<frmMain>();
  window_->show();
  // Focus and key events depend on an active window. Without this wait, focusStartsInSourceText()
  // and the typing tests could run too early.
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void FrmMainTest::cleanup() {
  // The window goes first, so a dialog opened while it is being destroyed is still in the record
  // that is read below.
  window_.reset();
  Dialogs::clearAnswers();
  const std::vector<Dialogs::Shown> shown = Dialogs::takeShown();
  // front() is only valid on a record that is not empty, hence the condition before the message is
  // built.
  QVERIFY2(shown.empty(), shown.empty() ? ""
                                        : qPrintable(QStringLiteral("unexpected dialog: ") +
                                                     describe(shown.front())));
}

void FrmMainTest::initialState() {
  // These are the values of a newly built window, and other tests lean on them: "mintgrove" is the
  // key wherever a row gives none.
  QCOMPARE(window_->windowTitle(), QStringLiteral("Tavlock_test"));
  QCOMPARE(box("SrcText")->text(), QStringLiteral("Source Text\r\n"));
  QCOMPARE(box("Cipher")->text(), QStringLiteral("Cipher Input/Output area\r\n"));
  QCOMPARE(box("Decipher")->text(), QStringLiteral("Decrypted output\r\n"));
  QCOMPARE(line("PreKey")->text(), QString());
  QCOMPARE(line("Key")->text(), QStringLiteral("mintgrove"));
  QCOMPARE(box("KAS")->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  // The log starts empty. Setting up the plain alphabet in KAS adds no line to it.
  QCOMPARE(box("Text1")->text(), QString());

  QCOMPARE(find<QLabel>("Label3")->text(), QStringLiteral("PreKey :"));
  QCOMPARE(find<QLabel>("Label4")->text(), QStringLiteral("Key :"));
  QCOMPARE(find<QLabel>("Label2")->text(), QStringLiteral("PreKey Alphabet :"));
  QCOMPARE(find<QLabel>("Label1")->text(), QStringLiteral("Cipher Alphabets Utilized:"));
  QCOMPARE(find<QPushButton>("Encrypt")->text(), QStringLiteral("Encrypt"));
  QCOMPARE(find<QPushButton>("Decrypt")->text(), QStringLiteral("Decrypt"));
  QCOMPARE(find<QPushButton>("Command1")->text(), QStringLiteral("Format Output"));
  QCOMPARE(find<QFrame>("Frame1")->windowTitle(), QStringLiteral("Frame1"));
  QCOMPARE(find<QFrame>("Frame2")->windowTitle(), QStringLiteral("Frame2"));

  // The trailing CR LF shows as an ordinary line break: a second, empty line.
  const QTextDocument* shown = box("SrcText")->document();
  // A document that showed CR and LF as two breaks would have three blocks here.
  QCOMPARE(shown->blockCount(), 2);
  QCOMPARE(shown->firstBlock().text(), QStringLiteral("Source Text"));
  QCOMPARE(shown->lastBlock().text(), QString());

  for (const char* name :
       {"tbToolBar", "Frame1", "Label3", "PreKey", "Frame2", "Label4", "Key", "Encrypt", "Decrypt",
        "SrcText", "Cipher", "Decipher", "Label2", "KAS", "Label1", "Text1", "Command1"}) {
    QWidget* control = find<QWidget>(name);
    // The name is the failure message, since the loop would otherwise not tell which control
    // failed.
    QVERIFY2(control->isVisible() && control->isEnabled(), name);
    // Labels are named by their text; every other control by its role.
    const QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(control);
    QVERIFY2(shown, name);
    if (const auto* label = qobject_cast<QLabel*>(control)) {
      // A label's accessible name follows its visible text, so the two cannot differ.
      QCOMPARE(shown->text(QAccessible::Name), label->text());
    } else if (!qobject_cast<QFrame*>(control) || qobject_cast<TextBox*>(control)) {
      // The condition passes over plain frames, which have no role to name. A TextBox is tested
      // for separately because it is a QFrame by inheritance too, through QPlainTextEdit.
      QVERIFY2(!control->accessibleName().isEmpty(), name);
    }
  }
  // Spot checks of the wording, as the loop only asks that a name is there.
  QCOMPARE(box("SrcText")->accessibleName(), QStringLiteral("Source text"));
  QCOMPARE(line("PreKey")->accessibleName(), QStringLiteral("Pre-key"));
  QCOMPARE(box("KAS")->accessibleName(), QStringLiteral("Pre-key alphabet"));
  QCOMPARE(box("Text1")->accessibleName(), QStringLiteral("Cipher alphabets utilized"));
}

void FrmMainTest::labelledOnlyByTheLabelRelation_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("label");  // empty for a box without one
  QTest::addColumn<uint>("asked");
  // SrcText has no label of its own, so it must report no relation even when labels are asked for.
  const std::pair<const char*, const char*> boxes[] = {{"PreKey", "Label3"},
                                                       {"Key", "Label4"},
                                                       {"KAS", "Label2"},
                                                       {"Text1", "Label1"},
                                                       {"SrcText", ""}};
  // The last two entries ask for several kinds at once. "every other" leaves out Label and must
  // find nothing; "every relation" includes it and must find the label once.
  const std::pair<const char*, QAccessible::Relation> relations[] = {
      {"Label", QAccessible::Label},
      {"Labelled", QAccessible::Labelled},
      {"Controller", QAccessible::Controller},
      {"Controlled", QAccessible::Controlled},
      {"every other", QAccessible::Labelled | QAccessible::Controller | QAccessible::Controlled},
      {"every relation", QAccessible::AllRelations},
  };
  for (const auto& [box, label] : boxes) {
    // Five boxes and six questions make 30 rows. The relation is stored as a plain number so that
    // it fits the uint column.
    for (const auto& [name, relation] : relations)
      QTest::addRow("%s, %s", box, name) << box << label << relation.toInt();
  }
}

void FrmMainTest::labelledOnlyByTheLabelRelation() {
  QFETCH(QString, box);
  QFETCH(QString, label);
  QFETCH(uint, asked);
  // What a screen reader asking for that kind of relation hears: the box's
  // label, when it asks for labels, and nothing else.
  QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(find<QWidget>(box));
  QVERIFY(shown);
  // Each relation becomes a string such as "Label3|" and the number of its kind, so one comparison
  // covers the count, the target and the kind.
  QStringList found;
  for (const auto& [other, relation] : shown->relations(QAccessible::Relation::fromInt(asked)))
    found << other->object()->objectName() + u'|' + QString::number(relation);
  QStringList expected;
  // The label is expected in the rows "Label" and "every relation" alone, as only these have the
  // Label bit set.
  if (!label.isEmpty() && (asked & QAccessible::Label))
    expected << label + u'|' + QString::number(QAccessible::Label);
  // An empty list must equal an empty list in most rows, which is how an unasked relation is
  // caught.
  QCOMPARE(found, expected);
}

void FrmMainTest::controlGeometry_data() {
  QTest::addColumn<QString>("container");
  QTest::addColumn<QRect>("pixels");
  // The twips of the layout at 96 DPI, 15 twips to a pixel, rounded. The
  // strip's width is the client area's (-1 here).
  QTest::newRow("tbToolBar") << "frmMainClient" << QRect(0, 0, -1, 26);
  // Positions are relative to the container in the second column. Label3 at 30,4 lies inside
  // Frame1, which itself stands at 32,2 on the strip.
  QTest::newRow("Frame1") << "tbToolBar" << QRect(32, 2, 73, 25);
  QTest::newRow("Label3") << "Frame1" << QRect(30, 4, 47, 19);
  QTest::newRow("PreKey") << "tbToolBar" << QRect(106, 4, 83, 19);
  QTest::newRow("Frame2") << "tbToolBar" << QRect(196, 2, 57, 25);
  QTest::newRow("Label4") << "Frame2" << QRect(28, 4, 29, 19);
  QTest::newRow("Key") << "tbToolBar" << QRect(254, 4, 81, 19);
  QTest::newRow("Encrypt") << "tbToolBar" << QRect(346, 2, 67, 23);
  QTest::newRow("Decrypt") << "tbToolBar" << QRect(422, 2, 69, 23);
  // From here on, the rows stand in the client area below the strip, which ends at pixel 26.
  QTest::newRow("SrcText") << "frmMainClient" << QRect(4, 32, 485, 89);
  QTest::newRow("Cipher") << "frmMainClient" << QRect(4, 128, 487, 89);
  QTest::newRow("Decipher") << "frmMainClient" << QRect(4, 224, 487, 89);
  QTest::newRow("Label2") << "frmMainClient" << QRect(4, 324, 205, 17);
  QTest::newRow("KAS") << "frmMainClient" << QRect(4, 340, 205, 19);
  QTest::newRow("Label1") << "frmMainClient" << QRect(232, 332, 61, 43);
  QTest::newRow("Text1") << "frmMainClient" << QRect(292, 320, 199, 61);
  QTest::newRow("Command1") << "frmMainClient" << QRect(4, 368, 89, 17);
}

void FrmMainTest::controlGeometry() {
  // Twips convert to other pixel counts at another resolution, so there the table could not match.
  if (logicalDpi(window_.get()) != 96) QSKIP("the expected pixels are those of a 96 DPI screen");
  QFETCH(QString, container);
  QFETCH(QRect, pixels);
  // The row's name is also the control's object name. Renaming a row therefore makes the lookup
  // fail.
  QWidget* control = find<QWidget>(QString::fromLatin1(QTest::currentDataTag()));
  // The parent is checked before the geometry, because the same numbers under another parent would
  // mean another place.
  QCOMPARE(control->parentWidget()->objectName(), container);
  // A width of -1 marks the strip, which takes the width of its parent, whatever the platform made
  // the window.
  if (pixels.width() < 0) pixels.setWidth(control->parentWidget()->width());
  QCOMPARE(control->geometry(), pixels);
}

void FrmMainTest::appearance() {
  for (const char* name : {"SrcText", "Cipher", "Decipher"}) {
    const QFont font = box(name)->font();
    // These three boxes set a font of their own. The controls in the next loop must not.
    QCOMPARE(font.family(), QStringLiteral("Courier New"));
    QCOMPARE(font.pointSize(), 9);
    QCOMPARE(font.weight(), QFont::Normal);
    QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
    // QFont repeats the family that was asked for; QFontInfo tells which one was found. Where
    // Courier New is not installed, the substitute must still have a fixed pitch.
    QVERIFY2(QFontInfo(font).fixedPitch(), qPrintable(QFontInfo(font).family()));
  }
  for (const char* name : {"Label3", "PreKey", "Label4", "Key", "Encrypt", "Decrypt", "Label2",
                           "KAS", "Label1", "Text1", "Command1"}) {
    QWidget* control = find<QWidget>(name);
    // The default is asked for this very control, because Qt can keep a separate application font
    // for each widget class.
    QVERIFY2(control->font() == QApplication::font(control), name);
  }
  QVERIFY(window_->font() == QApplication::font(window_.get()));

  // Grey marks the two boxes that cannot be edited; the boxes a person types into must look
  // different.
  for (const char* name : {"KAS", "Text1"})
    QCOMPARE(box(name)->palette().color(QPalette::Text).name(), Grey);
  for (const char* name : {"SrcText", "Cipher", "Decipher", "PreKey", "Key"})
    QVERIFY2(find<QWidget>(name)->palette().color(QPalette::Text).name() != Grey, name);

  for (const char* name : {"Frame1", "Frame2"})
    QCOMPARE(find<QFrame>(name)->frameShape(), QFrame::NoFrame);
  for (const char* name : {"Label3", "Label4", "Label2", "Label1"})
    QVERIFY2(find<QLabel>(name)->wordWrap(), name);
  // "Cipher Alphabets Utilized:" is wider than its label and wraps within it.
  QLabel* label1 = find<QLabel>("Label1");
  // The height needed at the present width exceeds one line of text, so the caption really takes
  // two lines or more.
  QVERIFY(label1->heightForWidth(label1->width()) > label1->fontMetrics().height());

  for (const char* name : {"SrcText", "Cipher", "Decipher", "Text1"}) {
    TextBox* multiLine = box(name);
    // The policy alone rules out scroll bars. The pasted text below checks the same in practice.
    QCOMPARE(multiLine->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(multiLine->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(multiLine->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  }
  // A long line wraps at the right edge, and no scroll bar appears for it.
  TextBox* source = box("SrcText");
  // There are two runs of 300 characters with one space between them. Breaking at the space alone
  // would give two lines, so more than two shows that a long word is broken as well.
  pasteInto("SrcText", QString(300, u'x') + QStringLiteral(" ") + QString(300, u'y'));
  // The new text must be laid out before its lines are counted.
  QCoreApplication::processEvents();
  QVERIFY(source->document()->firstBlock().layout()->lineCount() > 2);
  QVERIFY(!source->horizontalScrollBar()->isVisible());
  QVERIFY(!source->verticalScrollBar()->isVisible());
}

void FrmMainTest::toolStripSpansTheClientWidth() {
  QWidget* strip = find<QWidget>("tbToolBar");
  QWidget* client = window_->centralWidget();
  // Both places are taken before any resizing. They must hold at each width, since only the strip
  // follows the window.
  const QRect source = box("SrcText")->geometry();
  const QRect encrypt = find<QWidget>("Encrypt")->geometry();
  // One width is larger than the starting one. The other, 300, is so narrow that at 96 DPI the
  // Encrypt button, which starts at pixel 346, lies beyond the edge and must still not move.
  for (const int width : {window_->width() + 250, 300}) {
    window_->resize(width, window_->height());
    // The window system may apply a resize later, so this waits until the client area has the new
    // width.
    QTRY_COMPARE(client->width(), width);
    QCOMPARE(strip->geometry(), QRect(0, 0, width, 26));
    QCOMPARE(box("SrcText")->geometry(), source);
    QCOMPARE(find<QWidget>("Encrypt")->geometry(), encrypt);
  }
}

void FrmMainTest::toolStripHidesItsControls() {
  const char* onStrip[] = {"Frame1", "Label3", "PreKey",  "Frame2",
                           "Label4", "Key",    "Encrypt", "Decrypt"};
  const char* below[] = {"SrcText", "Cipher", "Decipher", "Label2",
                         "KAS",     "Label1", "Text1",    "Command1"};
  QMap<QString, QRect> places;
  // The places are noted while the strip is still visible, to compare after it is hidden.
  for (const char* name : below) places[name] = find<QWidget>(name)->geometry();
  typeInto("PreKey", QStringLiteral("abc"));

  // Only the strip is hidden. Its controls disappear because they are its descendants, and they
  // come back with it.
  find<QWidget>("tbToolBar")->hide();
  for (const char* name : onStrip) QVERIFY2(!find<QWidget>(name)->isVisible(), name);
  for (const char* name : below) {
    QVERIFY2(find<QWidget>(name)->isVisible(), name);
    // The controls below do not move up into the freed space.
    QCOMPARE(find<QWidget>(name)->geometry(), places[name]);
  }

  find<QWidget>("tbToolBar")->show();
  for (const char* name : onStrip) QVERIFY2(find<QWidget>(name)->isVisible(), name);
  // Hiding the strip must not reset its boxes: typed text and the default key are both still
  // there.
  QCOMPARE(line("PreKey")->text(), QStringLiteral("abc"));
  QCOMPARE(line("Key")->text(), QStringLiteral("mintgrove"));
}

void FrmMainTest::menuTree() {
  // One line per entry: name, caption, shortcut, then its state.
  auto describe = [](const QAction* action) {
    // A missing shortcut leaves the third part empty, which is why an entry such as
    // "mnuFileClose|&Close|" ends with a bar.
    QString text = action->objectName() + u'|' + action->text() + u'|' +
                   action->shortcut().toString(QKeySequence::PortableText);
    if (action->isSeparator()) text += QStringLiteral("|separator");
    // The state is only added for entries that can be checked, so a plain entry that became
    // checkable would show up as a difference.
    if (action->isCheckable()) text += action->isChecked() ? "|checked" : "|unchecked";
    if (!action->isVisible()) text += QStringLiteral("|hidden");
    // Qt counts a hidden action as disabled too; a shown one must be enabled.
    if (action->isVisible() && !action->isEnabled()) text += QStringLiteral("|disabled");
    // The data tells the four mnuFileMRU entries apart: they share a name, have no caption, and
    // carry the numbers 0 to 3.
    if (action->data().isValid()) text += u'|' + action->data().toString();
    return text;
  };
  QStringList actual;
  for (const QAction* top : window_->menuBar()->actions()) {
    QMenu* menu = top->menu();
    QVERIFY(menu);
    actual << menu->objectName() + u'|' + menu->title();
    // Every entry, in menu order; a hidden one is the menu's, but not in its list.
    for (const QAction* action : menu->findChildren<QAction*>(Qt::FindDirectChildrenOnly)) {
      // The action that opens a menu is also a child of that menu, but it is not one of its
      // entries.
      if (action == menu->menuAction()) continue;
      // A hidden entry must be kept out of the menu's own list, and a visible one must be in it.
      QCOMPARE(menu->actions().contains(action), action->isVisible());
      actual << QStringLiteral("  ") + describe(action);
    }
  }
  const QStringList expected = {
      "mnuFile|&File",
      "  mnuFileNew|&New|Ctrl+N",
      "  mnuFileOpen|&Open|Ctrl+O",
      "  mnuFileClose|&Close|",
      "  mnuFileBar1|||separator",
      "  mnuFileSave|&Save|Ctrl+S",
      "  mnuFileSaveAs|Save &As...|",
      "  mnuFileSaveAll|Save A&ll|",
      "  mnuFileBar2|||separator",
      "  mnuFileProperties|Propert&ies|",
      "  mnuFileBar3|||separator",
      "  mnuFilePageSetup|Page Set&up...|",
      "  mnuFilePrintPreview|Print Pre&view|",
      "  mnuFilePrint|&Print...|Ctrl+P",
      "  mnuFileBar4|||separator",
      "  mnuFileSend|Sen&d...|",
      "  mnuFileBar5|||separator",
      "  mnuFileMRU|||hidden|0",
      "  mnuFileMRU|||hidden|1",
      "  mnuFileMRU|||hidden|2",
      "  mnuFileMRU|||hidden|3",
      "  mnuFileBar6|||separator|hidden",
      "  mnuFileExit|E&xit|",
      "mnuView|&View",
      "  mnuViewToolbar|&Toolbar||checked",
      "  mnuViewStatusBar|Status &Bar||checked",
      "  mnuViewBar2|||separator",
      "  mnuViewRefresh|&Refresh|",
      "  mnuViewOptions|&Options...|",
      "mnuHelp|&Help",
      "  mnuHelpContents|&Contents|",
      "  mnuHelpSearch|&Search For Help On...|",
      "  mnuHelpBar1|||separator",
      "  mnuHelpAbout|&About Tavlock...|",
  };
  // The lists are compared whole, so an added, missing or moved entry fails as surely as a changed
  // caption.
  QCOMPARE(actual, expected);
  QCOMPARE(window_->findChildren<QAction*>("mnuFileMRU").size(), 4);
}

void FrmMainTest::focusStartsInSourceText() {
  // The pointer is compared, so the focus must be on the box itself and not on a widget inside it.
  QCOMPARE(QApplication::focusWidget(), box("SrcText"));
}

void FrmMainTest::tabOrder_data() {
  QTest::addColumn<bool>("stripShown");
  QTest::addColumn<QStringList>("order");
  // SrcText stands first and last, because the order must close into a ring. Eleven names mean ten
  // presses of Tab.
  QTest::newRow("every control") << true << QStringList{"SrcText",  "Encrypt",  "Decrypt", "Cipher",
                                                        "Decipher", "Key",      "KAS",     "Text1",
                                                        "PreKey",   "Command1", "SrcText"};
  QTest::newRow("tool strip hidden")
      << false
      << QStringList{"SrcText", "Cipher", "Decipher", "KAS", "Text1", "Command1", "SrcText"};
}

void FrmMainTest::tabOrder() {
  QFETCH(bool, stripShown);
  QFETCH(QStringList, order);
  // The strip is shown or hidden before the focus is set, so that the walk starts from a settled
  // window. Controls on a hidden strip must be passed over.
  find<QWidget>("tbToolBar")->setVisible(stripShown);
  box("SrcText")->setFocus();
  QStringList forward{QApplication::focusWidget()->objectName()};
  // The count starts at 1 because the starting control is in the list already.
  for (qsizetype i = 1; i < order.size(); ++i) {
    // Each key goes to the control that has the focus at that moment. Sending every Tab to one
    // fixed box would not follow the ring.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    forward << QApplication::focusWidget()->objectName();
  }
  QCOMPARE(forward, order);

  // The walk back starts at the last name. Prepending puts the names into forward order, so the
  // same expected list serves both ways.
  QStringList backward{QApplication::focusWidget()->objectName()};
  for (qsizetype i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    backward.prepend(QApplication::focusWidget()->objectName());
  }
  QCOMPARE(backward, order);
  // Tab in a multi-line box moves on; it types no tab character.
  QCOMPARE(box("SrcText")->text(), QStringLiteral("Source Text\r\n"));
}

void FrmMainTest::preKeyLogsEachKeystroke_data() {
  QTest::addColumn<QString>("typed");
  QTest::newRow("letters") << "key";
  QTest::newRow("case and blanks") << "Pre Key";
  // The first two characters are no letters, so the log should stay empty until the "a".
  QTest::newRow("digits and punctuation first") << "1-a,b";
  QTest::newRow("longer than an alphabet") << "thequickbrownfoxjumpsoverthelazydog";
}

void FrmMainTest::preKeyLogsEachKeystroke() {
  QFETCH(QString, typed);
  typeInto("PreKey", typed);
  std::vector<std::string> lines;
  // Every prefix counts as a keystroke: "key" is looked up as "k", "ke" and "key". The inner loop
  // copes with a prefix that adds no line.
  for (qsizetype i = 1; i <= typed.size(); ++i)
    for (const std::string& line : prekeyLines(typed.left(i))) lines.push_back(line);
  QCOMPARE(box("Text1")->text(), logText(lines));
  // KAS shows just the alphabet of the whole text, while the log keeps those of all its prefixes.
  QCOMPARE(box("KAS")->text(), prekeyAlphabet(typed));
  // Typing alone does not clean the box: "Pre Key" keeps its capitals and its blank until a button
  // is pressed.
  QCOMPARE(line("PreKey")->text(), typed);
}

void FrmMainTest::clearingPreKeyRestoresPlainAlphabet() {
  typeInto("PreKey", QStringLiteral("abc"));
  const QString log = box("Text1")->text();
  // Three keystrokes add three lines, each ended by CR LF.
  QCOMPARE(log.count(QStringLiteral("\r\n")), 3);
  QVERIFY(box("KAS")->text() != plainAlphabet());

  // Selecting all and deleting once empties the box in a single change. Three separate backspaces
  // would pass through "ab" and "a" and add their alphabets to the log.
  QTest::keyClick(line("PreKey"), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(line("PreKey"), Qt::Key_Backspace);
  QCOMPARE(line("PreKey")->text(), QString());
  QCOMPARE(box("KAS")->text(), plainAlphabet());
  // An empty pre-key neither adds a line nor clears the log; only KAS goes back.
  QCOMPARE(box("Text1")->text(), log);
}

void FrmMainTest::preKeyWithoutLetters_data() {
  QTest::addColumn<QString>("typed");
  QTest::newRow("digits") << "123";
  QTest::newRow("blanks and punctuation") << " -!.";
  // Their case maps land on ASCII letters, yet they are no letters.
  QTest::newRow("long s, Kelvin sign, dotless i") << QString::fromUtf16(u"\u017F\u212A\u0131");
  // Each of these characters takes two UTF-16 units. Neither unit may be taken for a letter,
  // although the first character looks like an A.
  QTest::newRow("outside the BMP") << QString::fromUtf16(u"\U0001D400\U0001F600");
}

void FrmMainTest::preKeyWithoutLetters() {
  QFETCH(QString, typed);
  typeInto("PreKey", typed);
  // The characters stay visible in the box even though they count for nothing.
  QCOMPARE(line("PreKey")->text(), typed);
  QCOMPARE(box("KAS")->text(), plainAlphabet());
  // A text without letters gives the plain alphabet, but it must not be logged as if it had been
  // derived from a key.
  QCOMPARE(box("Text1")->text(), QString());

  // A letter after them gives the alphabet of that letter alone.
  typeText(line("PreKey"), QStringLiteral("q"));
  QCOMPARE(box("KAS")->text(), prekeyAlphabet(QStringLiteral("q")));
  // One line is expected, the same as for a "q" typed into an empty box.
  QCOMPARE(box("Text1")->text(), logText(prekeyLines(QStringLiteral("q"))));
}

void FrmMainTest::encrypt_data() {
  QTest::addColumn<QString>("prekey");
  QTest::addColumn<QString>("key");  // null: the box keeps "mintgrove"
  QTest::addColumn<QString>("source");
  // QString() is null and leaves the Key box untouched, while "" would empty it. The test tells
  // the two apart with isNull().
  QTest::newRow("default key, no pre-key") << QString() << QString() << "Source Text\r\n";
  QTest::newRow("clean keys") << "tavlock"
                              << "secret"
                              << "Attack at dawn!\r\nRetreat at dusk.\r\n";
  // Both boxes need cleaning here: blanks, the digit, the hyphen and the exclamation mark go, and
  // capitals become small letters.
  QTest::newRow("keys to clean") << "Pre Key 9"
                                 << "Mint-Grove!"
                                 << "Hello, World";
  // With nothing to encipher, the Cipher box must end up with whatever the engine gives for an
  // empty text, not with its old contents.
  QTest::newRow("empty source") << "x"
                                << "k"
                                << "";
  QTest::newRow("25 letters, one alphabet used, two derived") << ""
                                                              << "abc"
                                                              << "abcdefghijklmnopqrstuvwxy";
  QTest::newRow("three periods")
      << "p"
      << "Key"
      << "The quick brown fox jumps over the lazy dog;\r\nPACK MY BOX WITH FIVE DOZEN LIQUOR JUGS.";
}

void FrmMainTest::encrypt() {
  QFETCH(QString, prekey);
  QFETCH(QString, key);
  QFETCH(QString, source);
  if (!prekey.isEmpty()) typeInto("PreKey", prekey);
  // A key that is given replaces "mintgrove"; typing without replacing would append to it.
  if (!key.isNull()) retypeInto("Key", key);
  pasteInto("SrcText", source);
  // This makes sure that the paste arrived unchanged, so a later mismatch points to the button and
  // not to the input.
  QCOMPARE(box("SrcText")->text(), source);

  click("Encrypt");

  // The expected values come from the same engine calls that the window should make: clean both
  // keys, derive the pre-key alphabet, then encipher with it.
  const QString cleanPrekey = q(tavlock::CleanKey(u16(prekey)));
  const QString cleanKey =
      key.isNull() ? QStringLiteral("mintgrove") : q(tavlock::CleanKey(u16(key)));
  const QString kas = prekeyAlphabet(cleanPrekey);
  // Cleaning the pre-key box changes it only when it was not clean already.
  std::vector<std::string> lines;
  // "tavlock" is clean already and adds nothing. "Pre Key 9" changes to "prekey", and that change
  // of the box logs one more alphabet. Lines from typing the pre-key are not expected, since the
  // button empties the log first.
  if (cleanPrekey != prekey) lines = prekeyLines(cleanPrekey);
  tavlock::AlphabetCollector alphabets;
  const QString cipher =
      q(tavlock::EncipherText(u16(source), u16(cleanKey), kas.toStdString(), alphabets));
  // The cipher alphabets follow the pre-key's line, in the order the engine reported them.
  lines.insert(lines.end(), alphabets.alphabets().begin(), alphabets.alphabets().end());

  // The cleaned keys replace what was typed, so the boxes show exactly what was used.
  QCOMPARE(line("PreKey")->text(), cleanPrekey);
  QCOMPARE(line("Key")->text(), cleanKey);
  QCOMPARE(box("KAS")->text(), kas);
  QCOMPARE(box("Cipher")->text(), cipher);
  QCOMPARE(box("Text1")->text(), logText(lines));
  // Enciphering reads the source and writes the Cipher box alone; the source and the decrypted
  // text stay as they were.
  QCOMPARE(box("SrcText")->text(), source);
  QCOMPARE(box("Decipher")->text(), QStringLiteral("Decrypted output\r\n"));

  // Pressed again, it gives the same text and lists the same alphabets.
  const QString log = box("Text1")->text();
  click("Encrypt");
  QCOMPARE(box("Cipher")->text(), cipher);
  // The pre-key is clean by now, so the second press does not change its box and logs the cipher
  // alphabets only.
  QCOMPARE(box("Text1")->text(), logText(alphabets.alphabets()));
  // The shorter log of the second press is the tail of the first one, whether or not that began
  // with a pre-key line.
  QVERIFY(log.endsWith(box("Text1")->text()));
}

void FrmMainTest::decrypt_data() {
  QTest::addColumn<QString>("prekey");
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("cipher");
  // The starting text of the Cipher box serves as cipher text here, including its slash and its
  // line break.
  QTest::newRow("default key") << QString() << QString() << "Cipher Input/Output area\r\n";
  QTest::newRow("keys to clean") << "Pre Key"
                                 << "Se-cret 1"
                                 << "Xlmw mw e xiwx.\r\nSecond line";
  // Blanks and a line break between the groups of five must pass through to the decrypted text.
  QTest::newRow("grouped cipher") << "a"
                                  << "b"
                                  << "ABCDE FGHIJ KLMNO PQRST UVWXY \r\nZABCD";
}

void FrmMainTest::decrypt() {
  QFETCH(QString, prekey);
  QFETCH(QString, key);
  QFETCH(QString, cipher);
  if (!prekey.isEmpty()) typeInto("PreKey", prekey);
  if (!key.isNull()) retypeInto("Key", key);
  // The cipher text is pasted and not produced by Encrypt, so this test does not depend on that
  // button.
  pasteInto("Cipher", cipher);

  click("Decrypt");

  const QString cleanPrekey = q(tavlock::CleanKey(u16(prekey)));
  const QString cleanKey =
      key.isNull() ? QStringLiteral("mintgrove") : q(tavlock::CleanKey(u16(key)));
  const QString kas = prekeyAlphabet(cleanPrekey);
  std::vector<std::string> lines;
  // Cleaning logs by the same rule as in encrypt(): one line for the pre-key, and only when its
  // text changes.
  if (cleanPrekey != prekey) lines = prekeyLines(cleanPrekey);
  tavlock::AlphabetCollector alphabets;
  // DecipherText gets the alphabet itself, as plain text, and not the pre-key it came from.
  const QString plain =
      q(tavlock::DecipherText(u16(cipher), u16(cleanKey), kas.toStdString(), alphabets));
  lines.insert(lines.end(), alphabets.alphabets().begin(), alphabets.alphabets().end());

  QCOMPARE(line("PreKey")->text(), cleanPrekey);
  QCOMPARE(line("Key")->text(), cleanKey);
  QCOMPARE(box("Decipher")->text(), plain);
  QCOMPARE(box("Text1")->text(), logText(lines));
  QCOMPARE(box("Cipher")->text(), cipher);
  // The decrypted text goes to the Decipher box. The source is neither read nor overwritten.
  QCOMPARE(box("SrcText")->text(), QStringLiteral("Source Text\r\n"));
}

void FrmMainTest::formatOutput() {
  const QString source =
      QStringLiteral("Meet me at the old mill, by the bridge, at noon on Sunday.\r\nCome alone.");
  // Both keys are clean as typed, so later checks of the boxes and the log are not disturbed by
  // cleaning.
  retypeInto("Key", QStringLiteral("lantern"));
  typeInto("PreKey", QStringLiteral("owl"));
  pasteInto("SrcText", source);
  click("Encrypt");
  const QString cipher = box("Cipher")->text();
  // The log is saved before formatting, because that button must not add to it or empty it.
  const QString log = box("Text1")->text();

  click("Command1");
  // The text is regrouped in place: the Cipher box is both the input and the output.
  QCOMPARE(box("Cipher")->text(), q(tavlock::FormatCipherText(u16(cipher))));
  QCOMPARE(box("Text1")->text(), log);
  QCOMPARE(line("PreKey")->text(), QStringLiteral("owl"));
  QCOMPARE(line("Key")->text(), QStringLiteral("lantern"));

  // Deciphered, the grouped text gives the source letters, grouped the same way.
  click("Decrypt");
  // This holds only if the added blanks and breaks use up no letter of the key; otherwise each
  // group would shift the ones after it.
  QCOMPARE(box("Decipher")->text(), q(tavlock::FormatCipherText(u16(source))));

  // Grouping a grouped text changes nothing.
  const QString grouped = box("Cipher")->text();
  click("Command1");
  // Pressing the button twice by mistake therefore does no harm to the text.
  QCOMPARE(box("Cipher")->text(), grouped);
}

void FrmMainTest::keyWithoutLetters_data() {
  // The target is the box that the button would fill. It must keep its text when the key is
  // refused.
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("prekey");
  QTest::addColumn<QString>("key");
  QTest::newRow("Encrypt, empty key") << "Encrypt"
                                      << "Cipher"
                                      << ""
                                      << "";
  // "tide" is clean, so the log must end up empty in this row. In the rows with "a b" and
  // "Pre-Key", cleaning adds one line.
  QTest::newRow("Encrypt, digits and blanks") << "Encrypt"
                                              << "Cipher"
                                              << "tide"
                                              << "12 34!";
  QTest::newRow("Decrypt, case-mapped characters")
      << "Decrypt"
      << "Decipher"
      << "a b" << QString::fromUtf16(u"\u017F\u212A\u0131");
  QTest::newRow("Decrypt, empty key, pre-key to clean") << "Decrypt"
                                                        << "Decipher"
                                                        << "Pre-Key"
                                                        << "";
}

void FrmMainTest::keyWithoutLetters() {
  QFETCH(QString, button);
  QFETCH(QString, target);
  QFETCH(QString, prekey);
  QFETCH(QString, key);
  // Something in the log, to see it emptied.
  typeInto("PreKey", QStringLiteral("zz"));
  // The box still has the focus from the line above, so no click is needed before its text is
  // replaced.
  retype(line("PreKey"), prekey);
  retypeInto("Key", key);
  // Without this check, an empty log at the end would prove nothing.
  QVERIFY(!box("Text1")->text().isEmpty());
  const QString before = box(target)->text();

  click(button);

  // Taking the record here also empties it, so cleanup() does not report this expected message as
  // a surprise.
  const std::vector<Dialogs::Shown> shown = Dialogs::takeShown();
  QCOMPARE(shown.size(), 1u);
  QCOMPARE(shown[0].kind, Dialogs::Kind::Message);
  // The main window owns the message, so it stays in front of that window.
  QCOMPARE(shown[0].owner, window_.get());
  QCOMPARE(shown[0].title, QStringLiteral("Tavlock"));
  QCOMPARE(shown[0].text, QStringLiteral("The key needs at least one letter A to Z."));
  QCOMPARE(shown[0].icon, QMessageBox::Warning);
  QCOMPARE(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

  // The key is checked before any output is written, so the old text survives the refusal.
  QCOMPARE(box(target)->text(), before);
  const QString cleanPrekey = q(tavlock::CleanKey(u16(prekey)));
  // The key box is cleaned even though the key is refused: "12 34!" becomes empty.
  QCOMPARE(line("Key")->text(), QString());
  QCOMPARE(line("PreKey")->text(), cleanPrekey);
  QCOMPARE(box("KAS")->text(), prekeyAlphabet(cleanPrekey));
  // The log was emptied before the refusal, so the "zz" lines are gone. What remains is the
  // pre-key's line, if cleaning changed it.
  QCOMPARE(box("Text1")->text(),
           logText(cleanPrekey != prekey ? prekeyLines(cleanPrekey) : std::vector<std::string>{}));
}

void FrmMainTest::boxesChangeInOrder() {
  // Every change of a box, with the box's text at that moment.
  QStringList changes;
  for (const char* name : {"SrcText", "Cipher", "Decipher", "KAS", "Text1"}) {
    TextBox* watched = box(name);
    // The box pointer is captured by value because it goes out of scope with each round of the
    // loop; the list is shared by reference.
    connect(watched, &TextBox::changed, this,
            [&changes, watched] { changes << watched->objectName() + u'=' + watched->text(); });
  }
  for (const char* name : {"PreKey", "Key"}) {
    QLineEdit* watched = line(name);
    connect(watched, &QLineEdit::textChanged, this,
            [&changes, watched] { changes << watched->objectName() + u'=' + watched->text(); });
  }
  const QString source = QStringLiteral("Two periods of letters: abcdefghijklmnopqrstuvwxyz");
  pasteInto("SrcText", source);
  retypeInto("Key", QStringLiteral("Mint Grove"));
  // Filling the boxes caused changes as well, and these are not part of what is checked.
  changes.clear();

  // A keystroke in the pre-key box: the log line comes first, then KAS. (The
  // pre-key box's own entry comes last: its handler runs inside the change.)
  typeInto("PreKey", QStringLiteral("A"));
  const QString a = prekeyAlphabet(QStringLiteral("A"));
  // The entry for KAS follows the log line at once, so both are written by the same handler, one
  // after the other.
  QCOMPARE(changes, QStringList({"Text1=" + logText({a.toStdString()}), "KAS=" + a, "PreKey=A"}));
  changes.clear();

  click("Encrypt");
  tavlock::AlphabetCollector alphabets;
  const QString cipher =
      q(tavlock::EncipherText(u16(source), u"mintgrove", a.toStdString(), alphabets));
  // The list starts with the pre-key's alphabet, because cleaning "A" to "a" changes the box and
  // so logs it again.
  std::vector<std::string> lines = {a.toStdString()};
  lines.insert(lines.end(), alphabets.alphabets().begin(), alphabets.alphabets().end());
  // The log is emptied; the cleaned pre-key adds its alphabet; KAS keeps the
  // same one; the key is cleaned; the cipher alphabets are all listed, in one
  // update, before the cipher text appears.
  QCOMPARE(changes, QStringList({"Text1=", "Text1=" + logText({a.toStdString()}), "PreKey=a",
                                 "Key=mintgrove", "Text1=" + logText(lines), "Cipher=" + cipher}));
}

void FrmMainTest::charactersSurvive_data() {
  QTest::addColumn<QString>("source");
  QTest::newRow("outside the BMP")
      << QString::fromUtf16(u"\U0001D504\U0001D505 \U0001F600 abc \U00010437 XYZ");
  QTest::newRow("case maps onto ASCII letters")
      << QString::fromUtf16(u"\u017Ftra\u00DFe \u212Aelvin \u0131i \u0130I \uFB00 \u00E9t\u00E9");
  // A surrogate without its partner has no valid UTF-8 form. Converting the text to UTF-8 and back
  // on the way to the engine would replace it, and this row would fail.
  QTest::newRow("unpaired high surrogate") << QStringLiteral("ab") + QChar(0xD800) + "cd";
  QTest::newRow("unpaired low surrogate at the end") << QStringLiteral("abc") + QChar(0xDC00);
  // Low before high does not form a pair, so these are two single units that must keep their
  // order.
  QTest::newRow("surrogates in reverse order")
      << QString(QChar(0xDC00)) + QChar(0xD800) + QStringLiteral("xyz");
  // A NUL in the middle would cut the text short wherever it is handled as a C string.
  QTest::newRow("NUL and control characters")
      << QStringLiteral("a") + QChar(0) + QStringLiteral("b\tc") + QChar(0x1b) + "d";
  // QPlainTextEdit::toPlainText() turns these separators into line feeds and a no-break space into
  // a blank, so the box cannot rely on it for its text.
  QTest::newRow("separators and no-break space")
      << QString::fromUtf16(u"one\u2028two\u2029three\u00A0four\r\nfive");
}

void FrmMainTest::charactersSurvive() {
  QFETCH(QString, source);
  pasteInto("SrcText", source);
  // The box itself must hand back each unit before the cipher comes into play.
  QCOMPARE(box("SrcText")->text(), source);

  click("Encrypt");
  tavlock::NullAlphabetLog none;
  const QString cipher = box("Cipher")->text();
  QCOMPARE(cipher,
           q(tavlock::EncipherText(u16(source), u"mintgrove", tavlock::PlainAlphabet, none)));
  // One unit comes out for each unit that goes in. The loop below relies on it when it reads both
  // texts at the same index.
  QCOMPARE(cipher.size(), source.size());
  // Each unit is checked on its own, and each half of a surrogate pair counts as no letter.
  for (qsizetype i = 0; i < source.size(); ++i)
    if (!isAsciiLetter(source.at(i))) QCOMPARE(cipher.at(i), source.at(i));

  click("Decrypt");
  // The round trip gives back the exact text, letter case and odd characters included.
  QCOMPARE(box("Decipher")->text(), source);
  QCOMPARE(box("SrcText")->text(), source);
}

void FrmMainTest::enterReadsBackAsCrLf_data() {
  QTest::addColumn<QString>("initial");
  // The row's name is the box to type into, and the value is the text it starts with.
  QTest::newRow("SrcText") << "Source Text\r\n";
  QTest::newRow("Cipher") << "Cipher Input/Output area\r\n";
  QTest::newRow("Decipher") << "Decrypted output\r\n";
}

void FrmMainTest::enterReadsBackAsCrLf() {
  QFETCH(QString, initial);
  TextBox* typed = box(QString::fromLatin1(QTest::currentDataTag()));
  click(typed->objectName());
  // Ctrl+End goes to the very end of the text, after the trailing CR LF, so the "x" starts the
  // second line.
  QTest::keyClick(typed, Qt::Key_End, Qt::ControlModifier);
  typeText(typed, QStringLiteral("x"));
  QTest::keyClick(typed, Qt::Key_Return);
  typeText(typed, QStringLiteral("y"));
  // In a plain text edit, Shift+Enter puts a line separator inside the same paragraph. Here it has
  // to give CR LF like the other two keys.
  QTest::keyClick(typed, Qt::Key_Return, Qt::ShiftModifier);
  typeText(typed, QStringLiteral("z"));
  QTest::keyClick(typed, Qt::Key_Enter, Qt::KeypadModifier);
  QCOMPARE(typed->text(), initial + QStringLiteral("x\r\ny\r\nz\r\n"));
  // The starting text has two blocks, and three line breaks add three more: the first line, "x",
  // "y", "z" and an empty last line.
  QCOMPARE(typed->document()->blockCount(), 5);

  // Backspace takes a whole CR LF at once.
  QTest::keyClick(typed, Qt::Key_Backspace);
  // The first press removed the last line break, this one removes the "z", and the next removes
  // the break before it. Were CR and LF taken singly, three presses would not get back to the "y".
  QTest::keyClick(typed, Qt::Key_Backspace);
  QTest::keyClick(typed, Qt::Key_Backspace);
  QCOMPARE(typed->text(), initial + QStringLiteral("x\r\ny"));
  // Enter in the middle of a line splits it.
  QTest::keyClick(typed, Qt::Key_Home, Qt::ControlModifier);
  // One step to the right puts the caret after the first character, so "Source Text" becomes "S"
  // and "ource Text".
  QTest::keyClick(typed, Qt::Key_Right);
  QTest::keyClick(typed, Qt::Key_Return);
  QCOMPARE(typed->text(),
           initial.left(1) + QStringLiteral("\r\n") + initial.mid(1) + QStringLiteral("x\r\ny"));
}

void FrmMainTest::readOnlyBoxes_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("KAS") << "KAS";
  QTest::newRow("Text1") << "Text1";
}

void FrmMainTest::readOnlyBoxes() {
  QFETCH(QString, name);
  // Two letters fill both boxes: KAS holds one alphabet, and the log has a line for "a" and a line
  // for "ab".
  typeInto("PreKey", QStringLiteral("ab"));
  TextBox* readOnly = box(name);
  const QString text = readOnly->text();
  QVERIFY(!text.isEmpty());

  click(name);
  // A read-only box still takes the focus, without which its text could not be selected and copied
  // by keyboard.
  QCOMPARE(QApplication::focusWidget(), readOnly);

  // The caret shows: with the focus in the box, moving it by one character
  // changes the picture; with the focus elsewhere, it does not.
  auto pictureAt = [readOnly](int position) {
    // textCursor() returns a copy, so the moved cursor has to be set back on the box.
    QTextCursor cursor = readOnly->textCursor();
    cursor.setPosition(position);
    readOnly->setTextCursor(cursor);
    return readOnly->grab().toImage();
  };
  // The text is the same in both pictures, so a difference can only come from the caret.
  QVERIFY(pictureAt(0) != pictureAt(1));
  box("SrcText")->setFocus();
  // Without the focus no caret is drawn, so its position leaves no trace. This also shows that the
  // difference above was no chance effect.
  QVERIFY(pictureAt(0) == pictureAt(1));
  click(name);

  // Typing, new lines (Shift+Enter too), deleting, pasting, cutting and
  // undoing change nothing.
  QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
  typeText(readOnly, QStringLiteral("zz"));
  // The order matters: Ctrl+A comes before Ctrl+X and the second Delete, so these act on a full
  // selection, where an edit would do the most damage.
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_Return, Qt::NoModifier}, std::pair{Qt::Key_Return, Qt::ShiftModifier},
        std::pair{Qt::Key_Backspace, Qt::NoModifier}, std::pair{Qt::Key_Delete, Qt::NoModifier},
        std::pair{Qt::Key_V, Qt::ControlModifier}, std::pair{Qt::Key_A, Qt::ControlModifier},
        std::pair{Qt::Key_X, Qt::ControlModifier}, std::pair{Qt::Key_Delete, Qt::NoModifier},
        std::pair{Qt::Key_Z, Qt::ControlModifier}}) {
    QTest::keyClick(readOnly, key, modifiers);
    // The check follows each key, so that a later undo could not hide an earlier change.
    QCOMPARE(readOnly->text(), text);
  }

  // Select all and copy: the text with the platform's line breaks.
  QTest::keyClick(readOnly, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(readOnly, Qt::Key_C, Qt::ControlModifier);
  // The box holds CR LF, while the clipboard text has single line feeds. KAS has one line, so for
  // it the replacement changes nothing.
  QCOMPARE(QGuiApplication::clipboard()->text(), QString(text).replace("\r\n", "\n"));
  // Select with Shift and the arrows, and copy.
  QTest::keyClick(readOnly, Qt::Key_Home, Qt::ControlModifier);
  // Three steps with Shift from the start select the first three letters.
  for (int i = 0; i < 3; ++i) QTest::keyClick(readOnly, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(readOnly, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), text.left(3));
  // Select with the mouse: a double click takes the first word, the first
  // alphabet.
  QTest::mouseDClick(readOnly->viewport(), Qt::LeftButton, {}, QPoint(6, 6));
  QTest::keyClick(readOnly, Qt::Key_C, Qt::ControlModifier);
  // An alphabet is 26 letters without a break, so it counts as one word. In the log, the line
  // break ends the selection there.
  QCOMPARE(QGuiApplication::clipboard()->text(), text.left(26));
  QCOMPARE(readOnly->text(), text);
}

void FrmMainTest::keyBoxesKeepTheirText_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + "b";
  QTest::newRow("unpaired surrogates") << QString(QChar(0xDFFF)) + "k" + QChar(0xD800);
  QTest::newRow("line breaks and separators") << QString::fromUtf16(u"a\r\nb\rc\nd\u2028e\u2029f");
  // 1 << 20 is 1,048,576 characters, far more than the 32,767 a QLineEdit accepts unless its limit
  // is raised.
  QTest::newRow("a megabyte") << QString(1 << 20, u'k');
}

void FrmMainTest::keyBoxesKeepTheirText() {
  QFETCH(QString, text);
  for (const char* name : {"PreKey", "Key"}) {
    // The text is set directly, since a line edit's keyboard input and paste do not take such
    // characters as they are.
    line(name)->setText(text);
    // The text must read back unit for unit, although a single-line box cannot display its line
    // breaks as such.
    QCOMPARE(line(name)->text(), text);
    // No length limit: a keystroke at the end still lands.
    line(name)->end(false);
    typeText(line(name), QStringLiteral("q"));
    // At the length limit, the extra letter would be dropped without any sign.
    QCOMPARE(line(name)->text(), text + u'q');
  }
  // The key has no part in KAS, so after both rounds it still shows the alphabet of the pre-key
  // text.
  QCOMPARE(box("KAS")->text(), prekeyAlphabet(text + u'q'));
}

void FrmMainTest::altKeysTypeNothing_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  // The columns are plain integers, so keys and modifiers are stored as numbers and converted back
  // in the test.
  const int alt = Qt::AltModifier;
  // Seven boxes with six key combinations each make 42 rows. The two read-only boxes are included
  // because they handle keys as well.
  for (const char* name : {"SrcText", "Cipher", "Decipher", "PreKey", "Key", "KAS", "Text1"}) {
    const QString box = QString::fromLatin1(name);
    QTest::addRow("%s, Alt+E", name) << box << int(Qt::Key_E) << alt;
    QTest::addRow("%s, Alt+Shift+Q", name)
        << box << int(Qt::Key_Q) << int(Qt::AltModifier | Qt::ShiftModifier);
    QTest::addRow("%s, Alt+7", name) << box << int(Qt::Key_7) << alt;
    QTest::addRow("%s, Alt+Space", name) << box << int(Qt::Key_Space) << alt;
    // The Windows or Super key held as well makes it no less a command.
    QTest::addRow("%s, Alt+Meta+E", name)
        << box << int(Qt::Key_E) << int(Qt::AltModifier | Qt::MetaModifier);
    QTest::addRow("%s, Alt+Meta+Shift+7", name)
        << box << int(Qt::Key_7) << int(Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier);
  }
}

void FrmMainTest::altKeysTypeNothing() {
  QFETCH(QString, box);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  // Something in the log box, too, to see it stay as it is.
  typeInto("PreKey", QStringLiteral("ab"));
  // The fetched name hides the method box() in this function, so the control is looked up with
  // find().
  QWidget* control = find<QWidget>(box);
  click(box);
  QTest::keyClick(control, Qt::Key_End);
  // The snapshot is taken of the window and not of the one box, so a character that ended up
  // elsewhere would show too.
  const QStringList before = snapshot(window_.get());
  QTest::keyClick(control, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  QCOMPARE(snapshot(window_.get()), before);
  // Plain keys still type, and an access key still opens its menu.
  if (box != "KAS" && box != "Text1") {
    // This guards against a box that passes the test merely because it ignores every key.
    QTest::keyClick(control, Qt::Key_E);
    QVERIFY(snapshot(window_.get()) != before);
  }
  QTest::keyClick(control, Qt::Key_F, Qt::AltModifier);
  // The menu may open a moment after the key, so this waits for it.
  QTRY_VERIFY(find<QMenu>("mnuFile")->isVisible());
  // The first Escape closes the menu and the second leaves the menu bar, so that no open menu
  // remains when the window is destroyed.
  QTest::keyClick(find<QMenu>("mnuFile"), Qt::Key_Escape);
  QTest::keyClick(window_->menuBar(), Qt::Key_Escape);
}

void FrmMainTest::altKeysThatEditReachTheBoxes_data() {
  QTest::addColumn<QString>("box");
  // KAS and Text1 are left out, because no key may edit them.
  for (const char* name : {"SrcText", "Cipher", "Decipher", "PreKey", "Key"})
    QTest::newRow(name) << QString::fromLatin1(name);
}

void FrmMainTest::altKeysThatEditReachTheBoxes() {
  // The test platform binds Windows' editing keys, those of the desktop the
  // window was laid out for.
  QVERIFY(QKeySequence::keyBindings(QKeySequence::Undo)
              .contains(QKeySequence(Qt::AltModifier | Qt::Key_Backspace)));
  // Without these bindings the key presses below would do nothing, and the test would fail for a
  // reason outside the window.
  QVERIFY(QKeySequence::keyBindings(QKeySequence::Redo)
              .contains(QKeySequence(Qt::AltModifier | Qt::ShiftModifier | Qt::Key_Backspace)));
  QFETCH(QString, box);
  QWidget* control = find<QWidget>(box);
  // This is null for the three multi-line boxes, and the rest of the test uses it to tell the two
  // kinds apart.
  auto* single = qobject_cast<QLineEdit*>(control);
  // The fetched name hides the method here too, hence this->box().
  const auto shown = [&] { return single ? single->text() : this->box(box)->text(); };
  // At the end of the text.
  click(box);
  // End reaches the end of a single line, while a multi-line box needs Ctrl+End to get past its
  // last break.
  QTest::keyClick(control, Qt::Key_End, single ? Qt::NoModifier : Qt::ControlModifier);
  const QString before = shown();

  // AltGr, which Windows reports as Ctrl+Alt, types its character.
  const QString euro(QChar(0x20AC));
  // The text is passed along with the key, because this combination must arrive as E with a euro
  // sign, as a keyboard layout with AltGr sends it.
  QTest::sendKeyEvent(QTest::Press, control, Qt::Key_E, euro,
                      Qt::ControlModifier | Qt::AltModifier);
  QTest::sendKeyEvent(QTest::Release, control, Qt::Key_E, euro,
                      Qt::ControlModifier | Qt::AltModifier);
  // Ctrl+Alt has to be told apart from Alt alone, which must type nothing.
  QCOMPARE(shown(), before + euro);
  // Alt+Backspace prints nothing: it undoes the typing, and Alt+Shift+Backspace
  // does it again.
  QTest::keyClick(control, Qt::Key_Backspace, Qt::AltModifier);
  QCOMPARE(shown(), before);
  // The pre-key box is empty again after the undo. The euro sign is no letter, so KAS shows the
  // plain alphabet throughout.
  if (box == "PreKey") QCOMPARE(this->box("KAS")->text(), plainAlphabet());
  QTest::keyClick(control, Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier);
  // Redo brings back exactly what undo took, so both keys act on the box's own history.
  QCOMPARE(shown(), before + euro);
}

void FrmMainTest::startUpThroughModule1() {
  Module1::Main();
  // The QPointer turns null by itself when the form is deleted, which is what the end of this test
  // waits for.
  QPointer<frmMain> form = Module1::mainForm;
  QVERIFY(form);
  QVERIFY(form->isVisible());
  QCOMPARE(form->windowTitle(), QStringLiteral("Tavlock_test"));
  // This form is a second window beside the one from init(). The helper box() would search the
  // wrong one, so the lookup goes through the form.
  QCOMPARE(form->findChild<TextBox*>("KAS")->text(), plainAlphabet());
  // Closing unloads the window for good.
  form->close();
  // Deletion on close happens later, from the event loop, so the check has to keep processing
  // events until the pointer is null.
  QTRY_VERIFY(form.isNull());
}

// The caller must have a QApplication running, since the tests build real widgets. The result is
// not 0 when a test fails.
int runFrmMainTests(int argc, char** argv) {
  FrmMainTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "frm_main_test.moc"
