/*
 * Shows the program's dialogs, or answers them without showing them. Each function first takes the
 * answer prepared for its kind: if there is one, it records what the dialog would have shown and
 * returns that answer, and otherwise it opens the real dialog and waits for it. Answers and
 * records are shared by the whole program and have no lock.
 */
#include "dialogs.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <array>
#include <optional>

#include "application_title.h"

namespace Dialogs {

namespace {

// The values of Kind index `answers`, so a new kind needs this raised, or slot() would point past
// the end.
constexpr std::size_t KindCount = 5;

// One-shot answers, by kind: a button, a file name or a dialog result.
struct Answer {
  // Each kind reads one of the three fields. Left at their defaults they mean OK, no file chosen,
  // and accepted.
  QMessageBox::StandardButton button = QMessageBox::Ok;
  QString fileName;
  int result = QDialog::Accepted;
};
std::array<std::optional<Answer>, KindCount> answers;
std::vector<Shown> shown;

std::size_t slot(Kind kind) { return static_cast<std::size_t>(kind); }

// The answer for the next dialog of `kind`, used up by taking it.
std::optional<Answer> takeAnswer(Kind kind) {
  std::optional<Answer> answer;
  // Swapping with an empty optional clears the slot. Moving the value out would leave the slot
  // engaged, and the answer would serve again.
  answer.swap(answers[slot(kind)]);
  return answer;
}

// Records a dialog answered instead of shown; the caller fills in the rest.
Shown& record(Kind kind, const QWidget* owner) {
  // The reference holds only until the next record is added, since the vector may then move its
  // elements.
  Shown& recorded = shown.emplace_back();
  recorded.kind = kind;
  recorded.owner = owner;
  return recorded;
}

}  // namespace

QMessageBox::StandardButton message(QWidget* owner, const QString& text, QMessageBox::Icon icon,
                                    QMessageBox::StandardButtons buttons, const QString& title) {
  // Settled before the branch, so a recorded box bears the same title as a shown one.
  const QString shownTitle = title.isEmpty() ? QString(ApplicationTitle) : title;
  if (const std::optional<Answer> answer = takeAnswer(Kind::Message)) {
    Shown& box = record(Kind::Message, owner);
    box.title = shownTitle;
    box.text = text;
    box.icon = icon;
    box.buttons = buttons;
    return answer->button;
  }
  QMessageBox box(icon, shownTitle, text, buttons, owner);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString openFileName(QWidget* owner, const QString& filter) {
  if (const std::optional<Answer> answer = takeAnswer(Kind::OpenFile)) {
    record(Kind::OpenFile, owner).filter = filter;
    return answer->fileName;
  }
  return QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
}

QString saveFileName(QWidget* owner) {
  if (const std::optional<Answer> answer = takeAnswer(Kind::SaveFile)) {
    record(Kind::SaveFile, owner);
    return answer->fileName;
  }
  // Nothing is written to the file chosen, so replacing it is not asked about.
  return QFileDialog::getSaveFileName(owner, QString(), QString(), QString(), nullptr,
                                      QFileDialog::DontConfirmOverwrite);
}

int pageSetup(QWidget* owner) {
  if (const std::optional<Answer> answer = takeAnswer(Kind::PageSetup)) {
    record(Kind::PageSetup, owner);
    return answer->result;
  }
  // Declared before the dialog, which points to it, so that it is destroyed after it.
  QPrinter printer;
  QPageSetupDialog dialog(&printer, owner);
  return dialog.exec();
}

int exec(QDialog& window) {
  if (const std::optional<Answer> answer = takeAnswer(Kind::Window)) {
    Shown& recorded = record(Kind::Window, window.parentWidget());
    // This is the modality set by the caller: exec(), which would make the window modal itself, is
    // not reached on this path.
    recorded.modal = window.isModal();
    recorded.title = window.windowTitle();
    recorded.name = window.objectName();
    QStringList labels;
    for (const QLabel* label : window.findChildren<QLabel*>())
      if (!label->text().isEmpty()) labels << label->text();  // not an image
    recorded.text = labels.join(u'\n');
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
      recorded.buttonTexts << button->text();
    return answer->result;
  }
  return window.exec();
}

// One answer per kind can wait: a second call before the dialog comes up replaces the first.
void setNextAnswer(QMessageBox::StandardButton button) {
  Answer answer;
  answer.button = button;
  answers[slot(Kind::Message)] = answer;
}

void setNextFileName(Kind kind, const QString& fileName) {
  Answer answer;
  answer.fileName = fileName;
  answers[slot(kind)] = answer;
}

void setNextResult(Kind kind, int result) {
  Answer answer;
  answer.result = result;
  answers[slot(kind)] = answer;
}

bool hasNextAnswer(Kind kind) { return answers[slot(kind)].has_value(); }

// Covers one dialog of each kind; the next of the same kind is shown for real.
void answerNextOfEveryKind() { answers.fill(Answer{}); }

void clearAnswers() { answers.fill(std::nullopt); }

// The swap empties the record, so each call returns just the dialogs answered since the last one.
std::vector<Shown> takeShown() {
  std::vector<Shown> taken;
  taken.swap(shown);
  return taken;
}

}  // namespace Dialogs
