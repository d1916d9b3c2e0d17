// The window under hostile input: NUL characters, unpaired surrogates,
// characters outside the BMP, lines and keys of a megabyte, and a default key
// stored with control characters or a megabyte of text. Nothing may crash or
// be lost, and every box gives back exactly the text it was given.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "frm_main.h"
#include "ui_test_support.h"
#include "ui_tests.h"

using namespace UiTest;

namespace {

// Counted in UTF-16 units: 1,048,576 of them, which take twice as many bytes in a QString.
constexpr qsizetype Megabyte = 1 << 20;

// `piece` repeated to a megabyte of UTF-16 units (cut at a piece boundary).
QString megabyteOf(const QString& piece) {
  // Only whole pieces are added, so the result is the largest multiple of the piece's length that
  // fits. The nine units of "mintgrove" go in 116,508 times and give 1,048,572 units. The piece
  // must not be empty, or the loop would never end.
  QString text;
  text.reserve(Megabyte + piece.size());
  while (text.size() + piece.size() <= Megabyte) text += piece;
  return text;
}

// Built from a QChar because a "\0" literal converted to QString would end at its terminator and
// be empty.
const QString Nul(QChar(0));
// A high surrogate directly followed by a low one forms a valid pair, so test strings that join
// these two must keep them apart or put the low one first.
const QString HighSurrogate(QChar(0xD800));
const QString LowSurrogate(QChar(0xDC00));
// Four code points, each a surrogate pair, so eight UTF-16 units.
const QString OutsideBmp = QString::fromUtf16(u"\U0001F600\U00010437\U0001D504\U0010FFFF");

QString everything() {
  // The low surrogate comes before the high one after the line break, so neither finds a partner.
  // The string starts with a letter and ends with NUL, so repeating it creates no pair at the
  // joins either.
  return "Attack" + Nul + " at " + HighSurrogate + "dawn" + LowSurrogate + OutsideBmp +
         ", north\r\n" + LowSurrogate + HighSurrogate + "gate" + Nul;
}

}  // namespace

// Qt Test runs the private slots: for each data row it calls init(), the test and then cleanup().
// The helpers sit in the plain private section so that they aren't run as tests. They work on
// window_, so a test calls open() before using them.
class HostileInputTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void textsInEveryBox_data();
  void textsInEveryBox();
  void typedCharactersOutsideTheBmp();
  void megabyteKeys_data();
  void megabyteKeys();
  void storedDefaultKey_data();
  void storedDefaultKey();

 private:
  template <class Control>
  Control* find(const char* name) const {
    return UiTest::findNamed<Control>(window_.get(), QString::fromLatin1(name));
  }
  TextBox* box(const char* name) const { return find<TextBox>(name); }
  QLineEdit* line(const char* name) const { return find<QLineEdit>(name); }
  void click(const char* name) const { QTest::mouseClick(find<QWidget>(name), Qt::LeftButton); }
  // Fill the store before calling this when the window should start with a stored key. On a second
  // call the new window is constructed before the assignment destroys the old one.
  void open() {
    window_ = std::make_unique<frmMain>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }

  std::unique_ptr<frmMain> window_;
};

void HostileInputTest::init() {
  Store::clear();
  Dialogs::answerNextOfEveryKind();
}

void HostileInputTest::cleanup() {
  // The window goes first, so dialogs shown while it is torn down still count in the check below,
  // and anything it writes to the store then is cleared at the end. If the check fails it returns
  // early, and the next init() clears the store.
  window_.reset();
  Dialogs::clearAnswers();
  QVERIFY(Dialogs::takeShown().empty());
  Store::clear();
}

void HostileInputTest::textsInEveryBox_data() {
  QTest::addColumn<QString>("text");
  // NULs in the middle, doubled and at the very end show up any step that treats the text as
  // NUL-terminated.
  QTest::newRow("NUL characters") << "a" + Nul + "b" + Nul + Nul + "c\r\n" + Nul;
  QTest::newRow("unpaired surrogates")
      << "x" + HighSurrogate + "y" + LowSurrogate + LowSurrogate + "z\r\n" + HighSurrogate;
  QTest::newRow("outside the BMP") << "Meet " + OutsideBmp + " me\r\nat " + OutsideBmp;
  QTest::newRow("all of them") << everything();
  QTest::newRow("a line of a megabyte")
      << megabyteOf(QStringLiteral("Attack at dawn, north gate. "));
  // One piece is 41 units, so 25,575 copies make 1,048,575 units. Each copy has a line break,
  // unlike the row above, which is a single line.
  QTest::newRow("a megabyte of all of them") << megabyteOf(everything());
}

void HostileInputTest::textsInEveryBox() {
  QFETCH(QString, text);
  open();
  // Set by code and pasted by the user, each box keeps the text exactly.
  for (const char* name : {"SrcText", "Cipher", "Decipher"}) {
    box(name)->setText(text);
    // Sizes are compared first because two numbers show a truncation at once. The full comparison
    // uses QVERIFY2 with the box name, which keeps huge texts out of the failure message.
    QCOMPARE(box(name)->text().size(), text.size());
    QVERIFY2(box(name)->text() == text, name);
    // Emptied so that the check after pasting can't pass on the text left by setText().
    box(name)->setText(QString());
    click(name);
    pasteOver(box(name), text);
    QVERIFY2(box(name)->text() == text, name);
  }

  box("SrcText")->setText(text);
  click("Encrypt");
  // No key is entered here and the store is empty, so the window is expected to encipher with
  // "mintgrove" and the plain alphabet. The collector gives the alphabets that Text1 must list.
  tavlock::AlphabetCollector alphabets;
  const QString cipher =
      q(tavlock::EncipherText(u16(text), u"mintgrove", tavlock::PlainAlphabet, alphabets));
  QVERIFY(box("Cipher")->text() == cipher);
  QCOMPARE(box("Text1")->text(), logText(alphabets.alphabets()));

  click("Decrypt");
  QVERIFY(box("Decipher")->text() == text);
  QVERIFY(box("Cipher")->text() == cipher);

  // Command1 must change only the Cipher box, to the formatted form of the text it held.
  click("Command1");
  QVERIFY(box("Cipher")->text() == q(tavlock::FormatCipherText(u16(cipher))));
  QVERIFY(box("SrcText")->text() == text);
  QVERIFY(box("Decipher")->text() == text);
}

void HostileInputTest::typedCharactersOutsideTheBmp() {
  // What a keyboard or an input method can type: whole surrogate pairs, and
  // format characters (zero-width joiner, right-to-left mark).
  const QString typed = OutsideBmp + QString::fromUtf16(u"a\u200D\u200Fb") + OutsideBmp;
  open();
  for (const char* name : {"SrcText", "Cipher", "Decipher"}) {
    click(name);
    retype(find<QWidget>(name), typed);
    QVERIFY2(box(name)->text() == typed, name);
  }
  for (const char* name : {"PreKey", "Key"}) {
    click(name);
    retype(find<QWidget>(name), typed);
    QVERIFY2(line(name)->text() == typed, name);
  }
  // KAS must follow the pre-key alone, although Key was typed after it.
  QCOMPARE(box("KAS")->text(), prekeyAlphabet(typed));
}

void HostileInputTest::megabyteKeys_data() {
  QTest::addColumn<QString>("prekey");
  QTest::addColumn<QString>("key");
  QTest::addColumn<bool>("paste");
  const QString letters = megabyteOf(QStringLiteral("Harbour Light "));
  // "1-2 " fits exactly 262,144 times, so "owl" starts just past the megabyte and would be lost to
  // any limit of that size.
  const QString late = megabyteOf(QStringLiteral("1-2 ")) + QStringLiteral("owl");
  QTest::newRow("pre-key of a megabyte, set") << letters << "mintgrove" << false;
  QTest::newRow("pre-key of a megabyte, pasted") << letters << "mintgrove" << true;
  QTest::newRow("pre-key: a megabyte of non-letters, then letters") << late << "mintgrove" << false;
  QTest::newRow("key of a megabyte, set") << "" << letters << false;
  QTest::newRow("key of a megabyte, pasted") << "" << letters << true;
  QTest::newRow("key: a megabyte of non-letters, then letters") << "" << late << false;
  QTest::newRow("both of a megabyte") << late << letters << false;
}

void HostileInputTest::megabyteKeys() {
  QFETCH(QString, prekey);
  QFETCH(QString, key);
  QFETCH(bool, paste);
  open();
  const QString source = QStringLiteral("The quick brown fox jumps over the lazy dog.\r\n");
  box("SrcText")->setText(source);
  for (const auto& [name, text] : {std::pair{"PreKey", prekey}, std::pair{"Key", key}}) {
    if (paste) {
      click(name);
      pasteOver(line(name), text);
    } else {
      line(name)->setText(text);
    }
    // QLineEdit holds 32,767 characters by default, so this passes only if the window raises that
    // limit.
    QVERIFY2(line(name)->text() == text, name);
  }
  // Computed from the raw pre-key and compared again after Encrypt: cleaning the PreKey box must
  // not change the alphabet.
  const QString kas = prekeyAlphabet(prekey);
  QCOMPARE(box("KAS")->text(), kas);
  // One line per change of the pre-key box.
  QCOMPARE(box("Text1")->text(), prekey.isEmpty() ? QString() : logText({kas.toStdString()}));

  click("Encrypt");
  const QString cleanPrekey = q(tavlock::CleanKey(u16(prekey)));
  const QString cleanKey = q(tavlock::CleanKey(u16(key)));
  QVERIFY(line("PreKey")->text() == cleanPrekey);
  QVERIFY(line("Key")->text() == cleanKey);
  QCOMPARE(box("KAS")->text(), kas);
  tavlock::NullAlphabetLog none;
  const QString cipher =
      q(tavlock::EncipherText(u16(source), u16(cleanKey), kas.toStdString(), none));
  QCOMPARE(box("Cipher")->text(), cipher);

  click("Decrypt");
  QCOMPARE(box("Decipher")->text(), source);
}

void HostileInputTest::storedDefaultKey_data() {
  QTest::addColumn<QByteArray>("raw");  // the file as written by hand, or null
  QTest::addColumn<QString>("key");     // stored through QSettings when raw is null
  const QString controls =
      "a" + QString(QChar(1)) + "b\x1b[31mc" + QChar(0x7f) + "\td\r\ne" + Nul + "f" + QChar(0x9b);
  QTest::newRow("control characters, through QSettings") << QByteArray() << controls;
  // The literals are split because a hex escape takes in every hex digit that follows: "\x01b"
  // would be the single character 0x1b, and "\x7fd" would run on in the same way.
  QTest::newRow("control characters, written by hand") << QByteArray(
                                                              "[Settings]\nDefaultKey=a\x01"
                                                              "b\x1b[31mc\x7f"
                                                              "d\n")
                                                       << "a\x01"
                                                          "b\x1b[31mc\x7f"
                                                          "d";
  QTest::newRow("characters outside the BMP, through QSettings")
      << QByteArray() << "k" + OutsideBmp + "ey";
  QTest::newRow("a megabyte, through QSettings")
      << QByteArray() << megabyteOf("Mint Grove, " + OutsideBmp + Nul);
  const QString megabyte = megabyteOf(QStringLiteral("mintgrove"));
  QTest::newRow("a megabyte, written by hand")
      << "[Settings]\nDefaultKey=" + megabyte.toLatin1() + "\n"
      << megabyte;
}

void HostileInputTest::storedDefaultKey() {
  QFETCH(QByteArray, raw);
  QFETCH(QString, key);
  // A default-constructed QByteArray is null, which marks the rows that store the key through
  // QSettings. The rows written by hand carry the whole file.
  if (raw.isNull()) {
    Store::set({{QStringLiteral("DefaultKey"), key}});
  } else {
    Store::write(raw);
  }
  open();
  QVERIFY(line("Key")->text() == key);
  QCOMPARE(line("Key")->text().size(), key.size());

  box("SrcText")->setText(QStringLiteral("Hello, World"));
  click("Encrypt");
  // Encrypt replaces the text in the Key box with its cleaned form, so from here on the box and
  // the stored default key can differ.
  const QString cleanKey = q(tavlock::CleanKey(u16(key)));
  QVERIFY(line("Key")->text() == cleanKey);
  tavlock::NullAlphabetLog none;
  QCOMPARE(box("Cipher")->text(),
           q(tavlock::EncipherText(u"Hello, World", u16(cleanKey), tavlock::PlainAlphabet, none)));

  // Unloading rewrites the store; the default key in it is as it was.
  window_->close();
  // Compared with the raw key, not the cleaned one left in the box. Opening again then shows that
  // the store, as the window itself rewrote it, still reads back unchanged.
  QVERIFY(Store::value(QStringLiteral("DefaultKey")).toString() == key);
  open();
  QVERIFY(line("Key")->text() == key);
}

// qExec() creates no application object, so the caller needs a QApplication before this runs. The
// result is zero when every test passes.
int runHostileInputTests(int argc, char** argv) {
  HostileInputTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "hostile_input_test.moc"
