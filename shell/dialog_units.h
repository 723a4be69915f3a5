// The dialogs' font, its base units, and their pixels as Qt's rectangles.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRect>

#include "ui/dialog_units.h"

namespace velmora {

// The templates' 10-point "Helv": Liberation Sans, which has its metrics, where installed.
QFont dialogFont();
// The average width of the 52 letters, rounded to the nearest pixel.
int alphabetAverageWidth(const QFontMetrics& metrics);
// The base units of `font`: its average letter width and its height.
DialogBaseUnits dialogBaseUnits(const QFont& font);

inline QRect toQRect(const PixelBox& box) {
  return {box.x, box.y, box.width, box.height};
}

}  // namespace velmora
