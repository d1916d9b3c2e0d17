// The start-up module.
#pragma once

class frmMain;

namespace Module1 {

// The program's one reference to its window, set once by Main().
extern frmMain* mainForm;

// Creates the window, keeps it in mainForm and shows it modeless with no
// owner; showing loads it first (Form_Load), then it appears.
void Main();

}  // namespace Module1
