// The application's default font: the small sans-serif interface font the
// window's layout was drawn for. Every control but the three cipher boxes
// uses it.
#pragma once

#include <QFont>
#include <QLatin1StringView>

namespace AppFont {

// Liberation Sans has the advance widths of Arial, is packaged by Debian
// (fonts-liberation, a dependency of the package) and does not change from
// machine to machine. At 8 points every caption, and a whole alphabet in the
// pre-key alphabet and log boxes, fits its box at every DPI.
inline constexpr QLatin1StringView Family{"Liberation Sans"};
inline constexpr int PointSize = 8;

QFont font();

// Makes font() the application's default; call once, after QApplication.
void apply();

}  // namespace AppFont
