#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace {
constexpr qreal FallbackDpi = 96.0;
}

int twipsToPixels(double twips, qreal logicalDpi) {
  // No screen is near this large; the bound keeps every sum of positions and
  // sizes well inside an int.
  constexpr double Bound = 1 << 24;
  const double pixels = twips * logicalDpi / TwipsPerInch;
  if (!(pixels > -Bound)) return -static_cast<int>(Bound);  // NaN too
  if (pixels > Bound) return static_cast<int>(Bound);
  return static_cast<int>(std::lround(pixels));
}

QRect twipsToPixels(const QRect& twips, qreal logicalDpi) {
  return QRect(twipsToPixels(twips.x(), logicalDpi), twipsToPixels(twips.y(), logicalDpi),
               twipsToPixels(twips.width(), logicalDpi), twipsToPixels(twips.height(), logicalDpi));
}

double pixelsToTwips(int pixels, qreal logicalDpi) {
  return logicalDpi > 0 ? pixels * TwipsPerInch / logicalDpi : 0.0;
}

qreal logicalDpi(const QWidget* widget) {
  const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInch() : FallbackDpi;
}
