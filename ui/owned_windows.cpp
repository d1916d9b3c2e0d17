#include "owned_windows.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#include "application_title.h"
#include "tavlock_version.h"

namespace {

QLabel* addLine(QVBoxLayout* layout, const QString& text) {
  auto* line = new QLabel(text);
  line->setTextFormat(Qt::PlainText);
  line->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(line);
  return line;
}

// The window's layout: `lines`, and under them an OK button that closes it.
void finish(QDialog* window, QLayout* lines) {
  auto* outer = new QVBoxLayout(window);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  QObject::connect(buttons, &QDialogButtonBox::accepted, window, &QDialog::accept);
  outer->addLayout(lines);
  outer->addWidget(buttons);
  window->setModal(true);
  window->setSizeGripEnabled(false);
}

}  // namespace

frmAbout::frmAbout(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(tr("About %1").arg(ApplicationTitle));

  auto* lines = new QVBoxLayout;
  QLabel* name = addLine(lines, QString(ApplicationTitle));
  QFont bold = name->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.5);
  name->setFont(bold);
  addLine(lines, tr("Version %1").arg(QStringLiteral(TAVLOCK_VERSION)));
  addLine(lines, tr("Enciphers and deciphers texts with a running-alphabet letter cipher."));
  addLine(lines, tr("Qt %1").arg(QString::fromLatin1(qVersion())));

  auto* top = new QHBoxLayout;
  const QIcon icon = QApplication::windowIcon();
  if (!icon.isNull()) {
    auto* image = new QLabel;
    image->setPixmap(icon.pixmap(48, 48));
    image->setAlignment(Qt::AlignTop);
    top->addWidget(image);
  }
  top->addLayout(lines);
  finish(this, top);
}

frmOptions::frmOptions(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmOptions"));
  setWindowTitle(tr("Options"));
  auto* lines = new QVBoxLayout;
  addLine(lines, tr("%1 has no options to set.").arg(ApplicationTitle));
  finish(this, lines);
}
