// The game's 236-entry palette and how pixel values are shown through it.
#include "render/picture.h"

namespace velmora {

void buildPalette(Picture& picture) {
  GamePalette& palette = picture.palette;
  // Both ramps divide by 16, not 15, so neither reaches 255.
  for (int i = 20; i <= 35; ++i) {
    const auto v = static_cast<std::uint8_t>((i - 20) * 255 / 16);
    palette.palPalEntry[i] = {v, v, v, 0};
  }
  for (int i = 36; i <= 51; ++i) {
    const auto v = static_cast<std::uint8_t>((i - 36) * 255 / 16);
    palette.palPalEntry[i] = {v, 20, 20, 0};
  }
  palette.palPalEntry[52] = {255, 255, 255, 0};
  palette.palPalEntry[53] = {200, 200, 0, 0};
  palette.palVersion = 0x300;
  palette.palNumEntries = PaletteSize;
}

std::uint32_t displayColour(const GamePalette& palette, std::uint8_t value) {
  if (value >= PaletteSize) return BeyondPaletteColour;
  const PaletteEntry& e = palette.palPalEntry[value];
  return (std::uint32_t{e.peRed} << 16) | (std::uint32_t{e.peGreen} << 8) | e.peBlue;
}

}  // namespace velmora
