// Writes the program's icon, 32 x 32 pixels, as RGB bytes row by row to the file named on
// the command line; web/tools/icons.mjs makes the page's PNG icons of it at build time.
#include <cstdio>

#include "render/icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icon_pixels OUTPUT.rgb\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[1]);
    return 1;
  }
  bool written = true;
  for (const std::uint32_t rgb : velmora::iconPixels()) {
    const unsigned char bytes[3] = {static_cast<unsigned char>(rgb >> 16),
                                    static_cast<unsigned char>(rgb >> 8),
                                    static_cast<unsigned char>(rgb)};
    written = written && std::fwrite(bytes, 1, 3, out) == 3;
  }
  if (std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
