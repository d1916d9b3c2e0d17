// Alt with a letter or another printable key is a command, never text, with
// the Windows (Super) key held too or not: one that matches no access key
// changes no box. (On X11 such a key arrives with its letter as text, and the
// boxes would type it.) Ctrl+Alt is AltGr on some keyboards and still types.
// A key that prints nothing (an arrow, Backspace) reaches the box with Alt as
// without it, and does there what the desktop binds it to: Alt+Backspace is
// Undo where Windows' keys are bound.
#pragma once

class QWidget;

namespace AltKeys {

// Makes every text box under `container` ignore the Alt+key presses above
// that would type and that no access key or shortcut took. Access keys and
// shortcuts work as before.
void guardBoxes(QWidget* container);

}  // namespace AltKeys
