#include "message_boxes.h"

#include "application_title.h"

namespace MessageBoxes {

namespace {

std::optional<QMessageBox::StandardButton> nextAnswer;
std::optional<Shown> lastShown;

}  // namespace

QMessageBox::StandardButton show(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                                 QMessageBox::StandardButtons buttons, const QString& title) {
  const QString shownTitle = title.isEmpty() ? QString(ApplicationTitle) : title;
  if (nextAnswer) {
    const QMessageBox::StandardButton answer = *nextAnswer;
    nextAnswer.reset();
    lastShown = Shown{shownTitle, text, icon, buttons};
    return answer;
  }
  QMessageBox box(icon, shownTitle, text, buttons, parent);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

void setNextAnswer(QMessageBox::StandardButton answer) { nextAnswer = answer; }

bool hasNextAnswer() { return nextAnswer.has_value(); }

std::optional<Shown> takeLastShown() {
  std::optional<Shown> shown;
  shown.swap(lastShown);
  return shown;
}

}  // namespace MessageBoxes
