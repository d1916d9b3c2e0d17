// The main window: every control and menu, and the handlers that connect
// them to the cipher engine, the settings store and the dialogs.
#pragma once

#include <QMainWindow>
#include <vector>

#include "tavlock/running_alphabet.h"
#include "text_box_log.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TextBox;
class ToolStrip;
struct ToolStripButton;
namespace ControlTable {
class Id;
}
namespace WindowPlacement {
class Keeper;
}

class frmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;

  // Showing the window the first time loads it: Form_Load runs, then the
  // window appears.
  void setVisible(bool visible) override;

  // Handlers, each named after the control and the event it answers.
  void Form_Load();
  void Form_Unload();
  void PreKey_Change();
  void Encrypt_Click();
  void Decrypt_Click();
  void Command1_Click();
  void tbToolBar_ButtonClick(const ToolStripButton& Button);

  void mnuFileNew_Click();
  void mnuFileOpen_Click();
  void mnuFileClose_Click();
  void mnuFileSave_Click();
  void mnuFileSaveAs_Click();
  void mnuFileSaveAll_Click();
  void mnuFileProperties_Click();
  void mnuFilePageSetup_Click();
  void mnuFilePrintPreview_Click();
  void mnuFilePrint_Click();
  void mnuFileSend_Click();
  void mnuFileMRU_Click(qint16 Index);
  void mnuFileExit_Click();
  void mnuViewToolbar_Click();
  void mnuViewStatusBar_Click();
  void mnuViewRefresh_Click();
  void mnuViewOptions_Click();
  void mnuHelpContents_Click();
  void mnuHelpSearch_Click();
  void mnuHelpAbout_Click();

 protected:
  // Closing the window, by its title bar or by File > Exit, unloads it.
  void closeEvent(QCloseEvent* event) override;

 private:
  void createControls();
  void createMenus();
  void createStatusBar();
  template <class Control, class... Options>
  Control* place(ControlTable::Id id, Options... options);
  // Encrypt_Click and Decrypt_Click: the same steps, in opposite directions.
  void cipherAction(tavlock::CipherDirection direction, TextBox* from, TextBox* to);
  void placeholder(const QString& text);
  void noHelp();

  // The status bar lies below the layout: the stored placement leaves it out.
  int statusBarHeight() const;

  QWidget* client_ = nullptr;  // the client area the controls are laid out in
  // Each control of the table, at its row's index, once placed.
  std::vector<QWidget*> controls_;
  bool loaded_ = false;
  // Where Form_Load put the window, kept while the window system frames it.
  WindowPlacement::Keeper* placement_ = nullptr;

  ToolStrip* tbToolBar = nullptr;
  QFrame* Frame1 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* PreKey = nullptr;
  QFrame* Frame2 = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* Key = nullptr;
  QPushButton* Encrypt = nullptr;
  QPushButton* Decrypt = nullptr;
  TextBox* SrcText = nullptr;
  TextBox* Cipher = nullptr;
  TextBox* Decipher = nullptr;
  QLabel* Label2 = nullptr;
  TextBox* KAS = nullptr;
  QLabel* Label1 = nullptr;
  TextBox* Text1 = nullptr;
  QPushButton* Command1 = nullptr;

  QAction* mnuViewToolbar = nullptr;
  QAction* mnuViewStatusBar = nullptr;

  // What the last cipher action handled.
  QStatusBar* sbStatusBar = nullptr;
  QLabel* sbStatusText = nullptr;

  // The alphabet log: it alone lists alphabets in Text1 and empties it.
  TextBoxLog log_;
};
