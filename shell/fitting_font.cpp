// Making a font smaller until what it must show fits the room it has.
#include "shell/fitting_font.h"

namespace velmora {

QChar widestDigit(const QFontMetrics& metrics) {
  QChar widest = QLatin1Char('0');
  for (char digit = '1'; digit <= '9'; ++digit) {
    if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
      widest = QLatin1Char(digit);
  }
  return widest;
}

QString widestDigits(QString text, const QFontMetrics& metrics) {
  const QChar widest = widestDigit(metrics);
  for (QChar& c : text) {
    if (c.isDigit()) c = widest;
  }
  return text;
}

QFont largestFittingFont(const QFont& font, const std::function<bool(const QFont&)>& fits) {
  if (fits(font)) return font;
  // Pixel sizes, one at a time down from the font's own height.
  QFont smaller = font;
  for (int pixels = QFontMetrics(font).height(); pixels > 6; --pixels) {
    smaller.setPixelSize(pixels);
    if (fits(smaller)) return smaller;
  }
  smaller.setPixelSize(6);
  return smaller;
}

}  // namespace velmora
