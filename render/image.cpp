// The off-screen picture: its two halves, the pixel primitive and the fixed frame.
#include <algorithm>

#include "render/picture.h"

namespace velmora {

namespace {

// The same palette index as the inside of an unselected tile.
constexpr std::uint8_t BackgroundColour = 29;

// Here x counts from the left edge of one half, so callers subtract HalfWidth for the right one.
std::size_t byteOffset(int x, int y) {
  return halfRowStart(y) + static_cast<std::size_t>(x);
}

}  // namespace

std::uint8_t Picture::pixel(int x, int y) const {
  if (x < HalfWidth) return image.left[byteOffset(x, y)];
  return image.right[byteOffset(x - HalfWidth, y)];
}

void createImage(Picture& picture, std::int16_t width, std::int16_t height) {
  // The picture's storage is fixed at 320 x 320; the header records what was asked for.
  const std::int32_t pixels = std::int32_t{width} * std::int32_t{height};
  ImageDescriptor& d = picture.descriptor;
  d.header = {};
  d.header.biSize = 40;
  // One header serves both halves, hence half the width: 320 x 320 gives 160 columns and 51200
  // bytes.
  d.header.biWidth = width / 2;
  d.header.biHeight = height;
  d.header.biPlanes = 1;
  d.header.biBitCount = 8;
  d.header.biCompression = 0;
  d.header.biSizeImage = static_cast<std::uint32_t>(pixels / 2);
  d.header.biClrUsed = 256;
  d.header.biClrImportant = 256;
  // Borrowed pointers into the picture's own storage.
  d.leftHalf = picture.image.left.data();
  d.rightHalf = picture.image.right.data();
  std::fill(picture.image.left.begin(), picture.image.left.end(), BackgroundColour);
  std::fill(picture.image.right.begin(), picture.image.right.end(), BackgroundColour);
  // The fills above bypass the pixel primitives, so the whole picture is marked here.
  picture.dirty = {0, 0, ImageWidth, ImageHeight};
  // An identity table: pixel value i selects palette entry i.
  for (int i = 0; i < 256; ++i)
    d.colourTable[i] = static_cast<std::uint16_t>(i);
  drawFrame(picture);
}

void drawFrame(Picture& picture) {
  // Four nested rings; only the innermost, at 3 and 316, differs from the background.
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t a = i == 3 ? 20 : BackgroundColour;
    const std::uint8_t b = i == 3 ? 33 : BackgroundColour;
    const int far = 319 - i;
    for (int y = i; y <= far; ++y)
      plotPixel(picture, i, y, a);
    for (int x = i; x <= far; ++x)
      plotPixel(picture, x, i, a);
    // Drawn after the top and left, so shared corners such as (3, 316) take b.
    for (int x = i; x <= far; ++x)
      plotPixel(picture, x, far, b);
    for (int y = i; y <= far; ++y)
      plotPixel(picture, far, y, b);
  }
  // The strip lies below the last cell row, which ends at 5 + 8 * 31 + 30 = 283, and inside the
  // ring.
  for (int y = 289; y <= 315; ++y) {
    for (int x = 4; x <= 315; ++x)
      plotPixel(picture, x, y, 52);
  }
}

}  // namespace velmora
