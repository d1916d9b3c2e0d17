// Every message box, dialog and owned window of the program opens through
// here. The production path is the plain Qt call. A test sets a one-shot
// answer for the next one of a kind instead: that one is then recorded, not
// shown, and answered at once, so no test ever waits on a modal window.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <vector>

class QDialog;
class QWidget;

namespace Dialogs {

enum class Kind {
  Message,    // a message box
  OpenFile,   // the open-file dialog
  SaveFile,   // the save-file dialog
  PageSetup,  // the printer's page set-up dialog
  Window,     // a window of the program's own, such as the About window
};

// What was shown, or would have been.
struct Shown {
  Kind kind = Kind::Message;
  const QWidget* owner = nullptr;
  bool modal = true;
  QString title;
  // A message box's text; for a window, the texts of its labels, one a line.
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;  // message boxes
  QMessageBox::StandardButtons buttons;          // message boxes
  QStringList buttonTexts;                       // windows
  QString filter;                                // the open-file dialog
  QString name;                                  // a window's object name
};

// A modal message box over `owner`; returns the button that closed it. A box
// without a title bears ApplicationTitle.
QMessageBox::StandardButton message(QWidget* owner, const QString& text,
                                    QMessageBox::Icon icon = QMessageBox::NoIcon,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    const QString& title = QString());

// The open-file dialog with the one file-type filter `filter` ("Text (*.txt)"
// form); returns the chosen file's name, empty when none was chosen.
QString openFileName(QWidget* owner, const QString& filter);

// The save-file dialog; returns the chosen name, empty when none was chosen.
QString saveFileName(QWidget* owner);

// The page set-up dialog of a printer; returns QDialog's result.
int pageSetup(QWidget* owner);

// Shows `window` modally and returns its result.
int exec(QDialog& window);

// For tests: answers the next dialog of its kind, which is then recorded
// rather than shown.
void setNextAnswer(QMessageBox::StandardButton button);    // Kind::Message
void setNextFileName(Kind kind, const QString& fileName);  // Kind::OpenFile, Kind::SaveFile
void setNextResult(Kind kind, int result);                 // Kind::PageSetup, Kind::Window
bool hasNextAnswer(Kind kind);
// Every kind at once: OK, no file name, QDialog::Accepted.
void answerNextOfEveryKind();
// Drops every answer not yet used.
void clearAnswers();

// For tests: what was recorded instead of shown since the last call, oldest first.
std::vector<Shown> takeShown();

}  // namespace Dialogs
