#include "module1.h"

#include "frm_main.h"

namespace Module1 {

frmMain* mainForm = nullptr;

void Main() {
  mainForm = new frmMain;
  // Closing the window unloads it; with the last window gone the program ends.
  mainForm->setAttribute(Qt::WA_DeleteOnClose);
  mainForm->show();
}

}  // namespace Module1
