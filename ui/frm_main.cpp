/*
 * Builds the main window from two tables, ControlTable for the controls and MenuTree for the
 * menus, and answers their events. The constructor creates the widgets; the first show then runs
 * Form_Load, which restores placement and key from the settings store, and closing runs
 * Form_Unload, which writes the placement back. A cipher action reads its text from one box, takes
 * the key from Key and the alphabet from KAS, and writes to another box, with log_ recording the
 * alphabets derived on the way. Many menu and toolbar commands only show a placeholder message.
 */
#include "frm_main.h"

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

#include "accessibility.h"
#include "alt_keys.h"
#include "application_title.h"
#include "box_cipher.h"
#include "control_table.h"
#include "dialogs.h"
#include "menu_tree.h"
#include "owned_windows.h"
#include "settings_store.h"
#include "text_boxes.h"
#include "tool_strip.h"
#include "twips.h"
#include "window_placement.h"

namespace {

using BoxCipher::toQString;

// The initial caption or text of each kind of control.
void setInitialText(ToolStrip*, const QString&) {}
// A frame's caption is kept but never drawn.
void setInitialText(QFrame* frame, const QString& caption) { frame->setWindowTitle(caption); }
// The overload is picked at compile time from the type given to place, so a control type that fits
// none of these parameters fails to build.
void setInitialText(QLabel* label, const QString& caption) { label->setText(caption); }
void setInitialText(QPushButton* button, const QString& caption) { button->setText(caption); }
void setInitialText(QLineEdit* box, const QString& text) { box->setText(text); }
void setInitialText(TextBox* box, const QString& text) { box->setText(text); }

// Changes only what the look names. The TypeWriter hint steers Qt to another typewriter face where
// Courier New is missing; Grey starts from the control's own palette, so its other colours stay.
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

// "1 letter", "25 letters", "4,205,586 letters": digits grouped as the
// locale groups them.
QString counted(std::uint64_t count, const QString& one, const QString& many) {
  // Only exactly 1 takes the singular, so a count of 0 gives "0 letters".
  return QLocale().toString(static_cast<qulonglong>(count)) + u' ' + (count == 1 ? one : many);
}

}  // namespace

// The order matters: place falls back on client_ as container, guardBoxes needs the boxes inside
// client_, and log_ needs Text1. The signals are connected after the controls have their initial
// texts, so filling PreKey from the table does not run PreKey_Change.
frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
  Accessibility::install();
  placement_ = new WindowPlacement::Keeper(this);
  setWindowTitle(MainWindowCaption);
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("frmMainClient"));
  setCentralWidget(client_);
  createMenus();
  createControls();
  createStatusBar();
  AltKeys::guardBoxes(client_);
  log_.setBox(Text1);

  connect(PreKey, &QLineEdit::textChanged, this, &frmMain::PreKey_Change);
  connect(Encrypt, &QPushButton::clicked, this, &frmMain::Encrypt_Click);
  connect(Decrypt, &QPushButton::clicked, this, &frmMain::Decrypt_Click);
  connect(Command1, &QPushButton::clicked, this, &frmMain::Command1_Click);

  // Until Form_Load places it, the window shows the whole design client area.
  const qreal dpi = logicalDpi(this);
  // The menu bar's height is a size hint, as nothing is laid out yet; it counts the menus only
  // because createMenus has already run.
  resize(twipsToPixels(ControlTable::DesignClientWidth, dpi),
         menuBar()->sizeHint().height() + twipsToPixels(ControlTable::DesignClientHeight, dpi));
  SrcText->setFocus();
}

frmMain::~frmMain() = default;

// loaded_ is set before Form_Load runs, so a show caused during loading would not load again. It
// is not reset, so a window closed and shown again keeps its contents and is not placed anew.
void frmMain::setVisible(bool visible) {
  if (visible && !loaded_) {
    loaded_ = true;
    Form_Load();
  }
  QMainWindow::setVisible(visible);
}

void frmMain::closeEvent(QCloseEvent* event) {
  Form_Unload();
  // Unloading never cancels the close.
  event->accept();
}

// Creates the control of one table row inside its container and files it in controls_ under the
// row's index, where later rows look up their container and createControls finds it for the focus
// chain. `options` go to the control's constructor after the parent.
template <class Control, class... Options>
Control* frmMain::place(ControlTable::Id id, Options... options) {
  const ControlTable::Row& row = id.row();
  // The table names only containers built before what they hold.
  QWidget* container = row.container == ControlTable::Window
                           ? client_
                           : controls_[*ControlTable::find(row.container)];
  Q_ASSERT(container);
  auto* control = new Control(container, options...);
  controls_[id.index()] = control;
  control->setObjectName(toQString(row.name));
  control->setAccessibleName(toQString(row.accessibleName));
  // Table positions are in twips, 1440 to the inch: at 96 dpi 15 twips make a pixel, so 1500
  // become 100. The position is relative to the container, not to the window.
  control->setGeometry(twipsToPixels(row.twips(), logicalDpi(this)));
  setInitialText(control, toQString(row.text));
  applyLook(control, row.look);
  return control;
}

void frmMain::createControls() {
  // Slots start as null, so a row placed before its container trips the assertion in place. Keep
  // the frames ahead of the controls they may hold.
  controls_.assign(ControlTable::Rows.size(), nullptr);
  tbToolBar = place<ToolStrip>("tbToolBar");

  Frame1 = place<QFrame>("Frame1");
  Frame2 = place<QFrame>("Frame2");
  for (QFrame* frame : {Frame1, Frame2}) frame->setFrameShape(QFrame::NoFrame);

  Label3 = place<QLabel>("Label3");
  Label4 = place<QLabel>("Label4");
  Label2 = place<QLabel>("Label2");
  Label1 = place<QLabel>("Label1");
  for (QLabel* label : {Label3, Label4, Label2, Label1}) {
    // Plain text keeps Qt from reading a caption as markup, and Qt supports buddies, set below,
    // only on plain-text labels.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
  }

  PreKey = place<QLineEdit>("PreKey");
  Key = place<QLineEdit>("Key");
  // QLineEdit otherwise cuts its text off at 32767 characters.
  for (QLineEdit* box : {PreKey, Key}) box->setMaxLength(std::numeric_limits<int>::max());

  Encrypt = place<QPushButton>("Encrypt");
  Decrypt = place<QPushButton>("Decrypt");
  SrcText = place<TextBox>("SrcText", TextBox::NoOptions);
  Cipher = place<TextBox>("Cipher", TextBox::NoOptions);
  Decipher = place<TextBox>("Decipher", TextBox::NoOptions);
  KAS = place<TextBox>("KAS", TextBox::ReadOnly | TextBox::SingleLine);
  Text1 = place<TextBox>("Text1", TextBox::ReadOnly);
  Command1 = place<QPushButton>("Command1");

  // An access key marked with "&" in a label's caption moves the focus to its buddy, as a label
  // takes no focus itself.
  Label3->setBuddy(PreKey);
  Label4->setBuddy(Key);
  Label2->setBuddy(KAS);
  Label1->setBuddy(Text1);

  // The focus sequence of the table, through the controls that take focus.
  std::vector<std::size_t> rows(ControlTable::Rows.size());
  // Sorts row indices rather than rows, because controls_ is indexed by the table's own order.
  // Focus orders 2, 0, 1 give the indices 1, 2, 0.
  std::iota(rows.begin(), rows.end(), std::size_t{0});
  std::sort(rows.begin(), rows.end(), [](std::size_t a, std::size_t b) {
    return ControlTable::Rows[a].focusOrder < ControlTable::Rows[b].focusOrder;
  });
  QWidget* previous = nullptr;
  for (const std::size_t row : rows) {
    QWidget* control = controls_[row];
    // `previous` stays put when a control is skipped, so the chain closes over the gap: box,
    // label, button links the box straight to the button.
    if (!control || control->focusPolicy() == Qt::NoFocus) continue;
    if (previous) setTabOrder(previous, control);
    previous = control;
  }
}

// Walks the entries once, with `menu` as the menu last opened; an entry therefore belongs to the
// nearest Menu entry above it, and the table must begin with one. A Menu entry skips the shortcut,
// state and handler steps.
void frmMain::createMenus() {
  // Each entry's action, at the entry's index.
  std::array<QAction*, MenuTree::Entries.size()> actions{};
  QMenu* menu = nullptr;
  for (std::size_t i = 0; i < MenuTree::Entries.size(); ++i) {
    const MenuTree::Entry& entry = MenuTree::Entries[i];
    const QString name = toQString(entry.name);
    const QString caption = toQString(entry.caption);
    if (entry.kind == MenuTree::Kind::Menu) {
      menu = menuBar()->addMenu(caption);
      menu->setObjectName(name);
      actions[i] = menu->menuAction();
      continue;
    }
    Q_ASSERT(menu);
    QAction* action =
        entry.kind == MenuTree::Kind::Separator ? menu->addSeparator() : menu->addAction(caption);
    action->setObjectName(name);
    actions[i] = action;
    if (!entry.shortcut.empty())
      action->setShortcut(QKeySequence(toQString(entry.shortcut), QKeySequence::PortableText));
    if (entry.state & MenuTree::Checked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    if (entry.state & MenuTree::Hidden) {
      // A hidden entry keeps its place among the menu's children and its
      // handler, but leaves the menu's list, where screen readers would
      // still find it.
      action->setVisible(false);
      menu->removeAction(action);
    }
    // Members of an indexed entry share one handler, so the lambda carries the index by value. The
    // handler pointers are copied too; separators have neither handler and stay unconnected.
    if (entry.indexedClick) {
      action->setData(entry.index);
      const auto index = static_cast<qint16>(entry.index);
      connect(action, &QAction::triggered, this,
              [this, click = entry.indexedClick, index] { (this->*click)(index); });
    } else if (entry.click) {
      connect(action, &QAction::triggered, this, [this, action, click = entry.click] {
        // Qt has flipped a check mark before it reports the click; the
        // handler sets the mark itself, from the mark as it was.
        if (action->isCheckable()) {
          // Signals are blocked so that nobody hears of this step back. With the toolbar shown, a
          // click turns the mark off, this turns it on again, and the handler reads "on", hides
          // the bar and turns it off for good.
          const QSignalBlocker blocker(action);
          action->setChecked(!action->isChecked());
        }
        (this->*click)();
      });
    }
  }
  // The entries whose handlers read and set their check marks.
  mnuViewToolbar = actions[MenuTree::indexOf("mnuViewToolbar")];
  mnuViewStatusBar = actions[MenuTree::indexOf("mnuViewStatusBar")];
}

void frmMain::createStatusBar() {
  sbStatusBar = new QStatusBar(this);
  sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
  sbStatusBar->setAccessibleName(tr("Status bar"));
  // A panel, not a status message: pointing at a menu entry clears the
  // message, not the panel.
  sbStatusText = new QLabel(sbStatusBar);
  sbStatusText->setObjectName(QStringLiteral("sbStatusText"));
  sbStatusText->setTextFormat(Qt::PlainText);
  // Stretch 1 gives the panel the bar's free width. A widget added this way is covered by a
  // temporary message and reappears after it.
  sbStatusBar->addWidget(sbStatusText, 1);
  setStatusBar(sbStatusBar);
}

// Reads back the four numbers that Form_Unload stores, in twips, with the status bar's height
// passed separately because the stored height excludes it. KAS shows the plain alphabet until a
// change in PreKey replaces it.
void frmMain::Form_Load() {
  SettingsStore::Store store;
  const float left = store.number(SettingsStore::MainLeft);
  const float top = store.number(SettingsStore::MainTop);
  const float width = store.number(SettingsStore::MainWidth);
  const float height = store.number(SettingsStore::MainHeight);
  placement_->place(left, top, width, height, statusBarHeight());
  KAS->setText(BoxCipher::plainAlphabet());
  Key->setText(store.text(SettingsStore::DefaultKey));
}

// Closes the owned windows, then stores the placement. The windows are gathered first because
// closing one can change children(), and held in QPointer because it can also delete another,
// whose pointer then reads null.
void frmMain::Form_Unload() {
  // Every other window the program has open, the most recent first.
  std::vector<QPointer<QWidget>> windows;
  for (QObject* child : children()) {
    auto* window = qobject_cast<QWidget*>(child);
    if (window && window->isWindow() && window->isVisible()) windows.emplace_back(window);
  }
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (*it) (*it)->close();

  placement_->release();
  // A minimized window has no useful geometry, so the placement stored earlier stays as it was.
  if (isMinimized()) return;
  const QRect outer = frameGeometry();
  const qreal dpi = logicalDpi(this);
  SettingsStore::Store store;
  // Position and size are those of the outer frame. At 96 dpi, an outer height of 500 pixels with
  // a 20-pixel status bar is stored as 480 pixels, or 7200 twips.
  store.setNumber(SettingsStore::MainLeft, static_cast<float>(pixelsToTwips(outer.left(), dpi)));
  store.setNumber(SettingsStore::MainTop, static_cast<float>(pixelsToTwips(outer.top(), dpi)));
  store.setNumber(SettingsStore::MainWidth, static_cast<float>(pixelsToTwips(outer.width(), dpi)));
  store.setNumber(SettingsStore::MainHeight,
                  static_cast<float>(pixelsToTwips(outer.height() - statusBarHeight(), dpi)));
  // Closing goes on whether or not the store could be written.
  store.save();
}

// Asks isHidden, not isVisible: Form_Load calls this before the window is shown, when isVisible is
// still false for a bar that will appear. The size hint likewise needs no finished layout.
int frmMain::statusBarHeight() const {
  return sbStatusBar->isHidden() ? 0 : sbStatusBar->sizeHint().height();
}

// Runs on typing and also when cipherAction cleans PreKey. The text is held in a local so that it
// outlives the view passed to the engine.
void frmMain::PreKey_Change() {
  const QString prekey = PreKey->text();
  const QString alphabet = log_.record([&](tavlock::AlphabetLog& log) {
    return BoxCipher::toQString(tavlock::PreKeyAlphabet(BoxCipher::view(prekey), log).view());
  });
  KAS->setText(alphabet);
}

void frmMain::Encrypt_Click() { cipherAction(tavlock::CipherDirection::Encipher, SrcText, Cipher); }

void frmMain::Decrypt_Click() {
  cipherAction(tavlock::CipherDirection::Decipher, Cipher, Decipher);
}

// The log is cleared before the keys are cleaned: if cleaning alters PreKey, its textChanged
// signal runs PreKey_Change at once, which logs its alphabet and refreshes KAS before cipherText
// reads it. If the text is unchanged, no signal comes and KAS stays. With an empty key, `to` keeps
// its old text, though the log is already cleared.
void frmMain::cipherAction(tavlock::CipherDirection direction, TextBox* from, TextBox* to) {
  const QString action =
      direction == tavlock::CipherDirection::Encipher ? tr("Encrypt") : tr("Decrypt");
  log_.clear();
  PreKey->setText(BoxCipher::cleanKey(PreKey->text()));
  Key->setText(BoxCipher::cleanKey(Key->text()));
  QString result;
  std::uint64_t letters = 0;
  try {
    result = log_.record([&](tavlock::AlphabetLog& log) {
      return BoxCipher::cipherText(direction, from->text(), Key->text(), KAS->text(), log,
                                   &letters);
    });
  } catch (const tavlock::EmptyKeyError&) {
    sbStatusText->setText(tr("%1: nothing transformed, the key has no letter.").arg(action));
    Dialogs::message(this, tr("The key needs at least one letter A to Z."), QMessageBox::Warning);
    return;
  }
  to->setText(result);
  // The three values go into one arg call, giving for example "Encrypt: 25 letters transformed, 4
  // alphabets derived."
  sbStatusText->setText(tr("%1: %2 transformed, %3 derived.")
                            .arg(action, counted(letters, tr("letter"), tr("letters")),
                                 counted(log_.lines(), tr("alphabet"), tr("alphabets"))));
}

// Regroups the Cipher box in place. The count takes only A to Z, so separators do not add to it:
// "ABCDE FG" counts as 7 letters.
void frmMain::Command1_Click() {
  const QString grouped = BoxCipher::formatCipherText(Cipher->text());
  Cipher->setText(grouped);
  const auto letters = static_cast<std::uint64_t>(std::count_if(
      grouped.cbegin(), grouped.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; }));
  sbStatusText->setText(
      tr("Format Output: %1 grouped.").arg(counted(letters, tr("letter"), tr("letters"))));
}

void frmMain::placeholder(const QString& text) { Dialogs::message(this, text); }

// Matches the button's key exactly, case included; a key in neither list does nothing. "Cut" shows
// "Cut Code goes here!".
void frmMain::tbToolBar_ButtonClick(const ToolStripButton& Button) {
  // The buttons that share a menu command, then those with only a message.
  static constexpr std::pair<QStringView, MenuTree::Click> Commands[] = {
      {u"New", &frmMain::mnuFileNew_Click},
      {u"Open", &frmMain::mnuFileOpen_Click},
      {u"Save", &frmMain::mnuFileSave_Click},
      {u"Print", &frmMain::mnuFilePrint_Click},
  };
  static constexpr QStringView Placeholders[] = {
      u"Cut", u"Copy", u"Paste", u"Bold", u"Italic", u"Underline", u"Left", u"Center", u"Right",
  };
  const QString& key = Button.key;
  for (const auto& [name, handler] : Commands) {
    if (key == name) return (this->*handler)();
  }
  for (const QStringView name : Placeholders) {
    if (key == name) return placeholder(key + QStringLiteral(" Code goes here!"));
  }
}

void frmMain::mnuFileNew_Click() { placeholder(QStringLiteral("New File Code goes here!")); }

void frmMain::mnuFileOpen_Click() {
  const QString fileName = Dialogs::openFileName(this, QStringLiteral("All Files (*.*)"));
  if (fileName.isEmpty()) return;
  // The name is kept, and no file is opened or read.
  [[maybe_unused]] const QString sFile = fileName;  // NOLINT(performance-unnecessary-copy-initialization)
}

void frmMain::mnuFileClose_Click() { placeholder(QStringLiteral("Close Code goes here!")); }

void frmMain::mnuFileSave_Click() { placeholder(QStringLiteral("Save Code goes here!")); }

void frmMain::mnuFileSaveAs_Click() {
  // The program writes no files: a name chosen must not look saved.
  if (Dialogs::saveFileName(this).isEmpty()) return;
  Dialogs::message(this,
                   tr("Nothing was saved: Tavlock does not save files. To keep a text, copy it "
                      "from its box."),
                   QMessageBox::Information);
}

void frmMain::mnuFileSaveAll_Click() { placeholder(QStringLiteral("Save All Code goes here!")); }

void frmMain::mnuFileProperties_Click() {
  placeholder(QStringLiteral("Properties Code goes here!"));
}

void frmMain::mnuFilePageSetup_Click() { Dialogs::pageSetup(this); }

void frmMain::mnuFilePrintPreview_Click() {
  placeholder(QStringLiteral("Print Preview Code goes here!"));
}

void frmMain::mnuFilePrint_Click() { placeholder(QStringLiteral("Print Code goes here!")); }

void frmMain::mnuFileSend_Click() { placeholder(QStringLiteral("Send Code goes here!")); }

void frmMain::mnuFileMRU_Click(qint16 Index) {
  Q_UNUSED(Index);
  placeholder(QStringLiteral("MRU Code goes here!"));
}

void frmMain::mnuFileExit_Click() { close(); }

// Relies on createMenus having put the mark back to its state before the click. The window keeps
// its size here, unlike with the status bar.
void frmMain::mnuViewToolbar_Click() {
  const bool shown = !mnuViewToolbar->isChecked();
  tbToolBar->setVisible(shown);
  mnuViewToolbar->setChecked(shown);
}

void frmMain::mnuViewStatusBar_Click() {
  const bool shown = !mnuViewStatusBar->isChecked();
  // The bar comes below the layout, not out of it: the window grows or
  // shrinks by its height, and the controls stay where they are.
  const int bar = sbStatusBar->sizeHint().height();
  sbStatusBar->setVisible(shown);
  // With a 22-pixel bar, hiding it takes a height of 600 to 578 and showing it returns to 600. A
  // minimized, maximized or full-screen window keeps the size its state gives it.
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
    resize(width(), height() + (shown ? bar : -bar));
  mnuViewStatusBar->setChecked(shown);
}

void frmMain::mnuViewRefresh_Click() { placeholder(QStringLiteral("Refresh Code goes here!")); }

void frmMain::mnuViewOptions_Click() {
  // The dialog can live on the stack because exec returns only once it is finished. As a child of
  // this window, it is among those Form_Unload closes if still open.
  frmOptions options(this);
  Dialogs::exec(options);
}

// Passes the window's title explicitly, since a message without one would bear ApplicationTitle.
void frmMain::noHelp() {
  // The program has no help file, so both Help commands end here.
  Dialogs::message(this,
                   QStringLiteral("Unable to display Help Contents. There is no Help associated "
                                  "with this project."),
                   QMessageBox::Information, QMessageBox::Ok, windowTitle());
}

void frmMain::mnuHelpContents_Click() { noHelp(); }

void frmMain::mnuHelpSearch_Click() { noHelp(); }

void frmMain::mnuHelpAbout_Click() {
  frmAbout about(this);
  Dialogs::exec(about);
}
