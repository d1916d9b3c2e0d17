// The strip docked at the top edge of the window's client area.
#pragma once

#include <QString>
#include <QWidget>

// A button of the strip, as its click event hands it on: only its key, the
// text that identifies it, is read. The strip defines no buttons of its own.
struct ToolStripButton {
  QString key;
};

// Holds other controls at fixed places, hides and shows them with itself, and
// always spans the full width of its parent.
class ToolStrip : public QWidget {
  Q_OBJECT

 public:
  explicit ToolStrip(QWidget* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
