// The statistics window's figures: count texts, boxes and pictograms from the layout tables.
#include "ui/statistics_drawing.h"

#include <cstdio>

#include "ui/statistics_layout.h"

namespace velmora {

std::string statisticCountLabel(std::int16_t count) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, ": %d", static_cast<int>(count));
  return buffer;
}

std::array<StatisticsKindFigures, 8> statisticsFigures(const KindCounts& counts) {
  std::array<StatisticsKindFigures, 8> figures{};
  for (int kind = 1; kind <= 8; ++kind) {
    const StatisticsRow& row = StatisticsLayout[kind - 1];
    StatisticsKindFigures& out = figures[kind - 1];
    out.count = {row.textX, row.textY, statisticCountLabel(counts[kind])};
    out.box = {row.boxLeft, row.boxTop, StatisticsBoxSize};
    // Each segment stops one pixel short of its end point, as MoveTo and LineTo draw;
    // points are one pixel up and left of the box's own offsets.
    const auto& points = KindPictograms[kind - 1];
    for (std::size_t i = 1; i < points.size(); ++i) {
      const int x0 = row.boxLeft + points[i - 1].x - 1;
      const int y0 = row.boxTop + points[i - 1].y - 1;
      const int x1 = row.boxLeft + points[i].x - 1;
      const int y1 = row.boxTop + points[i].y - 1;
      if (x0 == x1 && y0 == y1) continue;
      const int dx = (x1 > x0) - (x1 < x0);
      const int dy = (y1 > y0) - (y1 < y0);
      out.lines.push_back({static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0),
                           static_cast<std::int16_t>(x1 - dx), static_cast<std::int16_t>(y1 - dy)});
    }
  }
  return figures;
}

}  // namespace velmora
