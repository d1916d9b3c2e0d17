// The main window: every control and menu, and the handlers that connect
// them to the cipher engine.
#pragma once

#include <QMainWindow>
#include <string_view>

#include "tavlock/running_alphabet.h"
#include "text_box_log.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TextBox;
class ToolStrip;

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
  void PreKey_Change();
  void Encrypt_Click();
  void Decrypt_Click();
  void Command1_Click();

 private:
  void createControls();
  void createMenus();
  template <class Control, class... Options>
  Control* place(std::string_view name, Options... options);
  // Encrypt_Click and Decrypt_Click: the same steps, in opposite directions.
  void cipherAction(tavlock::CipherDirection direction, TextBox* from, TextBox* to);

  QWidget* client_ = nullptr;  // the client area the controls are laid out in
  bool loaded_ = false;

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

  // The alphabet log, bound to Text1.
  TextBoxLog log_;
};
