// Drawing the keyboard cursor's outline on whole device pixels.
#include "shell/cursor_outline.h"

#include <QColor>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// The device pixel showing logical position `mapped` (already in device units) first: the
// one whose centre lies past it. The picture's unsmoothed scaling gives a device pixel whose
// centre falls on a border between two picture pixels the lower one, so such a pixel still
// belongs to the cell before (at 1.5 every other cell edge lies so).
int firstDevicePixel(double mapped) {
  return static_cast<int>(std::floor(mapped - 0.5 + 1e-6)) + 1;
}

void fillFrame(QPainter& painter, const QRect& outer, int width, QColor colour) {
  if (outer.width() <= 0 || outer.height() <= 0) return;
  const int w = std::min({width, outer.width(), outer.height()});
  painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), w), colour);
  painter.fillRect(QRect(outer.left(), outer.bottom() - w + 1, outer.width(), w), colour);
  painter.fillRect(QRect(outer.left(), outer.top(), w, outer.height()), colour);
  painter.fillRect(QRect(outer.right() - w + 1, outer.top(), w, outer.height()), colour);
}

}  // namespace

void drawCursorOutline(QPainter& painter, CellPosition cell) {
  const QTransform toDevice = painter.deviceTransform();
  const PixelPosition corner = cellToPixel(cell.column, cell.row);
  const QPointF from = toDevice.map(QPointF(corner.x, corner.y));
  const QPointF to = toDevice.map(QPointF(corner.x + CellSize, corner.y + CellSize));
  const QRect device(QPoint(firstDevicePixel(from.x()), firstDevicePixel(from.y())),
                     QPoint(firstDevicePixel(to.x()) - 1, firstDevicePixel(to.y()) - 1));
  const int unit = std::max(1, static_cast<int>(std::lround(toDevice.m11())));

  painter.save();
  // From here on, coordinates are device pixels of the paint device.
  painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
  painter.setRenderHint(QPainter::Antialiasing, false);
  fillFrame(painter, device, 2 * unit, QColor::fromRgb(CursorOuterColour));
  fillFrame(painter, device.adjusted(2 * unit, 2 * unit, -2 * unit, -2 * unit), unit,
            QColor::fromRgb(CursorInnerColour));
  painter.restore();
}

}  // namespace velmora
