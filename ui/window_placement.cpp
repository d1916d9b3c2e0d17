#include "window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <limits>

#include "settings_store.h"
#include "twips.h"

namespace WindowPlacement {

namespace {

// The frame the window system puts around `window`, caption included; none
// before it has framed the window.
QMargins frameOf(const QWidget* window) {
  const QRect outer = window->frameGeometry();
  const QRect inner = window->geometry();
  return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                  outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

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

Keeper::Keeper(QWidget* window) : QObject(window), window_(window) {
  window->installEventFilter(this);
}

void Keeper::place(float left, float top, float width, float height, int addedHeight) {
  apply(onTheScreens(left, top, width, height, addedHeight));
}

void Keeper::release() { placement_.reset(); }

bool Keeper::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Move:
        keep();
        break;
      case QEvent::WindowStateChange:
        if (window_->windowState() &
            (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
          placement_.reset();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

QRect Keeper::onTheScreens(float left, float top, float width, float height,
                           int addedHeight) const {
  const qreal dpi = logicalDpi(window_);
  const QRect stored(twipsToPixels(left, dpi), twipsToPixels(top, dpi), twipsToPixels(width, dpi),
                     twipsToPixels(height, dpi));
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
  const QSize defaultSize(twipsToPixels(SettingsStore::MainWidth.defaultValue, dpi),
                          twipsToPixels(SettingsStore::MainHeight.defaultValue, dpi));
  const QSize minimum(twipsToPixels(MinimumWidth, dpi), twipsToPixels(MinimumHeight, dpi));
  // Before the window is framed its caption has no height yet; the style's
  // is the one to expect.
  const int titleBar =
      std::max(frameOf(window_).top(),
               window_->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window_));
  return onScreens(stored, screens, defaultSize, minimum, titleBar, addedHeight);
}

void Keeper::apply(const QRect& outer) {
  const QMargins margins = frameOf(window_);
  placement_ = outer;
  placementFrame_ = margins;
  // A window's position is that of its frame; its size is that of its
  // client area.
  window_->move(outer.topLeft());
  window_->resize(std::max(outer.width() - margins.left() - margins.right(), 1),
                  std::max(outer.height() - margins.top() - margins.bottom(), 1));
}

void Keeper::keep() {
  if (!placement_ || !window_->isVisible()) return;
  const QMargins margins = frameOf(window_);
  if (margins == placementFrame_) return;
  apply(*placement_);
  if (!margins.isNull()) placement_.reset();
}

}  // namespace WindowPlacement
