// Every message box of the program goes through here. The production path is
// the plain QMessageBox call; a test sets a one-shot answer instead, and the
// box is then recorded, not shown, so no test ever waits on a modal window.
#pragma once

#include <QMessageBox>
#include <QString>
#include <optional>

class QWidget;

namespace MessageBoxes {

// What a box showed, or would have shown.
struct Shown {
  QString title;
  QString text;
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
};

// Shows a modal box over `parent` and returns the button that closed it. A box
// without a title bears ApplicationTitle.
QMessageBox::StandardButton show(QWidget* parent, const QString& text,
                                 QMessageBox::Icon icon = QMessageBox::NoIcon,
                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                 const QString& title = QString());

// For tests: the next box is not shown; show() records it and returns
// `answer` at once.
void setNextAnswer(QMessageBox::StandardButton answer);
bool hasNextAnswer();

// For tests: the last box recorded instead of shown, cleared by reading it.
std::optional<Shown> takeLastShown();

}  // namespace MessageBoxes
