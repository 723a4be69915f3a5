// Converting what the session drew into the RGBA bytes the page's canvas takes.
#include "web/web_picture.h"

#include <algorithm>

namespace velmora {

const std::uint32_t* PagePicture::update(const Picture& picture, const PictureRegion& drawn) {
  PictureRegion region = drawn;
  if (!complete_) region = PictureRegion{0, 0, ImageWidth, ImageHeight};
  complete_ = true;
  if (region.empty()) {
    dirty_[0] = dirty_[1] = dirty_[2] = dirty_[3] = 0;
    return rgba_;
  }
  std::uint32_t colours[256];
  for (int v = 0; v < 256; ++v) {
    const std::uint32_t rgb = displayColour(picture.palette, static_cast<std::uint8_t>(v));
    // Little-endian memory order R, G, B, A.
    colours[v] = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  }
  // Row by row straight from each half: a call per pixel would cost more than the rest of
  // a press together.
  const int split = std::clamp(HalfWidth, region.left, region.right);
  for (int y = region.top; y < region.bottom; ++y) {
    std::uint32_t* out = rgba_ + static_cast<std::size_t>(y) * ImageWidth;
    const std::uint8_t* left = picture.image.left.data() + halfRowStart(y);
    const std::uint8_t* right = picture.image.right.data() + halfRowStart(y);
    for (int x = region.left; x < split; ++x)
      out[x] = colours[left[x]];
    for (int x = split; x < region.right; ++x)
      out[x] = colours[right[x - HalfWidth]];
  }
  dirty_[0] = region.left;
  dirty_[1] = region.top;
  dirty_[2] = region.right;
  dirty_[3] = region.bottom;
  return rgba_;
}

}  // namespace velmora
