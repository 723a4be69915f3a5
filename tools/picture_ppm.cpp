// Writing the 320 x 320 picture as P6, top row first, through the displayed colour table.
#include "tools/picture_ppm.h"

#include "render/picture.h"

namespace velmora {

std::string formatPicturePpm(const Picture& picture) {
  std::string out =
      "P6\n" + std::to_string(ImageWidth) + " " + std::to_string(ImageHeight) + "\n255\n";
  out.reserve(out.size() + std::size_t{ImageWidth} * ImageHeight * 3);
  for (int y = 0; y < ImageHeight; ++y) {
    for (int x = 0; x < ImageWidth; ++x) {
      const std::uint32_t rgb = displayColour(picture.palette, picture.pixel(x, y));
      out += static_cast<char>((rgb >> 16) & 0xFF);
      out += static_cast<char>((rgb >> 8) & 0xFF);
      out += static_cast<char>(rgb & 0xFF);
    }
  }
  return out;
}

}  // namespace velmora
