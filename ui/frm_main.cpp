#include "frm_main.h"

#include <QAction>
#include <QFont>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <algorithm>
#include <limits>
#include <vector>

#include "box_cipher.h"
#include "control_table.h"
#include "menu_tree.h"
#include "message_boxes.h"
#include "text_boxes.h"
#include "tool_strip.h"
#include "twips.h"

namespace {

QString toQString(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString toQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// The initial caption or text of each kind of control.
void setInitialText(ToolStrip*, const QString&) {}
// A frame's caption is kept but never drawn.
void setInitialText(QFrame* frame, const QString& caption) { frame->setWindowTitle(caption); }
void setInitialText(QLabel* label, const QString& caption) { label->setText(caption); }
void setInitialText(QPushButton* button, const QString& caption) { button->setText(caption); }
void setInitialText(QLineEdit* box, const QString& text) { box->setText(text); }
void setInitialText(TextBox* box, const QString& text) { box->setText(text); }

void applyLook(QWidget* control, ControlTable::Look look) {
  switch (look) {
    case ControlTable::Look::Default:
      break;
    case ControlTable::Look::FixedPitch: {
      QFont font(QStringLiteral("Courier New"), 9);
      font.setStyleHint(QFont::TypeWriter);
      control->setFont(font);
      break;
    }
    case ControlTable::Look::Grey: {
      QPalette palette = control->palette();
      palette.setColor(QPalette::Text, QColor(128, 128, 128));
      control->setPalette(palette);
      break;
    }
  }
}

}  // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Tavlock_test"));
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("frmMainClient"));
  setCentralWidget(client_);
  createMenus();
  createControls();
  log_.setBox(Text1);

  connect(PreKey, &QLineEdit::textChanged, this, &frmMain::PreKey_Change);
  connect(Encrypt, &QPushButton::clicked, this, &frmMain::Encrypt_Click);
  connect(Decrypt, &QPushButton::clicked, this, &frmMain::Decrypt_Click);
  connect(Command1, &QPushButton::clicked, this, &frmMain::Command1_Click);

  // Until Form_Load places it, the window shows the whole design client area.
  const qreal dpi = logicalDpi(this);
  resize(twipsToPixels(ControlTable::DesignClientWidth, dpi),
         menuBar()->sizeHint().height() + twipsToPixels(ControlTable::DesignClientHeight, dpi));
  SrcText->setFocus();
}

frmMain::~frmMain() = default;

void frmMain::setVisible(bool visible) {
  if (visible && !loaded_) {
    loaded_ = true;
    Form_Load();
  }
  QMainWindow::setVisible(visible);
}

template <class Control, class... Options>
Control* frmMain::place(std::string_view name, Options... options) {
  const ControlTable::Row& row = ControlTable::row(name);
  QWidget* container = row.container == ControlTable::Window
                           ? client_
                           : client_->findChild<QWidget*>(toQString(row.container));
  Q_ASSERT(container);
  auto* control = new Control(container, options...);
  control->setObjectName(toQString(row.name));
  control->setAccessibleName(toQString(row.accessibleName));
  control->setGeometry(twipsToPixels(row.twips(), logicalDpi(this)));
  setInitialText(control, toQString(row.text));
  applyLook(control, row.look);
  return control;
}

void frmMain::createControls() {
  tbToolBar = place<ToolStrip>("tbToolBar");

  Frame1 = place<QFrame>("Frame1");
  Frame2 = place<QFrame>("Frame2");
  for (QFrame* frame : {Frame1, Frame2}) frame->setFrameShape(QFrame::NoFrame);

  Label3 = place<QLabel>("Label3");
  Label4 = place<QLabel>("Label4");
  Label2 = place<QLabel>("Label2");
  Label1 = place<QLabel>("Label1");
  for (QLabel* label : {Label3, Label4, Label2, Label1}) {
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
  }

  PreKey = place<QLineEdit>("PreKey");
  Key = place<QLineEdit>("Key");
  for (QLineEdit* box : {PreKey, Key}) box->setMaxLength(std::numeric_limits<int>::max());

  Encrypt = place<QPushButton>("Encrypt");
  Decrypt = place<QPushButton>("Decrypt");
  SrcText = place<TextBox>("SrcText", TextBox::NoOptions);
  Cipher = place<TextBox>("Cipher", TextBox::NoOptions);
  Decipher = place<TextBox>("Decipher", TextBox::NoOptions);
  KAS = place<TextBox>("KAS", TextBox::ReadOnly | TextBox::SingleLine);
  Text1 = place<TextBox>("Text1", TextBox::ReadOnly);
  Command1 = place<QPushButton>("Command1");

  Label3->setBuddy(PreKey);
  Label4->setBuddy(Key);
  Label2->setBuddy(KAS);
  Label1->setBuddy(Text1);

  // The focus sequence of the table, through the controls that take focus.
  std::vector<const ControlTable::Row*> rows;
  for (const ControlTable::Row& row : ControlTable::Rows) rows.push_back(&row);
  std::sort(rows.begin(), rows.end(), [](const ControlTable::Row* a, const ControlTable::Row* b) {
    return a->focusOrder < b->focusOrder;
  });
  QWidget* previous = nullptr;
  for (const ControlTable::Row* row : rows) {
    QWidget* control = client_->findChild<QWidget*>(toQString(row->name));
    if (!control || control->focusPolicy() == Qt::NoFocus) continue;
    if (previous) setTabOrder(previous, control);
    previous = control;
  }
}

void frmMain::createMenus() {
  QMenu* menu = nullptr;
  for (const MenuTree::Entry& entry : MenuTree::Entries) {
    const QString name = toQString(entry.name);
    const QString caption = toQString(entry.caption);
    if (entry.kind == MenuTree::Kind::Menu) {
      menu = menuBar()->addMenu(caption);
      menu->setObjectName(name);
      continue;
    }
    Q_ASSERT(menu);
    QAction* action =
        entry.kind == MenuTree::Kind::Separator ? menu->addSeparator() : menu->addAction(caption);
    action->setObjectName(name);
    if (!entry.shortcut.empty())
      action->setShortcut(QKeySequence(toQString(entry.shortcut), QKeySequence::PortableText));
    if (entry.checked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    if (entry.hidden) action->setVisible(false);
    if (entry.index >= 0) action->setData(entry.index);
  }
}

void frmMain::Form_Load() { KAS->setText(BoxCipher::plainAlphabet()); }

void frmMain::PreKey_Change() {
  const QString prekey = PreKey->text();
  QString alphabet = BoxCipher::plainAlphabet();
  if (!prekey.isEmpty()) {
    try {
      alphabet = BoxCipher::mixAlphabet(prekey, alphabet, log_);
    } catch (const tavlock::EmptyKeyError&) {
      // A pre-key without letters counts as none: nothing to derive or log.
    }
  }
  log_.flush();
  KAS->setText(alphabet);
}

void frmMain::Encrypt_Click() { cipherAction(tavlock::CipherDirection::Encipher, SrcText, Cipher); }

void frmMain::Decrypt_Click() {
  cipherAction(tavlock::CipherDirection::Decipher, Cipher, Decipher);
}

void frmMain::cipherAction(tavlock::CipherDirection direction, TextBox* from, TextBox* to) {
  Text1->setText(QString());
  PreKey->setText(BoxCipher::cleanKey(PreKey->text()));
  Key->setText(BoxCipher::cleanKey(Key->text()));
  QString result;
  try {
    result = BoxCipher::cipherText(direction, from->text(), Key->text(), KAS->text(), log_);
  } catch (const tavlock::EmptyKeyError&) {
    log_.flush();
    MessageBoxes::show(this, tr("The key needs at least one letter A to Z."), QMessageBox::Warning);
    return;
  }
  log_.flush();
  to->setText(result);
}

void frmMain::Command1_Click() { Cipher->setText(BoxCipher::formatCipherText(Cipher->text())); }
