// The picture as the page shows it: RGBA bytes kept up to date region by region.
#pragma once

#include <cstdint>

#include "render/picture.h"

namespace velmora {

class PagePicture {
 public:
  // Converts the pixels of `drawn` (all of them the first time) through the displayed
  // colour table; returns the 320 x 320 RGBA bytes, top row first.
  const std::uint32_t* update(const Picture& picture, const PictureRegion& drawn);
  // The rectangle the last update converted: left, top, right, bottom (right and bottom
  // exclusive); all zero when nothing was drawn.
  const std::int32_t* dirty() const { return dirty_; }

 private:
  std::uint32_t rgba_[ImageWidth * ImageHeight] = {};
  std::int32_t dirty_[4] = {};
  bool complete_ = false;
};

}  // namespace velmora
