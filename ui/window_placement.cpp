#include "window_placement.h"

#include <algorithm>
#include <limits>

namespace WindowPlacement {

namespace {

// Squared distance from `point` to the nearest point of `area`.
qint64 distanceSquared(const QPoint& point, const QRect& area) {
  const qint64 dx =
      std::max<qint64>({qint64(area.left()) - point.x(), 0, qint64(point.x()) - area.right()});
  const qint64 dy =
      std::max<qint64>({qint64(area.top()) - point.y(), 0, qint64(point.y()) - area.bottom()});
  return dx * dx + dy * dy;
}

}  // namespace

QRect onScreens(const QRect& stored, const QList<QRect>& allScreens, const QSize& defaultSize,
                const QSize& minimum, int titleBarHeight, int addedHeight) {
  QList<QRect> screens;
  for (const QRect& area : allScreens)
    if (!area.isEmpty()) screens.append(area);
  QRect outer = stored;
  if (outer.width() < minimum.width()) outer.setWidth(defaultSize.width());
  if (outer.height() < minimum.height()) outer.setHeight(defaultSize.height());
  outer.setHeight(outer.height() + std::max(addedHeight, 0));
  if (screens.isEmpty()) return outer;

  const QRect titleBar(outer.left(), outer.top(), outer.width(), std::max(titleBarHeight, 1));
  const QRect* screen = nullptr;
  for (const QRect& area : screens) {
    if (area.contains(titleBar)) {
      screen = &area;
      break;
    }
  }
  if (!screen) {
    qint64 nearest = std::numeric_limits<qint64>::max();
    for (const QRect& area : screens) {
      const qint64 distance = distanceSquared(titleBar.center(), area);
      if (distance < nearest) {
        nearest = distance;
        screen = &area;
      }
    }
  }

  // Shrunk to the screen, the window fits on it; its top, and so its title
  // bar's, is on the screen even where the screen is lower than the bar.
  outer.setWidth(std::min(outer.width(), screen->width()));
  outer.setHeight(std::min(outer.height(), screen->height()));
  outer.moveLeft(std::clamp(outer.left(), screen->left(), screen->right() + 1 - outer.width()));
  outer.moveTop(std::clamp(outer.top(), screen->top(), screen->bottom() + 1 - outer.height()));
  return outer;
}

}  // namespace WindowPlacement
