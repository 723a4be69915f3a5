// Dialog units to pixels: how every front end lays out the dialogs' templates.
#pragma once

namespace velmora {

// A place and a size in pixels.
struct PixelBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// One horizontal dialog unit is a quarter of the dialog font's average letter width, one
// vertical unit an eighth of its height; each front end measures its own font.
struct DialogBaseUnits {
  int charWidth = 0;
  int charHeight = 0;

  int toPixelsX(int units) const;
  int toPixelsY(int units) const;
  // Position and size convert separately, so a control keeps its size wherever it stands.
  PixelBox toPixels(int x, int y, int width, int height) const;
};

}  // namespace velmora
