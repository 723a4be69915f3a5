// The picture as a binary PPM, each pixel in the colour it is shown in.
#pragma once

#include <string>

namespace velmora {

class Picture;

std::string formatPicturePpm(const Picture& picture);

}  // namespace velmora
