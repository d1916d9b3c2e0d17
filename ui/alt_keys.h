// Alt with a letter or another printable key is a command, never text: one
// that matches no access key changes no box. (On X11 such a key arrives with
// its letter as text, and the boxes would type it.)
#pragma once

class QWidget;

namespace AltKeys {

// Makes every text box under `container` ignore Alt+key presses that no
// access key or shortcut took. Access keys and shortcuts work as before.
void guardBoxes(QWidget* container);

}  // namespace AltKeys
