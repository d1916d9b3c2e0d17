// Where the main window may open: its whole title bar on a screen, and a
// size it can be used at.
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
// - a width or height below `minimum` becomes that of `defaultSize`;
// - the title bar, the top `titleBarHeight` pixels of the rectangle, must lie
//   wholly within one of `screens` (their available areas). When it does not,
//   the window goes to the screen nearest to it and is moved just far enough
//   to bring the title bar onto that screen;
// - a width or height larger than that screen shrinks to the screen's.
// With no screens, only the size rule applies.
QRect onScreens(const QRect& stored, const QList<QRect>& screens, const QSize& defaultSize,
                const QSize& minimum, int titleBarHeight);

}  // namespace WindowPlacement
