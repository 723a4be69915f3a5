// Where a tile line that ends on a cell's edge goes on: the neighbouring cell and the point
// there that meets it.
#pragma once

#include <optional>

#include "board/cell.h"

namespace velmora {

struct EdgeLink {
  int dColumn;
  int dRow;
  AnchorPoint entry;
};

// The neighbour an edge point leads into and the point there that meets it; none for
// points that lie on no edge.
constexpr std::optional<EdgeLink> edgeLink(AnchorPoint exit) {
  switch (exit) {
    case 1:
      return EdgeLink{0, -1, 13};
    case 2:
      return EdgeLink{0, -1, 14};
    case 4:
      return EdgeLink{-1, 0, 7};
    case 8:
      return EdgeLink{-1, 0, 11};
    case 7:
      return EdgeLink{1, 0, 4};
    case 11:
      return EdgeLink{1, 0, 8};
    case 13:
      return EdgeLink{0, 1, 1};
    case 14:
      return EdgeLink{0, 1, 2};
    default:
      return std::nullopt;
  }
}

}  // namespace velmora
