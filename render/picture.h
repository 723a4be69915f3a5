// The 236-colour palette and the 320 x 320 off-screen picture, stored as two bottom-up halves.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace velmora {

struct PaletteEntry {
  std::uint8_t peRed = 0;
  std::uint8_t peGreen = 0;
  std::uint8_t peBlue = 0;
  std::uint8_t peFlags = 0;
};

inline constexpr int PaletteSize = 236;

struct GamePalette {
  std::uint16_t palVersion = 0;
  std::uint16_t palNumEntries = 0;
  std::array<PaletteEntry, PaletteSize> palPalEntry{};
};

struct BitmapInfoHeader {
  std::uint32_t biSize = 0;
  std::int32_t biWidth = 0;
  std::int32_t biHeight = 0;
  std::uint16_t biPlanes = 0;
  std::uint16_t biBitCount = 0;
  std::uint32_t biCompression = 0;
  std::uint32_t biSizeImage = 0;
  std::int32_t biXPelsPerMeter = 0;
  std::int32_t biYPelsPerMeter = 0;
  std::uint32_t biClrUsed = 0;
  std::uint32_t biClrImportant = 0;
};

inline constexpr int ImageWidth = 320;
inline constexpr int ImageHeight = 320;
inline constexpr int HalfWidth = 160;
inline constexpr int HalfBytes = HalfWidth * ImageHeight;

// A rectangle of picture pixels, columns left..right-1 and rows top..bottom-1. The empty
// region lies inside out, so that taking in a pixel is a minimum and a maximum per side.
struct PictureRegion {
  int left = ImageWidth;
  int top = ImageHeight;
  int right = 0;
  int bottom = 0;

  bool empty() const { return left >= right || top >= bottom; }
  // Grows to hold the pixel (x, y), which lies on the picture.
  void add(int x, int y) {
    left = x < left ? x : left;
    top = y < top ? y : top;
    right = x + 1 > right ? x + 1 : right;
    bottom = y + 1 > bottom ? y + 1 : bottom;
  }
  // Grows to hold the rectangle at (x, y), clipped to the picture.
  void add(int x, int y, int width, int height) {
    const int r = x + width < ImageWidth ? x + width : ImageWidth;
    const int b = y + height < ImageHeight ? y + height : ImageHeight;
    x = x < 0 ? 0 : x;
    y = y < 0 ? 0 : y;
    if (x >= r || y >= b) return;
    add(x, y);
    add(r - 1, b - 1);
  }
  friend bool operator==(const PictureRegion&, const PictureRegion&) = default;
};

// Each half is bottom-up: its first row is picture row 319.
struct OffscreenImage {
  std::array<std::uint8_t, HalfBytes> left{};
  std::array<std::uint8_t, HalfBytes> right{};
};

// The one place that knows the halves' layout: where picture row y (0..319) starts in
// each half. Columns 0..159 lie in the left half, 160..319 in the right one.
constexpr std::size_t halfRowStart(int y) {
  return static_cast<std::size_t>(ImageHeight - 1 - y) * HalfWidth;
}

struct ImageDescriptor {
  BitmapInfoHeader header{};
  std::array<std::uint16_t, 256> colourTable{};
  std::uint8_t* leftHalf = nullptr;
  std::uint8_t* rightHalf = nullptr;
};

// Palette indices of the sides of tile lines, with Colors on and off.
inline constexpr std::uint8_t LineColourOn = 50;
inline constexpr std::uint8_t LineColourOff = 0;

// Palette, picture and line colour; everything here can be rebuilt from the board.
class Picture {
 public:
  Picture() = default;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  GamePalette palette{};
  ImageDescriptor descriptor{};
  OffscreenImage image{};
  std::uint8_t lineColour = LineColourOn;
  // What has been drawn since the picture was last shown: every pixel plotted.
  PictureRegion dirty{};

  // The pixel at picture (x, y), 0 <= x, y < 320.
  std::uint8_t pixel(int x, int y) const;
};

void buildPalette(Picture& picture);
void createImage(Picture& picture, std::int16_t width, std::int16_t height);
void drawFrame(Picture& picture);
// Stores one pixel without recording it in `dirty`: for drawing that records its whole
// area once beforehand, as a cell's drawing does.
inline void storePixel(Picture& picture, std::int16_t x, std::int16_t y, std::uint8_t colour) {
  // Negative coordinates are dropped too: they would address bytes outside both halves.
  if (x < 0 || y < 0 || x >= ImageWidth || y >= ImageHeight) return;
  const std::size_t row = halfRowStart(y);
  if (x < HalfWidth) {
    picture.image.left[row + static_cast<std::size_t>(x)] = colour;
  } else {
    picture.image.right[row + static_cast<std::size_t>(x - HalfWidth)] = colour;
  }
}

// Stores pixels x0 <= x < x1 of row y in one colour, as storePixel would one by one (what
// lies off the picture is dropped), without recording them in `dirty`.
inline void storeRow(Picture& picture, int x0, int x1, int y, std::uint8_t colour) {
  if (y < 0 || y >= ImageHeight) return;
  x0 = x0 < 0 ? 0 : x0;
  x1 = x1 > ImageWidth ? ImageWidth : x1;
  const std::size_t row = halfRowStart(y);
  const int leftEnd = x1 < HalfWidth ? x1 : HalfWidth;
  if (x0 < leftEnd) {
    std::memset(picture.image.left.data() + row + static_cast<std::size_t>(x0), colour,
                static_cast<std::size_t>(leftEnd - x0));
  }
  const int rightStart = x0 > HalfWidth ? x0 : HalfWidth;
  if (rightStart < x1) {
    std::memset(picture.image.right.data() + row + static_cast<std::size_t>(rightStart - HalfWidth),
                colour, static_cast<std::size_t>(x1 - rightStart));
  }
}

// Every pixel of the frame, the cells and the lines goes through here, through storePixel
// or through storeRow, so all are inline.
inline void plotPixel(Picture& picture, std::int16_t x, std::int16_t y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= ImageWidth || y >= ImageHeight) return;
  picture.dirty.add(x, y);
  storePixel(picture, x, y, colour);
}

// The colour a pixel value is shown in, as 0xRRGGBB. Values past the palette's 236
// entries (only 254 occurs) are shown in one fixed colour, never read from the palette.
std::uint32_t displayColour(const GamePalette& palette, std::uint8_t value);
inline constexpr std::uint32_t BeyondPaletteColour = 0x000000;

}  // namespace velmora
