#include "app_font.h"

#include <QApplication>

namespace AppFont {

QFont font() {
  QFont font{QString(Family), PointSize};
  // Should the family be missing after all, another sans serif is closer to
  // the layout than the default fallback.
  font.setStyleHint(QFont::SansSerif);
  return font;
}

void apply() { QApplication::setFont(font()); }

}  // namespace AppFont
