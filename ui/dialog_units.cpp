// Converting dialog units with the font's base units.
#include "ui/dialog_units.h"

#include <cmath>

namespace velmora {

namespace {

// units * base / divisor, rounded to the nearest pixel with halves away from zero.
int scale(int units, int base, int divisor) {
  return static_cast<int>(std::lround(static_cast<double>(units) * base / divisor));
}

}  // namespace

int DialogBaseUnits::toPixelsX(int units) const {
  return scale(units, charWidth, 4);
}

int DialogBaseUnits::toPixelsY(int units) const {
  return scale(units, charHeight, 8);
}

PixelBox DialogBaseUnits::toPixels(int x, int y, int width, int height) const {
  return {toPixelsX(x), toPixelsY(y), toPixelsX(width), toPixelsY(height)};
}

}  // namespace velmora
