// Where the main window may open: wholly on one screen, at a size it can be
// used at.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace WindowPlacement {

// The smallest outer size, in twips, kept as stored; a smaller one, zero or
// negative, gives way to the default size.
inline constexpr int MinimumWidth = 1500;
inline constexpr int MinimumHeight = 1500;

// The outer rectangle `stored` (pixels), brought back where it would be lost:
// - a width or height below `minimum` becomes that of `defaultSize`; then
//   `addedHeight` is added, the height of what the stored size leaves out
//   (the status bar);
// - the window goes to the screen that holds its title bar (the top
//   `titleBarHeight` pixels of the rectangle) whole, else to the screen
//   nearest to the title bar; screens of no size are never chosen;
// - a width or height larger than that screen's shrinks to the screen's;
// - the window is moved just far enough to lie wholly on that screen. On a
//   screen shorter than the title bar, the title bar's top is the screen's.
// `screens` are the screens' available areas. With no screen, only the size
// rules apply.
QRect onScreens(const QRect& stored, const QList<QRect>& screens, const QSize& defaultSize,
                const QSize& minimum, int titleBarHeight, int addedHeight = 0);

}  // namespace WindowPlacement
