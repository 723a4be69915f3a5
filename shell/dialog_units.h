// The dialogs' font and the conversion of dialog units to pixels.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace velmora {

// The templates' 10-point "Helv": Liberation Sans, which has its metrics, where installed.
QFont dialogFont();
// The average width of the 52 letters, rounded to the nearest pixel.
int alphabetAverageWidth(const QFontMetrics& metrics);

// One horizontal dialog unit is a quarter of the font's average letter width, one
// vertical unit an eighth of its height.
struct DialogBaseUnits {
  int charWidth = 0;
  int charHeight = 0;

  static DialogBaseUnits of(const QFont& font);

  int toPixelsX(int units) const;
  int toPixelsY(int units) const;
  QPoint toPixels(int x, int y) const { return {toPixelsX(x), toPixelsY(y)}; }
  QSize toPixelsSize(int width, int height) const { return {toPixelsX(width), toPixelsY(height)}; }
  // Position and size convert separately, so a control keeps its size wherever it stands.
  QRect toPixels(int x, int y, int width, int height) const {
    return {toPixels(x, y), toPixelsSize(width, height)};
  }
};

}  // namespace velmora
