// Where the main window may open: wholly on one screen, at a size it can be
// used at; and how it is put there and kept there while the window system
// frames it.
#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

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

// Puts a top-level window at the outer rectangle the settings store holds
// (frame and caption included) and keeps it there while the window system
// frames it. A window's position is that of its frame, but its size is that
// of its client area, and the frame is known only once the window system has
// framed the window: until then the size is corrected whenever the frame
// changes. Minimized, maximized or full screen, the window is where the user
// or the window system put it, and the placement is let go.
class Keeper : public QObject {
 public:
  // Watches `window`, which owns the keeper.
  explicit Keeper(QWidget* window);

  // Places the window at the stored outer rectangle, in twips, brought onto
  // the screens as onScreens() brings it (the store's default size for one
  // too small to use); `addedHeight` pixels, the status bar that the stored
  // height leaves out, come below it.
  void place(float left, float top, float width, float height, int addedHeight);
  // Lets the placement go: the window stays where it is.
  void release();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QRect onTheScreens(float left, float top, float width, float height, int addedHeight) const;
  // Sets the outer rectangle, frame and caption included.
  void apply(const QRect& outer);
  void keep();

  QWidget* window_;
  std::optional<QRect> placement_;  // the outer rectangle place() set
  QMargins placementFrame_;         // the frame it was set with
};

}  // namespace WindowPlacement
