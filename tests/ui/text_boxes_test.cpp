// The text model of the boxes: what goes in comes out, whatever the
// characters, and the user's edits change only what they touch.
#include "text_boxes.h"

#include <QApplication>
#include <QClipboard>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <stdexcept>

#include "text_box_log.h"
#include "ui_parts_tests.h"

namespace {

// Looks at one UTF-16 unit, so a CR LF token is recognised by its CR.
bool isBreakUnit(QChar c) {
  return c == u'\r' || c == u'\n' || c == QChar(0x2029) || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

// The text cut into what each position of the box's document shows: one
// token per character, and one per line break (CR LF, a lone CR or LF, U+2029,
// U+FDD0, U+FDD1).
QStringList tokensOf(const QString& text) {
  QStringList tokens;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // The pair is tried first and taken as one token. "\r\r\n" gives a lone CR and then a CR LF,
    // while "\n\r" stays two breaks.
    if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
      tokens << QStringLiteral("\r\n");
      ++i;
    } else {
      // The halves of a surrogate pair become two tokens, as the document also counts positions in
      // UTF-16 units.
      tokens << QString(text.at(i));
    }
  }
  return tokens;
}

// What the document shows for these tokens: U+2029 for every line break.
QString shownOf(const QStringList& tokens) {
  QString shown;
  for (const QString& token : tokens)
    shown += isBreakUnit(token.at(0)) ? QChar(0x2029) : token.at(0);
  return shown;
}

// selectedText gives U+2029 where a block ends, the same form shownOf builds. Reading the document
// here, not text(), checks what is displayed apart from what the box hands back.
QString shownIn(const TextBox& box) {
  QTextCursor all(box.document());
  all.select(QTextCursor::Document);
  return all.selectedText();
}

// Mixes each kind of break with NUL, a no-break space, U+2028, unpaired surrogates and one valid
// pair. It ends in a lone CR, so the last line is empty.
QString hostileText() {
  return QStringLiteral("ab\rcd\nef\r\ngh") + QChar(0x2029) + "ij" + QChar(0) + "k" + QChar(0xA0) +
         "l" + QChar(0x2028) + "m" + QChar(0xD800) + "n" + QString::fromUtf16(u"\U0001F600") +
         QChar(0xFDD0) + "o" + QChar(0xFDD1) + "p\n\r" + QChar(0xDC00) + "q\r";
}

}  // namespace

// The tests compare two views of a box: text(), which must give back the exact characters, and the
// document's content, where each break is one position. Each test builds its own boxes, but the
// clipboard is shared, so a test that pastes fills it first.
class TextBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void roundTrip_data();
  void roundTrip();
  void changedSignal();
  void appendEqualsSetText_data();
  void appendEqualsSetText();
  void editsTouchOnlyWhatTheyEdit_data();
  void editsTouchOnlyWhatTheyEdit();
  void copyGivesPlatformLineBreaks();
  void pasteTurnsLineBreaksIntoCrLf();
  void logListsEachDerivationInOneUpdate();
};

void TextBoxTest::roundTrip_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("empty") << QString();
  QTest::newRow("CR LF at the end") << "Source Text\r\n";
  QTest::newRow("lone CR and lone LF") << "a\rb\nc\n\rd\r\r\n\n";
  QTest::newRow("only line breaks") << "\r\n\r\n\n\r";
  QTest::newRow("ends in a lone CR") << "x\r";
  QTest::newRow("paragraph and line separators") << QString::fromUtf16(u"a\u2029b\u2028c\u2029");
  QTest::newRow("U+FDD0 and U+FDD1") << QString::fromUtf16(u"\uFDD0a\uFDD1");
  QTest::newRow("NUL and control characters")
      << QString(QChar(0)) + "a" + QChar(0) + "\t" + QChar(0x7f) + QChar(0x1b);
  QTest::newRow("no-break space and object replacement") << QString::fromUtf16(u"a\u00A0b\uFFFCc");
  QTest::newRow("unpaired surrogates")
      << QString(QChar(0xD800)) + "x" + QChar(0xDFFF) + QChar(0xDC00) + QChar(0xDBFF);
  QTest::newRow("outside the BMP") << QString::fromUtf16(u"\U0001F600\U0010FFFF\U00010000");
  QTest::newRow("all of it") << hostileText();
  QTest::newRow("a megabyte line") << QString(1 << 20, u'm') + "\r\n" + QString(1000, u'x');
  QString lines;
  // Numbers divisible by 3 end in a lone break, CR if odd and LF if even; the others end in CR LF.
  // So 0 is followed by LF, 1 and 2 by CR LF, 3 by CR. A digit starts each line, so a lone CR
  // never meets an LF.
  for (int i = 0; i < 20000; ++i)
    lines += QString::number(i) + (i % 3 ? "\r\n" : i % 2 ? "\r" : "\n");
  QTest::newRow("many lines of every kind") << lines;
}

void TextBoxTest::roundTrip() {
  QFETCH(QString, text);
  for (const TextBox::Options options :
       {TextBox::Options(TextBox::NoOptions), TextBox::Options(TextBox::ReadOnly),
        TextBox::ReadOnly | TextBox::SingleLine}) {
    TextBox box(nullptr, options);
    box.setText(text);
    QCOMPARE(box.text(), text);
    QCOMPARE(shownIn(box), shownOf(tokensOf(text)));
  }
  // Typing at the end leaves the rest as it was.
  TextBox box;
  box.setText(text);
  box.moveCursor(QTextCursor::End);
  // Without a modifier the key types a small z. After "x\r" the text must be "x\rz", with the CR
  // still alone.
  QTest::keyClick(&box, Qt::Key_Z);
  QCOMPARE(box.text(), text + u'z');
}

// One spy counts through the whole test, so each expected number includes the signals before it.
// Setting equal text or appending nothing must not add to it.
void TextBoxTest::changedSignal() {
  TextBox box;
  QSignalSpy changed(&box, &TextBox::changed);
  box.setText(QStringLiteral("a"));
  QCOMPARE(changed.count(), 1);
  box.setText(QStringLiteral("a"));
  QCOMPARE(changed.count(), 1);
  box.appendText(QStringLiteral("b\r\n"));
  QCOMPARE(changed.count(), 2);
  box.appendText(QString());
  QCOMPARE(changed.count(), 2);
  box.moveCursor(QTextCursor::End);
  QTest::keyClick(&box, Qt::Key_C);
  QCOMPARE(changed.count(), 3);
  QCOMPARE(box.text(), QStringLiteral("ab\r\nc"));
  box.setText(QString());
  QCOMPARE(changed.count(), 4);
}

void TextBoxTest::appendEqualsSetText_data() {
  QTest::addColumn<QStringList>("pieces");
  QTest::newRow("log lines") << QStringList{"ABC\r\n", "DEF\r\n", "GHI\r\n"};
  QTest::newRow("CR, then LF in the next piece") << QStringList{"a\r", "\nb"};
  // Joined, the pieces read "x\n\r\ny\r": a lone LF, a CR LF whose halves came in separate pieces,
  // and a lone CR.
  QTest::newRow("lone breaks across pieces") << QStringList{"x\n", "\r", "\ny\r"};
  QTest::newRow("onto an empty box") << QStringList{"", "z"};
  QTest::newRow("special characters") << QStringList{
      QString(QChar(0xD800)), QString::fromUtf16(u"\u2029\u00A0"), QString(QChar(0))};
}

void TextBoxTest::appendEqualsSetText() {
  QFETCH(QStringList, pieces);
  TextBox appended(nullptr, TextBox::ReadOnly);
  for (const QString& piece : pieces) appended.appendText(piece);
  const QString whole = pieces.join(QString());
  QCOMPARE(appended.text(), whole);

  // The box keeps track of its breaks across appends: an edit after them
  // leaves every one as it was.
  TextBox edited;
  for (const QString& piece : pieces) edited.appendText(piece);
  edited.moveCursor(QTextCursor::End);
  QTest::keyClick(&edited, Qt::Key_Q);
  QCOMPARE(edited.text(), whole + u'q');
}

void TextBoxTest::editsTouchOnlyWhatTheyEdit_data() {
  QTest::addColumn<quint32>("seed");
  // Fixed seeds make a failing sequence of edits repeatable from the row's name.
  for (quint32 seed = 1; seed <= 6; ++seed) QTest::addRow("seed %u", seed) << seed;
}

// Random edits, each checked against the tokens of the text replaced as the
// edit says: typing, Enter, Shift+Enter, Backspace, Delete and paste, over a
// selection or at the caret.
void TextBoxTest::editsTouchOnlyWhatTheyEdit() {
  QFETCH(quint32, seed);
  QRandomGenerator random(seed);
  TextBox box;
  box.resize(200, 100);
  box.setText(hostileText());
  // The model of the box: one token per document position, so the cursor's positions serve
  // directly as indexes into it. Every step must keep the two in line.
  QStringList tokens = tokensOf(hostileText());
  const QStringList pastes = {
      "p\nq", "r\r\ns", "t\ru", QString::fromUtf16(u"\u00A0v\u2029w"), "", QString(QChar(0xDC00))};

  for (int step = 0; step < 300; ++step) {
    const int size = static_cast<int>(tokens.size());
    // The upper bound is exclusive, so this ranges from 0 to size, the position after the last
    // token.
    const int anchor = random.bounded(size + 1);
    // At least one step in four has no selection, so that edits at a bare caret are tried as well.
    const int position = random.bounded(4) == 0 ? anchor : random.bounded(size + 1);
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
    // Read back from the box, in ascending order even when the caret lies before the anchor.
    const int from = box.textCursor().selectionStart();
    const int to = box.textCursor().selectionEnd();
    const int caret = box.textCursor().position();
    const int before = box.document()->characterCount();

    QStringList inserted;
    int removeFrom = from;
    int removeTo = to;
    QString what;
    // Of the seven values, two type a character, one each presses Enter, Backspace or Delete, and
    // the remaining two paste.
    switch (random.bounded(7)) {
      case 0:
      case 1: {
        const char typed = "aZ 9."[random.bounded(5)];
        QTest::keyClick(&box, typed);
        inserted << QString(QChar(typed));
        what = QStringLiteral("type ") + typed;
        break;
      }
      case 2:
        QTest::keyClick(&box, Qt::Key_Return,
                        random.bounded(2) ? Qt::ShiftModifier : Qt::NoModifier);
        inserted << QStringLiteral("\r\n");
        what = QStringLiteral("Enter");
        break;
      case 3:
        QTest::keyClick(&box, Qt::Key_Backspace);
        // The shrinking of the document tells how many positions went, as one key may take both
        // halves of a surrogate pair. With the caret at 5, a loss of 1 removes token 4 and a loss
        // of 2 removes tokens 3 and 4; at the start nothing is lost.
        if (from == to) removeFrom = caret - (before - box.document()->characterCount());
        what = QStringLiteral("Backspace");
        break;
      case 4:
        QTest::keyClick(&box, Qt::Key_Delete);
        // As for Backspace, but forwards: with the caret at 5, a loss of 1 removes token 5.
        if (from == to) removeTo = caret + (before - box.document()->characterCount());
        what = QStringLiteral("Delete");
        break;
      default: {
        const QString& pasted = pastes.at(random.bounded(static_cast<int>(pastes.size())));
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        // Pasted lone CRs and LFs are expected as CR LF, while U+2029 is kept. The empty paste
        // adds no token, yet the selection must still go.
        for (const QString& token : tokensOf(pasted))
          inserted << ((token == u"\r" || token == u"\n") ? QStringLiteral("\r\n") : token);
        what = QStringLiteral("paste");
        break;
      }
    }
    // Removal comes first, so that the new tokens go in where the old ones began; an empty range
    // removes nothing.
    tokens.remove(removeFrom, removeTo - removeFrom);
    for (qsizetype i = 0; i < inserted.size(); ++i) tokens.insert(removeFrom + i, inserted.at(i));

    const QString context =
        QStringLiteral("step %1: %2 at %3..%4").arg(step).arg(what).arg(from).arg(to);
    QVERIFY2(shownIn(box) == shownOf(tokens), qPrintable(context));
    QVERIFY2(box.text() == tokens.join(QString()), qPrintable(context));
  }
}

// CR LF, lone CR and lone LF all reach the clipboard as LF, while the no-break space and U+2028
// pass unchanged.
void TextBoxTest::copyGivesPlatformLineBreaks() {
  TextBox box(nullptr, TextBox::ReadOnly);
  box.setText(QString::fromUtf16(u"a\r\nb\rc\u00A0d\u2028e\nf"));
  box.selectAll();
  box.copy();
  QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf16(u"a\nb\nc\u00A0d\u2028e\nf"));
}

// The three kinds of pasted break become CR LF; U+2029, the no-break space and the unpaired
// surrogate must survive as they are.
void TextBoxTest::pasteTurnsLineBreaksIntoCrLf() {
  TextBox box;
  box.setText(QStringLiteral("start\r\n"));
  box.moveCursor(QTextCursor::End);
  QGuiApplication::clipboard()->setText(QString::fromUtf16(u"x\ny\r\nz\rw\u2029v\u00A0") +
                                        QChar(0xD800));
  box.paste();
  QCOMPARE(box.text(),
           QString::fromUtf16(u"start\r\nx\r\ny\r\nz\r\nw\u2029v\u00A0") + QChar(0xD800));
}

void TextBoxTest::logListsEachDerivationInOneUpdate() {
  TextBox box(nullptr, TextBox::ReadOnly);
  box.setText(QStringLiteral("ZYXWVUTSRQPONMLKJIHGFEDCBA\r\n"));
  TextBoxLog log(&box);
  QSignalSpy changed(&box, &TextBox::changed);
  // No count can be -1, so the later comparison with 0 also proves that the derivation ran.
  qsizetype changesWhileDeriving = -1;
  const QString returned = log.record([&](tavlock::AlphabetLog& sink) {
    sink.Append("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    sink.Append("BCDEFGHIJKLMNOPQRSTUVWXYZA");
    changesWhileDeriving = changed.count();
    return QStringLiteral("result");
  });
  QCOMPARE(returned, QStringLiteral("result"));
  QCOMPARE(changesWhileDeriving, 0);
  QCOMPARE(changed.count(), 1);
  QCOMPARE(box.text(), QStringLiteral("ZYXWVUTSRQPONMLKJIHGFEDCBA\r\n"
                                      "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n"
                                      "BCDEFGHIJKLMNOPQRSTUVWXYZA\r\n"));
  // Only lines listed through the log count: the box shows three, but the first was put there by
  // setText.
  QCOMPARE(log.lines(), 2u);

  // A derivation that logs nothing changes nothing.
  log.record([](tavlock::AlphabetLog&) { return 0; });
  QCOMPARE(changed.count(), 1);

  // One that throws has its lines listed all the same.
  QVERIFY_THROWS_EXCEPTION(std::runtime_error, log.record([](tavlock::AlphabetLog& sink) {
    sink.Append("CDEFGHIJKLMNOPQRSTUVWXYZAB");
    throw std::runtime_error("stopped");
    // Never reached; it gives the lambda an int result, where it would otherwise return void.
    return 0;
  }));
  QVERIFY(box.text().endsWith(QStringLiteral("\r\nCDEFGHIJKLMNOPQRSTUVWXYZAB\r\n")));
  // The line logged before the exception is counted too, on top of the two from the first
  // derivation.
  QCOMPARE(log.lines(), 3u);

  // Emptied, the box lists only what comes after.
  log.clear();
  QCOMPARE(box.text(), QString());
  QCOMPARE(log.lines(), 0u);
  log.record([](tavlock::AlphabetLog& sink) {
    sink.Append("DEFGHIJKLMNOPQRSTUVWXYZABC");
    return 0;
  });
  QCOMPARE(box.text(), QStringLiteral("DEFGHIJKLMNOPQRSTUVWXYZABC\r\n"));
  QCOMPARE(log.lines(), 1u);
}

// Needs the application that main starts beforehand. The result is nonzero when a test fails, and
// main combines the runners' results, so the later classes still run.
int runTextBoxTests(int argc, char** argv) {
  TextBoxTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "text_boxes_test.moc"
