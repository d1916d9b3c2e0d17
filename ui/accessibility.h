// What a screen reader learns of the window, beyond what Qt tells it itself:
// - a borderless frame is a panel that groups its label, not a window frame;
// - a text box is labelled by the label whose buddy it is, wherever in the
//   window the label sits (Qt looks only among the box's siblings, and the
//   key boxes' labels sit inside frames);
// - a text box has no children: its scroll bars never show, and Qt would
//   list them all the same;
// - a box is multi-line unless it holds one line: the key boxes and the
//   pre-key alphabet's (a TextBox made single-line) do.
#pragma once

namespace Accessibility {

// Puts the interfaces above into Qt's accessibility. Safe to call more than
// once; call before the first window is shown.
void install();

}  // namespace Accessibility
