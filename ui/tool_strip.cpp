#include "tool_strip.h"

#include <QEvent>

ToolStrip::ToolStrip(QWidget* parent) : QWidget(parent) {
  Q_ASSERT(parent);
  parent->installEventFilter(this);
}

bool ToolStrip::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(0, 0, parentWidget()->width(), height());
  return QWidget::eventFilter(watched, event);
}
