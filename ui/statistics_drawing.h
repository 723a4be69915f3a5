// What the statistics window draws, as plain figures every front end paints alike.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"

namespace velmora {

// A count text, top-left aligned at (x, y), black on opaque white.
struct StatisticsText {
  std::int16_t x;
  std::int16_t y;
  std::string text;
};

// A black one-pixel outline covering left..left+size-1 and top..top+size-1, filled white.
struct StatisticsBox {
  std::int16_t left;
  std::int16_t top;
  std::int16_t size;
};

// A level or upright black line covering every pixel from (x0, y0) to (x1, y1) inclusive.
struct StatisticsLine {
  std::int16_t x0;
  std::int16_t y0;
  std::int16_t x1;
  std::int16_t y1;
};

struct StatisticsKindFigures {
  StatisticsText count;
  StatisticsBox box;
  std::vector<StatisticsLine> lines;
};

// ": %d" with the count, as the window shows it.
std::string statisticCountLabel(std::int16_t count);

// Kinds 1 to 8 in painting order: text, then box, then pictogram.
std::array<StatisticsKindFigures, 8> statisticsFigures(const KindCounts& counts);

}  // namespace velmora
