#include "alt_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QWidget>

namespace AltKeys {

namespace {

class Guard : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // An access key or a shortcut is handled before the box sees the key; a
    // key press that reaches the box with Alt held matched none of them.
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<const QKeyEvent*>(event);
      const Qt::KeyboardModifiers modifiers = key->modifiers();
      // Ctrl+Alt stands for AltGr on some keyboards and types characters.
      // The Windows (Super) key held too makes Alt+key no less a command.
      const bool alt = (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier);
      // A key that prints nothing is the box's, Alt or not.
      if (alt && !key->text().isEmpty() && key->text().at(0).isPrint()) return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void guardBoxes(QWidget* container) {
  auto* guard = new Guard(container);
  for (QWidget* box : container->findChildren<QLineEdit*>()) box->installEventFilter(guard);
  for (QWidget* box : container->findChildren<QPlainTextEdit*>()) box->installEventFilter(guard);
}

}  // namespace AltKeys
