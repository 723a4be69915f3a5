// The palette, the two-halved off-screen picture, its frame and the pixel primitive.
#include <gtest/gtest.h>

#include <climits>

#include "render/picture.h"

namespace velmora {
namespace {

struct Rgb {
  int r, g, b;
};

// The cases sit on the borders of each run: 20 and 35 end the grey ramp, 36 and 51 the red one, 19
// and 54 are the unused neighbours. An entry's level is its step times 255 / 16 in whole numbers,
// so entry 25 is step 5 and 1275 / 16 gives 79. In the red ramp only red climbs; green and blue
// stay at 20.
TEST(BuildPalette, FillsTheRampsWhiteAndOliveAndNothingElse) {
  Picture picture;
  buildPalette(picture);
  const GamePalette& palette = picture.palette;
  EXPECT_EQ(palette.palVersion, 0x300);
  EXPECT_EQ(palette.palNumEntries, 236);
  struct Case {
    int entry;
    Rgb rgb;
  };
  const Case cases[] = {
      {0, {0, 0, 0}},        {19, {0, 0, 0}},       {20, {0, 0, 0}},       {21, {15, 15, 15}},
      {24, {63, 63, 63}},    {25, {79, 79, 79}},    {29, {143, 143, 143}}, {32, {191, 191, 191}},
      {33, {207, 207, 207}}, {34, {223, 223, 223}}, {35, {239, 239, 239}}, {36, {0, 20, 20}},
      {48, {191, 20, 20}},   {50, {223, 20, 20}},   {51, {239, 20, 20}},   {52, {255, 255, 255}},
      {53, {200, 200, 0}},   {54, {0, 0, 0}},       {235, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const PaletteEntry& e = palette.palPalEntry[c.entry];
    EXPECT_EQ(e.peRed, c.rgb.r) << c.entry;
    EXPECT_EQ(e.peGreen, c.rgb.g) << c.entry;
    EXPECT_EQ(e.peBlue, c.rgb.b) << c.entry;
  }
  for (int i = 0; i < PaletteSize; ++i)
    EXPECT_EQ(palette.palPalEntry[i].peFlags, 0) << i;
  // The ramps divide by 16: sixteen steps of which the last is 239, never 255.
  for (int i = 0; i < 16; ++i) {
    // Red is the one channel that climbs in both ramps, so one formula serves for both.
    EXPECT_EQ(palette.palPalEntry[20 + i].peRed, i * 255 / 16);
    EXPECT_EQ(palette.palPalEntry[36 + i].peRed, i * 255 / 16);
  }
}

TEST(DisplayColour, ShowsPaletteEntriesAndNeverReadsBeyondThem) {
  Picture picture;
  buildPalette(picture);
  // The result is packed as 0xRRGGBB: entry 50 is 223, 20, 20, which gives DF, 14, 14.
  EXPECT_EQ(displayColour(picture.palette, 50), 0xDF1414u);
  EXPECT_EQ(displayColour(picture.palette, 52), 0xFFFFFFu);
  EXPECT_EQ(displayColour(picture.palette, 29), 0x8F8F8Fu);
  // Whatever the palette and the memory after it hold, values 236..255 get the one
  // fixed colour: the entries past the palette are never looked at.
  struct Guarded {
    GamePalette palette;
    // 236 palette entries and 20 guards make 256, one for each value a pixel byte can hold. The
    // guards' 9s differ from the palette's 1, 2, 3, so a colour taken from them would show up in
    // the comparison.
    std::array<PaletteEntry, 20> guard;
  } guarded{};
  for (PaletteEntry& e : guarded.palette.palPalEntry)
    e = {1, 2, 3, 0};
  for (PaletteEntry& e : guarded.guard)
    e = {9, 9, 9, 9};
  for (int v = 0; v < 256; ++v) {
    const std::uint32_t expected = v < 236 ? 0x010203u : BeyondPaletteColour;
    EXPECT_EQ(displayColour(guarded.palette, static_cast<std::uint8_t>(v)), expected) << v;
  }
}

TEST(CreateImage, FillsTheHeaderAndColourTable) {
  Picture picture;
  createImage(picture, 320, 320);
  // The header describes one half, not the whole picture: 160 x 320 at one byte a pixel is 51200
  // bytes. A width of 160 is a multiple of four, so bitmap rows need no padding, and a positive
  // height means rows are stored bottom-up.
  const BitmapInfoHeader& h = picture.descriptor.header;
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 160);
  EXPECT_EQ(h.biHeight, 320);
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biBitCount, 8);
  EXPECT_EQ(h.biCompression, 0u);
  EXPECT_EQ(h.biSizeImage, 51200u);
  EXPECT_EQ(h.biXPelsPerMeter, 0);
  EXPECT_EQ(h.biYPelsPerMeter, 0);
  EXPECT_EQ(h.biClrUsed, 256u);
  EXPECT_EQ(h.biClrImportant, 256u);
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(picture.descriptor.colourTable[i], i);
  // The descriptor points into the picture's own storage, so these pointers are good only as long
  // as that storage is.
  EXPECT_EQ(picture.descriptor.leftHalf, picture.image.left.data());
  EXPECT_EQ(picture.descriptor.rightHalf, picture.image.right.data());
}

TEST(CreateImage, DrawsBackgroundFrameAndStatusBand) {
  Picture picture;
  createImage(picture, 320, 320);
  struct Case {
    int x, y, colour;
  };
  // The frame is one pixel wide, at 3 and 316: 20 along the top and left, 33 along the bottom and
  // right, which also takes the corners (316, 3) and (3, 316). Inside it the background 29 ends at
  // row 288 and the band of 52 fills rows 289 to 315. The pairs at x 159 and 160 check both sides
  // of the seam.
  const Case cases[] = {
      {0, 0, 29},     {3, 3, 20},     {316, 3, 33},   {3, 316, 33},   {316, 316, 33},
      {3, 300, 20},   {316, 300, 33}, {4, 4, 29},     {4, 288, 29},   {4, 289, 52},
      {315, 315, 52}, {160, 150, 29}, {319, 319, 29}, {150, 3, 20},   {150, 316, 33},
      {3, 4, 20},     {316, 4, 33},   {2, 2, 29},     {317, 317, 29}, {315, 289, 52},
      {316, 289, 33}, {4, 316, 33},   {159, 300, 52}, {160, 300, 52}, {315, 288, 29},
  };
  for (const Case& c : cases)
    EXPECT_EQ(picture.pixel(c.x, c.y), c.colour) << c.x << "," << c.y;
}

// Each half is bottom-up: picture row 319 comes first.
TEST(PlotPixel, WritesTheRightByteOfTheRightHalf) {
  struct Case {
    std::int16_t x, y;
    bool leftHalf;
    std::size_t byte;
  };
  // The byte is (319 - y) * 160 + x, with x less 160 in the right half. So (100, 200) is byte 119
  // * 160 + 100 of the left half, and (160, 0) starts the last stored row of the right half.
  const Case cases[] = {
      {0, 319, true, 0},
      {159, 0, true, 319 * 160 + 159},
      {160, 0, false, 319 * 160},
      {319, 319, false, 159},
      {0, 0, true, 319 * 160},
      {319, 0, false, 319 * 160 + 159},
      {100, 200, true, 119 * 160 + 100},
  };
  for (const Case& c : cases) {
    Picture picture;
    const OffscreenImage before = picture.image;
    plotPixel(picture, c.x, c.y, 77);
    // Whole halves are compared, so a stray write anywhere in either one fails the case, not just
    // a wrong target byte.
    OffscreenImage expected = before;
    (c.leftHalf ? expected.left : expected.right)[c.byte] = 77;
    EXPECT_EQ(picture.image.left, expected.left) << c.x << "," << c.y;
    EXPECT_EQ(picture.image.right, expected.right) << c.x << "," << c.y;
    EXPECT_EQ(picture.pixel(c.x, c.y), 77);
  }
}

TEST(PlotPixel, DropsEveryPixelOutsideThePicture) {
  constexpr std::int16_t lo = SHRT_MIN;
  constexpr std::int16_t hi = SHRT_MAX;
  // Many of these would still give an offset inside a half if only the offset were checked: (320,
  // 10) would land at the start of row 9 in the right half, and (-160, 5) at the start of row 6 in
  // the left. Both coordinates therefore have to be tested before the offset is worked out. The
  // SHRT_MIN and SHRT_MAX pairs cover sums that no longer fit in 16 bits.
  const std::pair<std::int16_t, std::int16_t> outside[] = {
      {320, 10}, {10, 320}, {320, 320},  {-1, 0},   {0, -1},   {-1, -1}, {-1, 319},
      {159, -1}, {160, -1}, {319, -1},   {-160, 5}, {5, -320}, {lo, 0},  {0, lo},
      {lo, lo},  {hi, 0},   {0, hi},     {hi, hi},  {lo, hi},  {hi, lo}, {-161, 319},
      {480, 0},  {0, 640},  {-32607, 0}, {-1, 320}, {320, -1},
  };
  Picture picture;
  createImage(picture, 320, 320);
  const OffscreenImage before = picture.image;
  for (auto [x, y] : outside) {
    plotPixel(picture, x, y, 99);
    EXPECT_EQ(picture.image.left, before.left) << x << "," << y;
    EXPECT_EQ(picture.image.right, before.right) << x << "," << y;
  }
}

// A row stored at once is the row of pixels stored one by one: within one half, across the
// halves' seam at 160, and cut at every border of the picture.
TEST(StoreRow, StoresWhatStorePixelWouldOneByOne) {
  struct Row {
    int x0, x1, y;
  };
  // Rows run from x0 up to but not including x1, so {159, 161} stores one pixel in each half,
  // while {40, 40} and the reversed {50, 30} store nothing.
  const Row rows[] = {{5, 36, 67},   {140, 171, 10}, {159, 161, 0},  {160, 161, 319},
                      {159, 160, 5}, {0, 320, 100},  {-10, 20, 200}, {300, 340, 250},
                      {-5, 400, 7},  {40, 40, 8},    {50, 30, 9},    {10, 20, -1},
                      {10, 20, 320}, {-40, -10, 30}, {330, 360, 30}, {161, 190, 290}};
  for (const Row& r : rows) {
    Picture reference, stored;
    createImage(reference, 320, 320);
    createImage(stored, 320, 320);
    // The loop passes x unclipped, so the reference relies on storePixel dropping what lies
    // outside; for {-5, 400} only 0..319 remain.
    for (int x = r.x0; x < r.x1; ++x)
      storePixel(reference, static_cast<std::int16_t>(x), static_cast<std::int16_t>(r.y), 77);
    storeRow(stored, r.x0, r.x1, r.y, 77);
    EXPECT_TRUE(stored.image.left == reference.image.left) << r.x0 << ".." << r.x1 << " " << r.y;
    EXPECT_TRUE(stored.image.right == reference.image.right) << r.x0 << ".." << r.x1 << " " << r.y;
    // Both pictures came from the same createImage call, so equal dirty values mean the two ways
    // of storing treat it alike.
    EXPECT_TRUE(stored.dirty == reference.dirty) << "neither records what it stores";
  }
}

}  // namespace
}  // namespace velmora
