// The picture as the page shows it: RGBA bytes kept up to date region by region.
#pragma once

#include <array>
#include <cstdint>

#include "render/picture.h"

namespace velmora {

class PagePicture {
 public:
  // Converts the pixels of `drawn` (all of them the first time, or when the palette
  // changed) that differ from what the RGBA bytes show, through the displayed colour
  // table; returns the 320 x 320 RGBA bytes, top row first.
  const std::uint32_t* update(const Picture& picture, const PictureRegion& drawn);
  // The rectangle of the pixels the last update changed: left, top, right, bottom (right
  // and bottom exclusive); all zero when it changed none.
  const std::int32_t* dirty() const { return dirty_; }

 private:
  // Converts row y's pixels from `from` up to `to` (one half's), which stand in `values`
  // from column `first` on; grows `changed` by each one that differed.
  void convertRow(int y, int from, int to, const std::uint8_t* values, int first,
                  PictureRegion& changed);

  std::uint32_t rgba_[ImageWidth * ImageHeight] = {};
  // The pixel value each RGBA pixel shows, top row first.
  std::uint8_t shown_[ImageWidth * ImageHeight] = {};
  // The palette the colour table was made from, and the table: each value's RGBA.
  std::array<PaletteEntry, PaletteSize> palette_{};
  std::uint32_t colours_[256] = {};
  std::int32_t dirty_[4] = {};
  bool complete_ = false;
};

}  // namespace velmora
