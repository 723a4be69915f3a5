// Naming the ends of a tile's line by the edge they lie on.
#include "session/line_words.h"

namespace velmora {

namespace {

// Where a line ends: on which edge, and nearer which end of it; "the middle" for the
// points inside the cell.
std::string endName(AnchorPoint point) {
  if (point < 0 || point > 15) return "the middle";
  const PixelOffset at = AnchorOffsets[point];
  const char* across = at.x < 15 ? "the left" : "the right";
  const char* down = at.y < 15 ? "the top" : "the bottom";
  if (at.y == 0) return std::string("the top edge near ") + across;
  if (at.y == 30) return std::string("the bottom edge near ") + across;
  if (at.x == 0) return std::string("the left edge near ") + down;
  if (at.x == 30) return std::string("the right edge near ") + down;
  return "the middle";
}

}  // namespace

std::string describeLine(const Cell& record) {
  const int count = record.pointCount < 0 ? 0 : (record.pointCount > 5 ? 5 : record.pointCount);
  if (record.state == CellEmpty || count < 2) return {};
  const std::string from = endName(record.points[0]);
  const std::string to = endName(record.points[count - 1]);
  return from == "the middle" && to == "the middle" ? "line inside the cell"
                                                    : "line from " + from + " to " + to;
}

}  // namespace velmora
