// The windows the main window opens over itself: About and Options. Each is
// modal and owned by the window that opens it.
#pragma once

#include <QDialog>

class frmAbout : public QDialog {
  Q_OBJECT

 public:
  // The name, the version, what the tool does and the Qt version it runs on.
  explicit frmAbout(QWidget* owner);
};

class frmOptions : public QDialog {
  Q_OBJECT

 public:
  // The program has no option to set; the window says so.
  explicit frmOptions(QWidget* owner);
};
