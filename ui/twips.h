// Layout values are in twips, 1/1440 inch. Everything that turns them into
// pixels goes through twipsToPixels.
#pragma once

#include <QRect>
#include <QtGlobal>

class QWidget;

inline constexpr int TwipsPerInch = 1440;

// Pixels for a length in twips on a screen of the given logical DPI
// (15 twips to a pixel at 96 DPI), rounded to the nearest pixel, and kept
// within 2^24 pixels either side of 0.
int twipsToPixels(double twips, qreal logicalDpi);

// The same rectangle in pixels; each edge value is converted on its own.
QRect twipsToPixels(const QRect& twips, qreal logicalDpi);

// The reverse, for lengths measured on screen.
double pixelsToTwips(int pixels, qreal logicalDpi);

// The logical DPI of the screen `widget` is on (the primary screen when null
// or not yet placed); 96 when the application has no screen at all.
qreal logicalDpi(const QWidget* widget = nullptr);
