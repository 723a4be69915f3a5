// Dialog units to pixels, as both front ends lay out the dialogs.
#include <gtest/gtest.h>

#include <vector>

#include "ui/dialog_units.h"

namespace velmora {
namespace {

// One base size that leaves fractions on both axes drives a table of single conversions, then a
// whole box.
TEST(DialogBaseUnits, ConvertsQuarterWidthsAndEighthHeightsRoundingHalvesAway) {
  const DialogBaseUnits units{7, 15};
  struct Case {
    int units;
    int x;
    int y;
  };
  // 25 * 7 / 4 = 43.75; 2 * 7 / 4 = 3.5; 15 * 15 / 8 = 28.125; 4 * 15 / 8 = 7.5.
  const std::vector<Case> cases{
      {0, 0, 0},    {1, 2, 2},    {2, 4, 4},    {4, 7, 8},
      {15, 26, 28}, {25, 44, 47}, {-4, -7, -8}, {-2, -4, -4},
  };
  // Negative halves separate the rounding rules: -3.5 must give -4, where rounding halves up gives
  // -3.
  for (const Case& c : cases) {
    EXPECT_EQ(units.toPixelsX(c.units), c.x) << c.units;
    EXPECT_EQ(units.toPixelsY(c.units), c.y) << c.units;
  }
  // The second and fourth values scale by height: 50 * 15 / 8 = 93.75 gives 94.
  EXPECT_EQ(units.toPixels(25, 50, 25, 15), (PixelBox{44, 94, 44, 28}));
}

}  // namespace
}  // namespace velmora
