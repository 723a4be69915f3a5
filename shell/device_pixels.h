// Which picture pixel each device pixel shows at a fractional device-pixel ratio, and the
// paint that puts exactly that on screen.
#pragma once

class QImage;
class QPainter;
class QRect;

namespace velmora {

// The picture pixel, on one axis, that device pixel `device` shows when the picture's
// first pixel starts at device position `deviceOrigin` (fractional at a fractional
// ratio) and each picture pixel spans `ratio` device pixels: the one whose span holds
// the device pixel's centre, the lower one where the centre falls on a border between
// two. Outside the picture it is below 0 or past its end.
int shownPicturePixel(int device, double deviceOrigin, double ratio);

// Paints the part `logicalPart` (widget pixels) of `picture` with every device pixel taking
// the one picture pixel shownPicturePixel gives it, as whole device pixels; where that
// pixel lies outside the picture (a client larger than the picture), white. Qt's own
// scaling of an image at a fractional ratio rounds the picture's device origin and
// samples differently from one release to another; this paint does not depend on it, so
// that the press mapping can use the same rule. The painter's state is restored.
void paintAtDevicePixels(QPainter& painter, const QImage& picture, const QRect& logicalPart,
                         double ratio);

}  // namespace velmora
