// What the window tests share: typing and pasting as a person does, the
// engine's own results to compare the boxes with, and the settings file.
#pragma once

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs.h"
#include "tavlock/cipher.h"
#include "text_boxes.h"

namespace UiTest {

// The window's control or action of that object name; a test without it
// cannot go on.
template <class Control>
Control* findNamed(const QWidget* window, const QString& name) {
  auto* control = window->findChild<Control*>(name);
  if (!control) qFatal("no control %s", qPrintable(name));
  return control;
}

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
  tavlock::NullAlphabetLog none;
  return q(tavlock::PreKeyAlphabet(u16(prekey), none).view());
}

// The window's settings store: the real file, in the temporary folder that
// XDG_CONFIG_HOME points at for the whole run (set before the first QSettings).
namespace Store {

inline QString folder() { return qEnvironmentVariable("XDG_CONFIG_HOME") + "/Tavlock"; }
inline QString file() { return folder() + "/Tavlock.conf"; }

// The file's bytes; null when there is no file.
inline QByteArray read() {
  QFile stored(file());
  if (!stored.open(QIODevice::ReadOnly)) return QByteArray();
  QByteArray bytes = stored.readAll();
  if (bytes.isNull()) bytes = QByteArray("");
  return bytes;
}

// QSettings keeps a file it has read by its size and modification time, so
// every file written here gets a time of its own.
inline void stampAnew() {
  static int written = 0;
  QFile stored(file());
  if (!stored.open(QIODevice::ReadWrite)) return;
  stored.setFileTime(QDateTime::currentDateTimeUtc().addDays(-1).addSecs(++written),
                     QFileDevice::FileModificationTime);
}

// Replaces the whole file with `contents`.
inline void write(const QByteArray& contents) {
  QDir().mkpath(folder());
  QFile stored(file());
  if (!stored.open(QIODevice::WriteOnly | QIODevice::Truncate) || stored.write(contents) < 0)
    qFatal("cannot write %s", qPrintable(file()));
  stored.close();
  stampAnew();
}

// No store at all, as on a first run.
inline void clear() {
  QFile::remove(file());
  QDir(folder()).removeRecursively();
  QFile::remove(folder());  // a test may have put a file in its place
}

// The store, as the program reads and writes it.
inline QSettings* open() {
  auto* settings = new QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                 QStringLiteral("Tavlock"), QStringLiteral("Tavlock"));
  settings->beginGroup(QStringLiteral("Settings"));
  return settings;
}

// Stores these values in "Settings" through QSettings, as another program would.
inline void set(const QList<std::pair<QString, QVariant>>& values) {
  std::unique_ptr<QSettings> settings(open());
  for (const auto& [key, value] : values) settings->setValue(key, value);
  settings->sync();
  if (settings->status() != QSettings::NoError) qFatal("cannot write the store");
  settings.reset();
  stampAnew();
}

inline QVariant value(const QString& key) {
  std::unique_ptr<QSettings> settings(open());
  return settings->value(key);
}

}  // namespace Store

// What a person sees of the window, and what it leaves behind: every box and
// key, the check marks, what is shown, and the settings file. Two snapshots
// differ in the lines that changed.
inline QStringList snapshot(const QWidget* window) {
  QStringList lines;
  for (const char* name : {"SrcText", "Cipher", "Decipher", "KAS", "Text1"})
    lines << QString::fromLatin1(name) + u'=' + window->findChild<TextBox*>(name)->text();
  for (const char* name : {"PreKey", "Key"})
    lines << QString::fromLatin1(name) + u'=' + window->findChild<QLineEdit*>(name)->text();
  for (const QAction* action : window->findChildren<QAction*>())
    if (action->isCheckable())
      lines << action->objectName() + (action->isChecked() ? "=checked" : "=unchecked");
  for (const char* name : {"tbToolBar", "sbStatusBar"})
    lines << QString::fromLatin1(name) +
                 (window->findChild<QWidget*>(name)->isVisible() ? "=shown" : "=hidden");
  lines << QStringLiteral("sbStatusText=") +
               window->findChild<QWidget*>("sbStatusText")->property("text").toString();
  lines << QStringLiteral("window=") + (window->isVisible() ? "shown" : "hidden");
  const QByteArray stored = Store::read();
  lines << QStringLiteral("store=") +
               (stored.isNull() ? QStringLiteral("none") : QString::fromUtf8(stored));
  return lines;
}

// Describes recorded dialogs, one a line, for comparing in a test.
inline QString describe(const Dialogs::Shown& shown) {
  static const char* const kinds[] = {"message", "open file", "save file", "page setup", "window"};
  QString line = QString::fromLatin1(kinds[static_cast<int>(shown.kind)]);
  line += u'|' + shown.title + u'|' + shown.text;
  if (shown.kind == Dialogs::Kind::Message)
    line += u'|' + QString::number(shown.icon) + u'|' + QString::number(shown.buttons.toInt());
  if (shown.kind == Dialogs::Kind::OpenFile) line += u'|' + shown.filter;
  return line;
}

}  // namespace UiTest
