// What the window tests share: typing and pasting as a person does, and the
// engine's own results to compare the boxes with.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QString>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "tavlock/cipher.h"

namespace UiTest {

// Types `text` into `widget` one character at a time. ASCII goes through its
// key; any other character, a surrogate pair whole, as the text of a key
// event, the way an input method delivers it.
inline void typeText(QWidget* widget, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
      QTest::keyClick(widget, static_cast<char>(c.unicode()));
      continue;
    }
    qsizetype length = 1;
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) length = 2;
    const QString unit = text.mid(i, length);
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, unit, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, unit, Qt::NoModifier);
    i += length - 1;
  }
}

// Replaces everything in `widget` by typing: select all, then type.
inline void retype(QWidget* widget, const QString& text) {
  QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(widget, Qt::Key_Backspace);
  typeText(widget, text);
}

// Replaces everything in `widget` with `text` through the clipboard.
inline void pasteOver(QWidget* widget, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

inline std::u16string u16(const QString& text) { return text.toStdU16String(); }
inline QString q(const std::u16string& text) { return QString::fromStdU16String(text); }
inline QString q(std::string_view ascii) {
  return QString::fromLatin1(ascii.data(), static_cast<qsizetype>(ascii.size()));
}

// The log box's text after these alphabets, each appended with CR LF.
inline QString logText(const std::vector<std::string>& alphabets) {
  QString text;
  for (const std::string& alphabet : alphabets) text += q(alphabet) + QStringLiteral("\r\n");
  return text;
}

inline QString plainAlphabet() { return q(tavlock::PlainAlphabet); }

// The pre-key alphabet the window shows for `prekey`.
inline QString prekeyAlphabet(const QString& prekey) {
  if (tavlock::CleanKey(u16(prekey)).empty()) return plainAlphabet();
  tavlock::NullAlphabetLog none;
  return q(tavlock::MixAlphabet(u16(prekey), tavlock::PlainAlphabet, none).view());
}

}  // namespace UiTest
