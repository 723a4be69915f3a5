// Converting what the session drew into the RGBA bytes the page's canvas takes.
#include "web/web_picture.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

bool samePalette(const std::array<PaletteEntry, PaletteSize>& a, const GamePalette& b) {
  return std::memcmp(a.data(), b.palPalEntry.data(), sizeof a) == 0;
}

}  // namespace

void PagePicture::convertRow(int y, int from, int to, const std::uint8_t* values, int first,
                             PictureRegion& changed) {
  std::uint8_t* seen = shown_ + static_cast<std::size_t>(y) * ImageWidth;
  std::uint32_t* out = rgba_ + static_cast<std::size_t>(y) * ImageWidth;
  int x = from;
  // Eight pixels at a time while they are what is shown: a press redraws a few cells, but
  // what it drew spans the rectangle between them.
  for (; x + 8 <= to; x += 8) {
    std::uint64_t now = 0;
    std::uint64_t before = 0;
    std::memcpy(&now, values + (x - first), sizeof now);
    std::memcpy(&before, seen + x, sizeof before);
    if (now == before) continue;
    for (int k = x; k < x + 8; ++k) {
      const std::uint8_t value = values[k - first];
      if (value == seen[k]) continue;
      seen[k] = value;
      out[k] = colours_[value];
      changed.add(k, y);
    }
  }
  for (; x < to; ++x) {
    const std::uint8_t value = values[x - first];
    if (value == seen[x]) continue;
    seen[x] = value;
    out[x] = colours_[value];
    changed.add(x, y);
  }
}

const std::uint32_t* PagePicture::update(const Picture& picture, const PictureRegion& drawn) {
  PictureRegion region = drawn;
  PictureRegion changed;
  if (!complete_ || !samePalette(palette_, picture.palette)) {
    std::memcpy(palette_.data(), picture.palette.palPalEntry.data(), sizeof palette_);
    for (int v = 0; v < 256; ++v) {
      const std::uint32_t rgb = displayColour(picture.palette, static_cast<std::uint8_t>(v));
      // Little-endian memory order R, G, B, A.
      colours_[v] = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    }
    // Every pixel is shown anew in the new colours.
    for (int y = 0; y < ImageHeight; ++y) {
      for (int x = 0; x < ImageWidth; ++x) {
        const std::size_t at =
            static_cast<std::size_t>(y) * ImageWidth + static_cast<std::size_t>(x);
        shown_[at] = picture.pixel(x, y);
        rgba_[at] = colours_[shown_[at]];
      }
    }
    changed = PictureRegion{0, 0, ImageWidth, ImageHeight};
    region = PictureRegion{};
    complete_ = true;
  }
  if (!region.empty()) {
    // Row by row straight from each half.
    const int split = std::clamp(HalfWidth, region.left, region.right);
    for (int y = region.top; y < region.bottom; ++y) {
      convertRow(y, region.left, split, picture.image.left.data() + halfRowStart(y), 0, changed);
      convertRow(y, split, region.right, picture.image.right.data() + halfRowStart(y), HalfWidth,
                 changed);
    }
  }
  if (changed.empty()) changed = PictureRegion{0, 0, 0, 0};
  dirty_[0] = changed.left;
  dirty_[1] = changed.top;
  dirty_[2] = changed.right;
  dirty_[3] = changed.bottom;
  return rgba_;
}

}  // namespace velmora
